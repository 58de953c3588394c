/*
 * Turns numbers and dates into text by mask, and typed text back into values. A numeric mask is
 * cut into sections, formatFloat picks one by the value's sign or zero, parseNumberMask reads it
 * into a NumberMask, and applyNumberMask rounds the value and lays out its digits. A date mask
 * that is one of a few plain digit layouts takes a short cut; the others are walked letter by
 * letter. The parsers report bad input with an empty optional and do not throw.
 */
#include "platform/core/Format.h"
#include "platform/core/Rounding.h"

#include <QStringList>
#include <cmath>

namespace kavra::ptbr {
namespace {

// Splits a mask at ';' outside quotes.
QStringList sections(const QString &mask) {
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            // The quotes stay in the section, because parseNumberMask needs them to tell literal
            // text from digit places.
            if (c == quote) quote = QChar();
            cur += c;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            cur += c;
        } else if (c == u';') {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last section goes in even when empty, so the list has at least one and sec[0] can be
    // read unchecked.
    out << cur;
    return out;
}

// One section of a numeric mask, read: "#,##0.00" gives minInt 1, minDec 2, maxDec 2 and grouping.
// minDec does not exceed maxDec.
struct NumberMask {
    QString prefix, suffix;
    int minInt = 0;        // '0' before the point
    int minDec = 0;        // '0' after the point
    int maxDec = 0;        // '0' or '#' after the point
    bool grouping = false;
    bool hasDigits = false;
};

// The first unbroken run of digit places is the number. Text before it is the prefix and all after
// it the suffix, even a later '0' or '#': "0 0" has the suffix " 0".
NumberMask parseNumberMask(const QString &mask) {
    NumberMask m;
    bool inDigits = false, afterDigits = false, afterPoint = false;
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            else (afterDigits ? m.suffix : m.prefix) += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            // A quoted literal ends the number just as an unquoted letter does.
            if (inDigits) { inDigits = false; afterDigits = true; }
            continue;
        }
        // A ',' anywhere outside quotes asks for grouping and prints nothing
        // (",0.00", "R$,0.00").
        if (c == u',') {
            if (!afterPoint) m.grouping = true;
            continue;
        }
        // An unquoted '.' ahead of the digits starts the number, so a prefix with a dot in it has
        // to be quoted.
        const bool digitish = c == u'0' || c == u'#' || (c == u'.' && !afterDigits);
        if (digitish && !afterDigits) {
            inDigits = true;
            m.hasDigits = true;
            // minDec takes the position of the last '0', so a '#' before it is forced as well:
            // "0.#0" has minDec 2.
            if (c == u'.') afterPoint = true;
            else if (afterPoint) { ++m.maxDec; if (c == u'0') m.minDec = m.maxDec; }
            else if (c == u'0') ++m.minInt;
            continue;
        }
        if (inDigits) { inDigits = false; afterDigits = true; }
        (afterDigits ? m.suffix : m.prefix) += c;
    }
    return m;
}

// Counts from the right: a separator goes before a digit when a multiple of three digits remain,
// so 1234567 gets one before the 2 and one before the 5. Expects digits without a sign.
QString group(const QString &digits) {
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += kThousandSeparator;
        out += digits[i];
    }
    return out;
}

QString applyNumberMask(const NumberMask &m, double value, bool withSign) {
    // A section without digit places prints its literal text alone, which lets a mask show a word
    // in place of a value.
    if (!m.hasDigits) return m.prefix + m.suffix;
    // Works on the magnitude; the sign is put back at the end, ahead of the prefix.
    const double rounded = roundHalfAwayFromZero(std::fabs(value), m.maxDec);
    QString text = QString::number(rounded, 'f', m.maxDec);
    QString intPart = text.section(u'.', 0, 0);
    // Printed with maxDec places, then trailing zeros are cut down to minDec: 1.5 under "0.0##"
    // goes from "500" to "5".
    QString decPart = m.maxDec > 0 ? text.section(u'.', 1, 1) : QString();
    while (decPart.size() > m.minDec && decPart.endsWith(u'0')) decPart.chop(1);
    // Without a '0' before the point a zero whole part vanishes: 0.5 under "#.00" starts with the
    // decimal separator.
    if (intPart == u"0" && m.minInt == 0) intPart.clear();
    while (intPart.size() < m.minInt) intPart.prepend(u'0');
    // Grouping comes after the padding so that the added zeros are grouped too: 5 under "0,000"
    // becomes 0005, then 0 and 005.
    if (m.grouping) intPart = group(intPart);
    QString out = intPart;
    if (!decPart.isEmpty()) out += kDecimalSeparator + decPart;
    // Tests the rounded value as well, so -0.001 at two places prints as zero without a minus.
    const bool negative = withSign && value < 0 && rounded != 0;
    return (negative ? u"-"_qs : QString()) + m.prefix + out + m.suffix;
}

} // namespace

