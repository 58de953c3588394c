/*
 * Checks, compares and adds whole numbers as decimal text, so their length has no limit. Nearly
 * all of it rests on normalized(), which trims and strips leading zeros so that one value has one
 * spelling.
 */
#include "platform/core/DigitString.h"

#include <cmath>

namespace kavra::digits {

bool isDigits(const QString &s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

QString normalized(const QString &s) {
    const QString t = s.trimmed();
    if (!isDigits(t)) return {};
    // Stops before the last digit, so "000" gives "0" and not an empty text.
    qsizetype i = 0;
    while (i + 1 < t.size() && t[i] == u'0') ++i;
    return t.mid(i);
}

QString fromVariant(const QVariant &v) {
    if (v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        const qlonglong n = v.toLongLong();
        return n < 0 ? QString() : QString::number(n);
    }
    case QMetaType::Double: {
        // Only a whole number a double holds exactly.
        const double d = v.toDouble();
        // Written as !(d >= 0) so that NaN is refused too.
        if (!(d >= 0) || d > 9007199254740992.0 || std::floor(d) != d) return {};
        return QString::number(qlonglong(d));
    }
    default: return normalized(v.toString());
    }
}

int compare(const QString &a, const QString &b) {
    const QString x = normalized(a), y = normalized(b);
    Q_ASSERT(!x.isEmpty() && !y.isEmpty());
    // Without leading zeros the longer number is the greater: "10" beats "9", though as text it
    // sorts first.
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    return x.compare(y);
}

QString add(const QString &a, const QString &b) {
    const QString x = normalized(a), y = normalized(b);
    Q_ASSERT(!x.isEmpty() && !y.isEmpty());
    QString r;
    int vai = 0;
    // Runs on while a carry is left: 95 + 7 writes 2, then 0, then the last carry, giving 102.
    for (qsizetype i = x.size() - 1, j = y.size() - 1; i >= 0 || j >= 0 || vai; --i, --j) {
        const int s = (i >= 0 ? x[i].unicode() - u'0' : 0) + (j >= 0 ? y[j].unicode() - u'0' : 0) + vai;
        r.prepend(QChar(u'0' + s % 10));
        vai = s / 10;
    }
    return normalized(r);
}

} // namespace kavra::digits