// The sections stand for positive, negative and zero values. A missing or empty second or third
// one falls back to the first, which then writes the minus itself.
QString formatFloat(const QString &mask, double value) {
    if (mask.isEmpty()) {
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as 0.3.
        QString s = QString::number(value, 'g', 15);
        return s.replace(u'.', kDecimalSeparator);
    }
    const QStringList sec = sections(mask);
    // The negative section gets no automatic minus; its own text, such as parentheses, has to show
    // the sign.
    if (value < 0 && sec.size() >= 2 && !sec[1].isEmpty())
        return applyNumberMask(parseNumberMask(sec[1]), value, false);
    const NumberMask first = parseNumberMask(sec[0]);
    // Zero is judged after rounding to the first section's places, so 0.004 under "0.00;;-" prints
    // the dash.
    if (sec.size() >= 3 && !sec[2].isEmpty()
        && roundHalfAwayFromZero(value, first.maxDec) == 0)
        return applyNumberMask(parseNumberMask(sec[2]), value, false);
    return applyNumberMask(first, value, true);
}

QString monthName(int month) {
    static const char *names[] = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho",
                                  "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
    return month >= 1 && month <= 12 ? QString::fromUtf8(names[month - 1]) : QString();
}

QString shortMonthName(int month) {
    static const char *names[] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                  "jul", "ago", "set", "out", "nov", "dez"};
    return month >= 1 && month <= 12 ? QString::fromLatin1(names[month - 1]) : QString();
}

// Days run from 1 for Monday to 7 for Sunday, as QDate::dayOfWeek numbers them; other values give
// an empty text.
QString dayName(int dow) {
    static const char *names[] = {"segunda-feira", "terça-feira", "quarta-feira", "quinta-feira",
                                  "sexta-feira", "sábado", "domingo"};
    return dow >= 1 && dow <= 7 ? QString::fromUtf8(names[dow - 1]) : QString();
}

QString shortDayName(int dow) {
    static const char *names[] = {"seg", "ter", "qua", "qui", "sex", "sáb", "dom"};
    return dow >= 1 && dow <= 7 ? QString::fromUtf8(names[dow - 1]) : QString();
}

namespace {

// The masks the payment files write their dates in, each as the order of its
// two-digit parts (day, month, century, year of the century): written
// straight from the day's parts, without a walk over the mask.
struct MascaraDeDigitos {
    QStringView mascara;
    const char *partes;
};
constexpr MascaraDeDigitos kMascarasDeDigitos[] = {
    {u"yyyymmdd", "CYmd"}, {u"ddmmyyyy", "dmCY"}, {u"ddmmyy", "dmY"}, {u"yymmdd", "Ymd"}, {u"ddmm", "dm"},
};

// Gives nothing when the mask is not in the table, and the caller then walks it. The match is
// exact, case included. Years past 9999 are left out because the century has just two digits: 2025
// is C 20 and Y 25.
std::optional<QString> digitosDoDia(const QString &mask, int year, int month, int day) {
    if (year < 1 || year > 9999) return std::nullopt;
    for (const MascaraDeDigitos &m : kMascarasDeDigitos) {
        if (mask != m.mascara) continue;
        // Room for four parts of two digits, the longest entry; a longer one in the table needs a
        // larger buffer.
        char16_t digitos[8];
        char16_t *p = digitos;
        for (const char *parte = m.partes; *parte; ++parte) {
            const int v = *parte == 'd' ? day : *parte == 'm' ? month : *parte == 'C' ? year / 100 : year % 100;
            *p++ = char16_t(u'0' + v / 10);
            *p++ = char16_t(u'0' + v % 10);
        }
        return QString(reinterpret_cast<const QChar *>(digitos), p - digitos);
    }
    return std::nullopt;
}

} // namespace

QString formatDateTime(const QString &mask, DateTime value) {
    const QDate d = value.date();
    // The calendar's parts worked out once, not once per field.
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);
    if (std::optional<QString> digitos = digitosDoDia(mask, year, month, day)) return *std::move(digitos);
    const QTime t = value.time();
    QString out;
    out.reserve(mask.size() + 16);
    const int n = mask.size();
    // Tells minutes from months: an 'm' or 'mm' after an hour is the minute. In "dd/mm/yyyy hh:mm"
    // the first mm is the month and the second the minute. Quoted text leaves the flag alone, so
    // hh"h"mm gives minutes too.
    bool lastWasHour = false;
    // The mask's letters are ASCII; no other letter lowers to one of them.
    const auto lower = [](QChar c) {
        const char16_t u = c.unicode();
        return QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 0x20) : u);
    };
    auto runOf = [&](int i, QChar c) {
        int j = i;
        while (j < n && lower(mask[j]) == c) ++j;
        return j - i;
    };
    // The digits of `v`, left-padded with zeros to `w`, added to the result.
    auto pad = [&out](int v, int w) {
        if (v < 0) {
            out += QString::number(v).rightJustified(w, u'0');
            return;
        }
        // Holds the ten digits of the largest int and the widths asked for below, which go up to
        // 4.
        char16_t digits[16];
        char16_t *end = digits + std::size(digits), *p = end;
        // The body runs before the test so that 0 still yields one digit.
        do {
            *--p = char16_t(u'0' + v % 10);
            v /= 10;
        } while (v);
        while (end - p < w) *--p = u'0';
        out.append(QStringView(p, end - p));
    };
    for (int i = 0; i < n;) {
        const QChar c = mask[i];
        const QChar lc = lower(c);
        if (c == u'"' || c == u'\'') {
            int j = mask.indexOf(c, i + 1);
            // A quote left open takes the rest of the mask as literal text.
            if (j < 0) j = n;
            out += mask.mid(i + 1, j - i - 1);
            i = j + 1;
            continue;
        }
        if (lc == u'd') {
            int k = runOf(i, u'd');
            if (k <= 2) pad(day, k);
            else if (k == 3) out += shortDayName(d.dayOfWeek());
            else out += dayName(d.dayOfWeek());
            i += k;
            lastWasHour = false;
        } else if (lc == u'm') {
            int k = runOf(i, u'm');
            if (lastWasHour && k <= 2) pad(t.minute(), k);
            else if (k <= 2) pad(month, k);
            else if (k == 3) out += shortMonthName(month);
            else out += monthName(month).toLower();
            i += k;
            lastWasHour = false;
        } else if (lc == u'y') {
            int k = runOf(i, u'y');
            // One or two letters give the year of the century, three or more the full year.
            if (k <= 2) pad(year % 100, 2);
            else pad(year, 4);
            i += k;
            lastWasHour = false;
        } else if (lc == u'h') {
            int k = runOf(i, u'h');
            pad(t.hour(), std::min(k, 2));
            i += k;
            lastWasHour = true;
        } else if (lc == u'n') {
            int k = runOf(i, u'n');
            pad(t.minute(), std::min(k, 2));
            i += k;
            lastWasHour = false;
        } else if (lc == u's') {
            int k = runOf(i, u's');
            pad(t.second(), std::min(k, 2));
            i += k;
            lastWasHour = false;
        } else if (lc == u'z') {
            int k = runOf(i, u'z');
            // A single z is not padded: 7 ms is "7", and "007" with more letters.
            pad(t.msec(), k == 1 ? 1 : 3);
            i += k;
            lastWasHour = false;
        } else if (QStringView(mask).mid(i, 5).compare(u"am/pm", Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? u"am"_qs : u"pm"_qs;
            i += 5;
        } else {
            // These separators keep the hour in force; another character ends it, so in "hh, mm"
            // the comma makes mm the month.
            if (c != u' ' && c != u'/' && c != u':' && c != u'-' && c != u'.') lastWasHour = false;
            out += c;
            ++i;
        }
    }
    return out;
}

QString formatDate(DateTime value) { return formatDateTime(u"dd/mm/yyyy"_qs, value); }

QString formatMoney(double value) { return formatFloat(u"#,##0.00"_qs, value); }

std::optional<double> parseFloat(const QString &text) {
    QString s = text.trimmed();
    if (s.isEmpty()) return std::nullopt;
    // Thousand separators go first: where they are dots, the opposite order would also remove the
    // decimal point just put in.
    s.remove(kThousandSeparator);
    s.replace(kDecimalSeparator, u'.');
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Takes day/month/year, with hour:minute and optional seconds after blanks; a missing time means
// midnight.
std::optional<DateTime> parseDateTime(const QString &text) {
    const QString s = text.trimmed();
    const QStringList parts = s.split(u' ', Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.size() > 2) return std::nullopt;
    const QStringList dmy = parts[0].split(u'/');
    if (dmy.size() != 3) return std::nullopt;
    bool ok1, ok2, ok3;
    const int day = dmy[0].toInt(&ok1), month = dmy[1].toInt(&ok2);
    int year = dmy[2].toInt(&ok3);
    if (!ok1 || !ok2 || !ok3) return std::nullopt;
    // Two-digit years pivot at 50: 49 is 2049 and 50 is 1950. The length of the text decides, so
    // "0049" stays year 49.
    if (dmy[2].size() <= 2) year += year < 50 ? 2000 : 1900;
    const QDate date(year, month, day);
    if (!date.isValid()) return std::nullopt;
    QTime time(0, 0);
    if (parts.size() == 2) {
        const QStringList hms = parts[1].split(u':');
        if (hms.size() < 2 || hms.size() > 3) return std::nullopt;
        bool okh, okm, oks = true;
        const int h = hms[0].toInt(&okh), m = hms[1].toInt(&okm);
        const int sec = hms.size() == 3 ? hms[2].toInt(&oks) : 0;
        time = QTime(h, m, sec);
        // toInt gives 0 for text that is no number, which QTime would accept, so the flags are
        // tested as well.
        if (!okh || !okm || !oks || !time.isValid()) return std::nullopt;
    }
    return DateTime::fromDateTime(date, time);
}

} // namespace kavra::ptbr
