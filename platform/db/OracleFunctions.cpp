/*
 * Gives a SQLite connection the SQL functions of an Oracle session, under Oracle's names or KAVRA_
 * ones. registerOracleFunctions hands one shared State, holding the session, the sequence stores
 * and the values drawn, to the functions as their user data. Arguments are read by textOf,
 * numberOf and dateOf under the session's NLS settings, and results go back through helpers that
 * turn empty text into NULL. Dates travel as numbers, whole days plus a fraction for the time. A
 * failure is thrown as OracleError and turned by guarded into an SQLite error whose text starts
 * with the ORA- code, where there is one. NEXTVAL must run before CURRVAL, which reads what it
 * recorded.
 */
#include "platform/db/OracleFunctions.h"

#include <QRegularExpression>
#include "platform/core/Clock.h"
#include "platform/core/Exception.h"
#include "platform/core/Cp1252.h"
#include "platform/core/DateTime.h"
#include "platform/core/Format.h"
#include "platform/core/Rounding.h"
#include "platform/db/SequenceStore.h"
#include "platform/db/Session.h"

#include <QHash>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kavra::db {
namespace {

// One for each registration, shared by its functions. The session is borrowed and must outlive
// them; the State itself is deleted by SQLite through destroyState.
struct State {
    Session *session;
    int busyTimeoutMs;
    QHash<QString, qint64> sequencesUsed;   // CURRVAL: the session's own last NEXTVAL
    std::map<QByteArray, std::unique_ptr<SequenceStore>> stores;   // per database: "main" or a link

    // Creates the store at the first use of a schema and keeps it, so the file name is asked of
    // SQLite once for each schema.
    SequenceStore &storeOf(sqlite3 *db, const QByteArray &schema) {
        auto &store = stores[schema];
        if (!store) {
            const char *file = sqlite3_db_filename(db, schema.constData());
            store = std::make_unique<SequenceStore>(QString::fromUtf8(file ? file : ""), busyTimeoutMs);
        }
        return *store;
    }
};

// The user data is the State given at registration, so these two helpers work only in functions
// registered with it.
Session &sessionOf(sqlite3_context *ctx) { return *static_cast<State *>(sqlite3_user_data(ctx))->session; }
State &stateOf(sqlite3_context *ctx) { return *static_cast<State *>(sqlite3_user_data(ctx)); }

// Not derived from std::exception, which lets guarded give it its own branch and fnTrunc catch it
// without catching other failures.
struct OracleError {
    QString message;
};

[[noreturn]] void oraFail(const QString &message) { throw OracleError{message}; }

bool isNull(sqlite3_value *v) { return sqlite3_value_type(v) == SQLITE_NULL; }
bool isNumeric(sqlite3_value *v) {
    const int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

QString rawText(sqlite3_value *v) {
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

// The UTF-8 bytes of a text value. Read as a blob: a text straight from a
// row is not zero-terminated, and asking for it as text would copy it.
std::string_view textBytes(sqlite3_value *v) {
    // The view borrows SQLite's memory: it must not be kept after the function returns, nor used
    // after the same value is converted to another form.
    const char *t = static_cast<const char *>(sqlite3_value_blob(v));
    // SQLite gives a null pointer for a zero-length blob, so the length is taken as 0 in that
    // case.
    return std::string_view(t, t ? size_t(sqlite3_value_bytes(v)) : 0);
}

bool isAscii(std::string_view s) { return cp1252::isAscii(QByteArrayView(s.data(), qsizetype(s.size()))); }

// A text result built from bytes; empty is NULL, as in Oracle.
void resultBytes(sqlite3_context *ctx, std::string_view s) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which callers need: they pass reused buffers
    // and views into arguments.
    if (s.empty()) sqlite3_result_null(ctx);
    else sqlite3_result_text(ctx, s.data(), int(s.size()), SQLITE_TRANSIENT);
}

// Text of any value as Oracle would convert it (numbers with the session's decimal).
QString textOf(sqlite3_context *ctx, sqlite3_value *v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return QString();
    case SQLITE_INTEGER: return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return oracleNumberText(sqlite3_value_double(v), sessionOf(ctx).decimalChar());
    default: return rawText(v);
    }
}

// Blank text gives nullopt; anything else must be a whole number text. With a decimal comma,
// "1234,5" becomes 1234.5, and "1.234,5" becomes "1.234.5" and fails, unless allowGroup removes
// the points first. A point is still read as the decimal sign when no comma is there: "1.5" is
// 1.5.
std::optional<double> parseNumberText(QString s, QChar decimal, QChar group, bool allowGroup) {
    s = s.trimmed();
    if (s.isEmpty()) return std::nullopt;
    if (allowGroup) s.remove(group);
    if (decimal != u'.') {
        if (s.contains(decimal)) s.replace(decimal, u'.');
    }
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (!ok) oraFail(QStringLiteral("ORA-01722: invalid number"));
    return d;
}

// A numeric argument; text converts under the session's NLS. nullopt = NULL.
std::optional<double> numberOf(sqlite3_context *ctx, sqlite3_value *v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return std::nullopt;
    case SQLITE_INTEGER: return double(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    // oraFail does not return, so a blob never falls into the text case.
    case SQLITE_BLOB: oraFail(QStringLiteral("ORA-01722: invalid number"));
    default: {
        const Session &s = sessionOf(ctx);
        return parseNumberText(rawText(v), s.decimalChar(), s.groupChar(), false);
    }
    }
}

// Whole values become integers, so a computed 3.0 is shown as 3. The bound lies under 2^53, where
// a double still holds each whole number exactly, and the finite test comes first so that infinity
// is never cast.
void resultNumber(sqlite3_context *ctx, double v) {
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.0e15) sqlite3_result_int64(ctx, qint64(v));
    else sqlite3_result_double(ctx, v);
}

void resultText(sqlite3_context *ctx, const QString &s) {
    if (s.isEmpty()) {
        sqlite3_result_null(ctx);   // Oracle: the empty string is NULL
        return;
    }
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// ---- dates ----------------------------------------------------------------

bool englishNames(const Session &s) {
    // Decided by prefix, so AMERICAN and ENGLISH variants match. Any other language, or none set,
    // gives the Portuguese names.
    const QString lang = s.nls.value(QStringLiteral("NLS_DATE_LANGUAGE")).toUpper();
    return lang.startsWith(QLatin1String("AMERICAN")) || lang.startsWith(QLatin1String("ENGLISH"));
}

// The month must be 1 to 12, since it indexes the table directly. An English abbreviation is the
// first three letters: "September" gives "Sep".
QString monthName(const Session &s, int m, bool abbreviated) {
    static const char *en[] = {"January", "February", "March", "April", "May", "June", "July",
                               "August", "September", "October", "November", "December"};
    if (englishNames(s)) {
        const QString n = QString::fromLatin1(en[m - 1]);
        return abbreviated ? n.left(3) : n;
    }
    return abbreviated ? ptbr::shortMonthName(m) : ptbr::monthName(m);
}

// Days count as QDate does, from 1 for Monday to 7 for Sunday.
QString dayName(const Session &s, int dow, bool abbreviated) {
    static const char *en[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    if (englishNames(s)) {
        const QString n = QString::fromLatin1(en[dow - 1]);
        return abbreviated ? n.left(3) : n;
    }
    return abbreviated ? ptbr::shortDayName(dow) : ptbr::dayName(dow);
}

// Case of a name follows the mask: MONTH, Month, month.
QString caseLike(const QString &mask, const QString &value) {
    // Two leading capitals mean all capitals, one means an initial capital. The mask must not be
    // empty, as its first character is read without a check.
    if (mask.size() >= 2 && mask[0].isUpper() && mask[1].isUpper()) return value.toUpper();
    if (mask[0].isUpper()) return value.left(1).toUpper() + value.mid(1).toLower();
    return value.toLower();
}

// The word must be given in capitals, since only the text's side is raised before comparing.
bool startsWithCi(const QString &s, int at, const char *word) {
    const int n = int(qstrlen(word));
    if (at + n > s.size()) return false;
    for (int i = 0; i < n; ++i)
        if (s[at + i].toUpper() != QLatin1Char(word[i])) return false;
    return true;
}

// With FM no zeros are added: 7 gives "07", or "7" under FM. The width is a minimum and never cuts
// a longer number.
QString pad2(int v, bool fm, int width = 2) { return fm ? QString::number(v) : QString::number(v).rightJustified(width, u'0'); }

// Walks the mask from left to right, replacing each element it knows by its part of the date.
// Quoted text and punctuation are copied, and a letter or digit that starts no known element is an
// error.
QString formatDate(const Session &s, double days, const QString &mask) {
    const DateTime dt(days);
    const QDate d = dt.date();
    const QTime t = dt.time();
    QString out;
    bool fm = false;
    int i = 0;
    const int n = int(mask.size());
    // The padded widths of the name elements, worked out only for a mask that
    // pads a name: a list formats a date in every row.
    const auto longestMonth = [&] {
        int longest = 0;
        for (int m = 1; m <= 12; ++m) longest = std::max<int>(longest, int(monthName(s, m, false).size()));
        return longest;
    };
    const auto longestDay = [&] {
        int longest = 0;
        for (int w = 1; w <= 7; ++w) longest = std::max<int>(longest, int(dayName(s, w, false).size()));
        return longest;
    };
    while (i < n) {
        const QChar c = mask[i];
        // Moves past the word only when it matches, so a chain of tests tries one position. Order
        // matters: a longer element has to be tried before its own beginning, as YYYY before YY,
        // MONTH before MON, HH24 before HH and DDD before DD, or the rest would be read as another
        // element.
        auto take = [&](const char *w) {
            if (!startsWithCi(mask, i, w)) return false;
            i += int(qstrlen(w));
            return true;
        };
        // Kept because take moves i, and caseLike needs the element's letters as the mask wrote
        // them.
        const int at = i;
        if (c == u'"') {
            // A quote that is never closed takes the rest of the mask as literal text.
            const int close = int(mask.indexOf(u'"', i + 1));
            out += mask.mid(i + 1, (close < 0 ? n : close) - i - 1);
            i = close < 0 ? n : close + 1;
        } else if (take("FM")) {
            // FM is a switch: a second one in the same mask brings the padding back.
            fm = !fm;
        } else if (take("YYYY") || take("RRRR")) {
            out += pad2(d.year(), fm, 4);
        } else if (take("YYY")) {
            // 2024 leaves 24, which is filled to "024".
            out += pad2(d.year() % 1000, fm, 3);
        } else if (take("YY") || take("RR")) {
            out += pad2(d.year() % 100, fm);
        } else if (take("Y")) {
            out += QString::number(d.year() % 10);
        } else if (take("MONTH")) {
            QString name = monthName(s, d.month(), false);
            // Filled to the longest name of the language, so columns line up: in English "May"
            // takes the nine places of "September". FM leaves the name bare.
            if (!fm) name = name.leftJustified(longestMonth());
            out += caseLike(mask.mid(at, 5), name);
        } else if (take("MON")) {
            out += caseLike(mask.mid(at, 3), monthName(s, d.month(), true));
        } else if (take("MM")) {
            out += pad2(d.month(), fm);
        } else if (take("MI")) {
            out += pad2(t.minute(), fm);
        } else if (take("DDD")) {
            out += pad2(d.dayOfYear(), fm, 3);
        } else if (take("DAY")) {
            QString name = dayName(s, d.dayOfWeek(), false);
            if (!fm) name = name.leftJustified(longestDay());
            out += caseLike(mask.mid(at, 3), name);
        } else if (take("DY")) {
            out += caseLike(mask.mid(at, 2), dayName(s, d.dayOfWeek(), true));
        } else if (take("DD")) {
            out += pad2(d.day(), fm);
        } else if (take("D")) {
            out += QString::number(d.dayOfWeek() % 7 + 1);   // Sunday = 1
        } else if (take("HH24")) {
            out += pad2(t.hour(), fm);
        } else if (take("HH12") || take("HH")) {
            // Midnight and noon both read 12, and 13 reads 1.
            const int h = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
            out += pad2(h, fm);
        } else if (take("SSSSS")) {
            out += QString::number(t.msecsSinceStartOfDay() / 1000);
        } else if (take("SS")) {
            out += pad2(t.second(), fm);
        } else if (take("AM") || take("PM")) {
            // Either marker in the mask asks for the same thing; the hour decides which one is
            // written.
            out += caseLike(mask.mid(at, 2), t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
        } else if (take("Q")) {
            // May is (5 - 1) / 3 + 1 = 2, by integer division.
            out += QString::number((d.month() - 1) / 3 + 1);
        } else if (c.isLetterOrNumber()) {
            oraFail(QStringLiteral("ORA-01821: date format not recognized"));
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

int currentYear() { return Clock::now().date().year(); }

// Reads text by a date mask. Oracle is lenient: fields may have fewer digits,
// punctuation matches any punctuation, RR accepts four-digit years.
std::optional<double> parseDate(const Session &s, const QString &text, const QString &mask, bool allowTrailingTime) {
    const QString in = text.trimmed();
    if (in.isEmpty()) return std::nullopt;
    const QDate today = Clock::now().date();
    // Parts the mask does not mention keep these values: the current year and month, the first
    // day, midnight. So '15' under 'DD' is the 15th of this month.
    int year = today.year(), month = today.month(), day = 1, hour = 0, minute = 0, second = 0;
    bool pm = false, twelve = false;
    int p = 0;
    const int n = int(in.size());
    // Skips blanks, then reads up to maxDigits digits and also returns how many it read, which the
    // year elements need to tell "24" from "2024". No digit at all is an error, and this is how a
    // text shorter than its mask fails.
    auto number = [&](int maxDigits) {
        while (p < n && in[p] == u' ') ++p;
        int v = 0, k = 0;
        bool negative = false;
        if (p < n && in[p] == u'-' ) { negative = true; ++p; }
        while (p < n && k < maxDigits && in[p].isDigit()) { v = v * 10 + in[p].digitValue(); ++p; ++k; }
        if (k == 0) oraFail(QStringLiteral("ORA-01858: a non-numeric character was found where a numeric was expected"));
        return std::make_pair(negative ? -v : v, k);
    };
    // Compares the names at the current position, ignoring case, and moves past the one found. The
    // names follow the session's language, so "FEB" is read only under an English one.
    auto monthByName = [&](bool abbreviated) {
        for (int m = 1; m <= 12; ++m) {
            const QString name = monthName(s, m, abbreviated);
            if (in.mid(p, name.size()).compare(name, Qt::CaseInsensitive) == 0) {
                p += int(name.size());
                return m;
            }
        }
        oraFail(QStringLiteral("ORA-01843: not a valid month"));
    };
    int i = 0;
    const int mn = int(mask.size());
    while (i < mn) {
        // The same matching as in formatDate, with the same need to test longer elements before
        // shorter ones.
        auto take = [&](const char *w) {
            if (!startsWithCi(mask, i, w)) return false;
            i += int(qstrlen(w));
            return true;
        };
        // Accepted and without effect: the reading is equally lenient with or without them.
        if (take("FM") || take("FX")) continue;
        if (take("YYYY") || take("RRRR")) {
            auto [v, k] = number(4);
            // Up to two digits are placed around 2000: 49 gives 2049 and 50 gives 1950. Three or
            // four digits are the year itself.
            year = k <= 2 ? (v < 50 ? 2000 + v : 1900 + v) : v;
        } else if (take("RR")) {
            auto [v, k] = number(4);
            year = k <= 2 ? (v < 50 ? 2000 + v : 1900 + v) : v;
        } else if (take("YY")) {
            auto [v, k] = number(4);
            // YY stays in the current century: during the 2000s, "99" gives 2099, where RR gives
            // 1999.
            year = k <= 2 ? currentYear() / 100 * 100 + v : v;
        } else if (take("MONTH")) {
            month = monthByName(false);
        } else if (take("MON")) {
            month = monthByName(true);
        } else if (take("MM")) {
            month = number(2).first;
        } else if (take("MI")) {
            minute = number(2).first;
        } else if (take("DD")) {
            day = number(2).first;
        } else if (take("HH24")) {
            hour = number(2).first;
        } else if (take("HH12") || take("HH")) {
            hour = number(2).first;
            // The hour is converted after the whole mask is read, because the AM or PM marker may
            // stand on either side of it.
            twelve = true;
        } else if (take("SS")) {
            second = number(2).first;
        } else if (take("AM") || take("PM")) {
            while (p < n && in[p] == u' ') ++p;
            // Whatever is not PM counts as AM, and two characters are passed in both cases.
            pm = in.mid(p, 2).compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0;
            p += 2;
        } else if (mask[i] == u'"') {
            const int close = int(mask.indexOf(u'"', i + 1));
            const int len = (close < 0 ? mn : close) - i - 1;
            // Skips as many characters as the quoted text has, without comparing them.
            p += len;
            i = close < 0 ? mn : close + 1;
        } else if (mask[i].isLetterOrNumber()) {
            oraFail(QStringLiteral("ORA-01821: date format not recognized"));
        } else {
            ++i;
            // Punctuation missing from the text is no error: "01022024" is read by 'DD/MM/YYYY' as
            // 1 February 2024, as each number stops at its digit limit. Blanks count as
            // punctuation here.
            if (p < n && !in[p].isLetterOrNumber()) ++p;
        }
    }
    if (twelve) {
        if (hour < 1 || hour > 12) oraFail(QStringLiteral("ORA-01849: hour must be between 1 and 12"));
        // 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15.
        hour = hour % 12 + (pm ? 12 : 0);
    }
    while (p < n && in[p] == u' ') ++p;
    // Used by dateOf, whose session format may hold no time: under 'DD/MM/RR', "10/05/2024 14:30"
    // leaves "14:30", read here as hour 14 and minute 30.
    if (p < n && allowTrailingTime) {
        hour = number(2).first;
        if (p < n && in[p] == u':') { ++p; minute = number(2).first; }
        if (p < n && in[p] == u':') { ++p; second = number(2).first; }
        while (p < n && in[p] == u' ') ++p;
    }
    // Text left over after the mask is refused and not dropped, so a date with an unexpected tail
    // is never half read.
    if (p < n) oraFail(QStringLiteral("ORA-01830: date format picture ends before converting entire input string"));
    if (month < 1 || month > 12) oraFail(QStringLiteral("ORA-01843: not a valid month"));
    // Built from day 1 once the month is known to be valid, to learn the month's real length: 29
    // February passes in leap years only.
    const QDate date(year, month, 1);
    if (day < 1 || day > date.daysInMonth())
        oraFail(QStringLiteral("ORA-01839: date not valid for month specified"));
    if (hour > 23) oraFail(QStringLiteral("ORA-01850: hour must be between 0 and 23"));
    if (minute > 59) oraFail(QStringLiteral("ORA-01851: minutes must be between 0 and 59"));
    if (second > 59) oraFail(QStringLiteral("ORA-01852: seconds must be between 0 and 59"));
    return DateTime::encode(year, month, day, hour, minute, second).days();
}

QString nlsDateFormat(const Session &s) {
    return s.nls.value(QStringLiteral("NLS_DATE_FORMAT"), QStringLiteral("DD/MM/RR"));
}

// A date argument: numbers are dates already; text converts by the session's format.
std::optional<double> dateOf(sqlite3_context *ctx, sqlite3_value *v) {
    if (isNull(v)) return std::nullopt;
    if (isNumeric(v)) return sqlite3_value_double(v);
    const Session &s = sessionOf(ctx);
    // Blank text gives nullopt, like NULL; true lets a time follow the session's format.
    return parseDate(s, rawText(v), nlsDateFormat(s), true);
}

bool isLastDay(const QDate &d) { return d.day() == d.daysInMonth(); }

double addMonths(double days, int months) {
    const DateTime dt(days);
    const QDate d = dt.date();
    QDate r = d.addMonths(months);   // clamps to the month's end
    // A last day maps to a last day: 28 February 2023 plus one month is 31 March, while 27
    // February gives 27 March. The time of day is kept.
    if (isLastDay(d)) r = QDate(r.year(), r.month(), r.daysInMonth());
    return DateTime::fromDateTime(r, dt.time()).days();
}

// Goes back to the start of the unit named. An unknown name raises ORA-01898.
double truncDate(double days, const QString &fmt) {
    const QString f = fmt.trimmed().toUpper();
    const DateTime dt(days);
    const QDate d = dt.date();
    const QTime t = dt.time();
    // The time is the fraction of the day count, so floor removes it.
    if (f == u"DD" || f == u"DDD" || f == u"J" || f.isEmpty()) return std::floor(days);
    if (f == u"MM" || f == u"MON" || f == u"MONTH" || f == u"RM") return DateTime::encode(d.year(), d.month(), 1).days();
    if (f == u"YYYY" || f == u"YEAR" || f == u"YYY" || f == u"YY" || f == u"Y" || f == u"RRRR" || f == u"RR"
        || f == u"SYYYY")
        return DateTime::encode(d.year(), 1, 1).days();
    // August gives (8 - 1) / 3 * 3 + 1 = 7, the quarter that starts in July.
    if (f == u"Q") return DateTime::encode(d.year(), (d.month() - 1) / 3 * 3 + 1, 1).days();
    if (f == u"HH" || f == u"HH24" || f == u"HH12") return DateTime::fromDateTime(d, QTime(t.hour(), 0)).days();
    if (f == u"MI") return DateTime::fromDateTime(d, QTime(t.hour(), t.minute())).days();
    // Sunday is 7 % 7 = 0 and stays; Wednesday goes back three days.
    if (f == u"D" || f == u"DY" || f == u"DAY") return std::floor(days) - d.dayOfWeek() % 7;   // back to Sunday
    // Weeks start on Monday here: Wednesday, day 3, goes back two days.
    if (f == u"IW") return std::floor(days) - (d.dayOfWeek() - 1);
    oraFail(QStringLiteral("ORA-01898: too many precision specifiers"));
}

// ---- numbers --------------------------------------------------------------

bool isNumberMask(const QString &mask) {
    // TO_CHAR uses this to tell a number mask from a date mask. A digit place is required, since
    // 'D' alone has only allowed characters and is a date element; 'DD/MM/YYYY' fails at the
    // slash.
    QString m = mask.toUpper();
    if (m.startsWith(QLatin1String("FM"))) m = m.mid(2);
    if (m.endsWith(QLatin1String("MI")) || m.endsWith(QLatin1String("PR"))) m.chop(2);
    bool digit = false;
    for (const QChar c : m) {
        if (c == u'9' || c == u'0') digit = true;
        else if (!QStringLiteral("GD,.$SBLCUVX").contains(c)) return false;
    }
    return digit;
}

QString formatNumber(double value, const QString &maskIn, QChar decimal, QChar group) {
    QString mask = maskIn.toUpper();
    bool fm = false, signFirst = false, signLast = false, minusLast = false;
    // FM is taken off before the sign markers, since S is looked for at the start of what remains.
    if (mask.startsWith(QLatin1String("FM"))) { fm = true; mask = mask.mid(2); }
    if (mask.endsWith(QLatin1String("MI"))) { minusLast = true; mask.chop(2); }
    if (mask.startsWith(u'S')) { signFirst = true; mask = mask.mid(1); }
    else if (mask.endsWith(u'S')) { signLast = true; mask.chop(1); }
    bool dollar = false;
    if (mask.contains(u'$')) { dollar = true; mask.remove(u'$'); }
    int dot = -1;
    for (int i = 0; i < mask.size(); ++i)
        if (mask[i] == u'D' || mask[i] == u'.') { dot = i; break; }
    const QString intMask = dot < 0 ? mask : mask.left(dot);
    const QString fracMask = dot < 0 ? QString() : mask.mid(dot + 1);
    int fracDigits = 0, intDigits = 0;
    for (const QChar c : fracMask) if (c == u'9' || c == u'0') ++fracDigits;
    for (const QChar c : intMask) if (c == u'9' || c == u'0') ++intDigits;
    const bool negative = value < 0;
    // Rounds the absolute value, so halves go away from zero for both signs; the sign is kept
    // apart in negative.
    const double rounded = roundHalfAwayFromZero(std::fabs(value), fracDigits);
    const QString fixed = QString::number(rounded, 'f', fracDigits);
    QString intStr = dot < 0 || fracDigits == 0 ? fixed.section(u'.', 0, 0) : fixed.section(u'.', 0, 0);
    const QString fracStr = fracDigits ? fixed.section(u'.', 1, 1) : QString();
    // A zero before the decimal sign shows only if the mask has a 0 there: 0.5 gives ",50" under
    // '999D00' and "0,50" under '990D00', where the layout below puts the zero back.
    if (intStr == u"0" && (fracDigits > 0 || dot >= 0)) intStr.clear();
    // An integer part longer than the mask allows cannot be shown, and cutting it would give a
    // wrong amount: 12345 under '999' gives "####".
    if (intStr.size() > intDigits) return QString(int(maskIn.size()) + 1, u'#');
    if (intStr.isEmpty() && fracDigits == 0) intStr = QStringLiteral("0");
    // The digit place where the mask first has a 0; blanks from there on become zeros. '0999'
    // gives 0, so 42 is written "0042"; '9990' gives 3. With no 0 it equals intDigits and nothing
    // is filled.
    const int zeroAt = [&] {
        int k = 0;
        for (const QChar c : intMask) {
            if (c == u'0') return k;
            if (c == u'9') ++k;
        }
        return intDigits;
    }();
    const QString padded = intStr.rightJustified(intDigits, u' ');
    QString body;
    int k = 0;
    bool started = false;
    for (const QChar c : intMask) {
        if (c == u'9' || c == u'0') {
            QChar ch = padded[k];
            if (ch == u' ' && k >= zeroAt) ch = u'0';
            if (ch != u' ') started = true;
            body += ch;
            ++k;
        } else if (c == u'G' || c == u',') {
            // Before the first digit a separator becomes a blank, which keeps the width fixed. G
            // writes the session's separator, a comma in the mask writes a comma.
            body += started ? (c == u'G' ? group : QChar(u',')) : QChar(u' ');
        }
    }
    if (dot >= 0) {
        // D follows the session, while a point in the mask is written as a point.
        body += mask[dot] == u'D' ? decimal : QChar(u'.');
        QString frac;
        int f = 0;
        for (const QChar c : fracMask) {
            if (c == u'9' || c == u'0') frac += fracStr[f++];
        }
        if (fm) {
            // FM drops trailing zeros that only 9s asked for.
            int keep = int(frac.size());
            int pos = int(fracMask.size()) - 1, digit = int(frac.size()) - 1;
            while (digit >= 0 && pos >= 0) {
                const QChar mc = fracMask[pos--];
                if (mc != u'9' && mc != u'0') continue;
                if (mc == u'9' && frac[digit] == u'0') { keep = digit; --digit; continue; }
                break;
            }
            frac.truncate(keep);
        }
        body += frac;
    }
    if (dollar) {
        // The sign goes next to the first digit and not before the blanks.
        int first = 0;
        while (first < body.size() && body[first] == u' ') ++first;
        body.insert(first, u'$');
    }
    // A negative value that rounds to zero has no minus: -0.001 with two decimals is shown as
    // zero.
    const bool showMinus = negative && rounded != 0;
    QString out;
    if (minusLast) out = body + (showMinus ? u'-' : u' ');
    else if (signLast) out = body + (showMinus ? u'-' : u'+');
    else {
        // The added blank guarantees a place before the first visible character, so first - 1 is
        // never below 0.
        out = u' ' + body;
        if (showMinus || signFirst) {
            int first = 0;
            while (first < out.size() && out[first] == u' ') ++first;
            out[first - 1] = showMinus ? u'-' : u'+';
        }
    }
    // Under FM the blanks kept for alignment go, the empty place of the sign among them.
    if (fm) out = out.trimmed();
    return out;
}

// The mask only tells which separators may occur; the count of digits is not compared with it.
// Groups are removed before the decimal sign is replaced: "1.234,56" under '9G999D99' becomes
// "1234,56" and then 1234.56. The other way round, the new decimal point would be removed as a
// group.
double parseNumberMask(const Session &s, QString text, const QString &mask) {
    QString m = mask.toUpper();
    text = text.trimmed();
    bool negative = false;
    // A minus at the end counts only with MI in the mask: "12-" gives -12.
    if (text.endsWith(u'-') && m.endsWith(QLatin1String("MI"))) { negative = true; text.chop(1); }
    text.remove(u'$');
    if (m.contains(u'G')) text.remove(s.groupChar());
    if (m.contains(u',')) text.remove(u',');
    if (m.contains(u'D')) text.replace(s.decimalChar(), u'.');
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok) oraFail(QStringLiteral("ORA-01722: invalid number"));
    return negative ? -v : v;
}

QString charsArg(sqlite3_context *ctx, sqlite3_value *v) { return textOf(ctx, v); }

// ---- registration helpers ---------------------------------------------------

using Fn = void (*)(sqlite3_context *, int, sqlite3_value **);

// SQLite calls these functions from C code, which a C++ exception must not cross. Whatever is
// thrown as an OracleError or a standard exception ends here as the statement's error.
template <Fn F>
void guarded(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    try {
        F(ctx, argc, argv);
    } catch (const OracleError &e) {
        const QByteArray m = e.message.toUtf8();
        sqlite3_result_error(ctx, m.constData(), int(m.size()));
    } catch (const std::exception &e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

bool anyNull(int argc, sqlite3_value **argv) {
    for (int i = 0; i < argc; ++i)
        if (isNull(argv[i])) return true;
    return false;
}

// ---- functions ----------------------------------------------------------------

void fnSysdate(sqlite3_context *ctx, int, sqlite3_value **) {
    QDateTime now = Clock::now();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));   // no fractions, as Oracle
    sqlite3_result_double(ctx, DateTime::fromDateTime(now).days());
}

// ROWNUM of a statement's own rows: a counter kept with the statement's run
// (its constant argument keeps it from row to row; a reset drops it).
void fnRownum(sqlite3_context *ctx, int, sqlite3_value **) {
    // Empty on the first row of a run, so counting starts there and the first result is 1.
    auto *count = static_cast<sqlite3_int64 *>(sqlite3_get_auxdata(ctx, 0));
    if (!count) {
        sqlite3_set_auxdata(ctx, 0, new sqlite3_int64(0), [](void *p) { delete static_cast<sqlite3_int64 *>(p); });
        // Read back because SQLite may drop the data at once, for instance when memory runs out,
        // and has then already deleted the counter.
        count = static_cast<sqlite3_int64 *>(sqlite3_get_auxdata(ctx, 0));
        if (!count) {
            sqlite3_result_error(ctx, "ROWNUM: no counter", -1);
            return;
        }
    }
    sqlite3_result_int64(ctx, ++*count);
}

void fnUser(sqlite3_context *ctx, int, sqlite3_value **) { resultText(ctx, sessionOf(ctx).userName); }
void fnUid(sqlite3_context *ctx, int, sqlite3_value **) { sqlite3_result_int(ctx, sessionOf(ctx).uid); }

// "LINK.SQ_NAME": a sequence of an attached database (SQ_NAME.NEXTVAL@LINK).
struct SequenceName {
    QByteArray schema;   // the database that defines it: "main" or the link
    QByteArray name;
};
// "LINK.SQ_X" gives schema LINK and name SQ_X; with no dot the schema is main. Callers raise the
// name to capitals first, as the pattern accepts nothing else. The sequence's own name needs no
// such check, because it is bound as a parameter.
SequenceName sequenceAt(const QString &name) {
    const int dot = name.indexOf(u'.');
    if (dot < 0) return {QByteArrayLiteral("main"), name.toUtf8()};
    // The link goes into the statement as a name: nothing but a name's characters.
    static const QRegularExpression link(QStringLiteral("^[A-Z][A-Z0-9_$#]*$"));
    if (!link.match(name.left(dot)).hasMatch()) oraFail(QStringLiteral("ORA-02289: sequence does not exist"));
    return {name.left(dot).toUtf8(), name.mid(dot + 1).toUtf8()};
}

// The value is taken in the sequence store, outside the caller's statement
// and transaction: its rollback never hands the value out again, and a busy
// store is waited for like any writer.
void fnNextval(sqlite3_context *ctx, int, sqlite3_value **argv) {
    const QString name = rawText(argv[0]).toUpper();
    sqlite3 *db = sqlite3_context_db_handle(ctx);
    const auto [schema, n] = sequenceAt(name);
    const QByteArray sql = "SELECT LAST_VALUE, INCREMENT_BY FROM \"" + schema + "\".KAVRA_SEQUENCE WHERE NAME = ?1";
    sqlite3_stmt *st = nullptr;
    // A failed prepare, such as a schema or table that does not exist, is reported as a missing
    // sequence.
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        oraFail(QStringLiteral("ORA-02289: sequence does not exist"));
    sqlite3_bind_text(st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    const bool found = rc == SQLITE_ROW;
    // The table's LAST_VALUE goes to the store as a floor; this function reads the row and does
    // not update it. A NULL increment counts as 1.
    const qint64 floor = found ? sqlite3_column_int64(st, 0) : 0;
    const qint64 increment = found && sqlite3_column_type(st, 1) != SQLITE_NULL ? sqlite3_column_int64(st, 1) : 1;
    // Closed before any of the throws below, which would otherwise leave the statement open; the
    // two columns have been copied by now.
    sqlite3_finalize(st);
    if (!found) {
        // A step that ends in neither a row nor the end is an engine failure and keeps the
        // engine's words, so it is not taken for a missing sequence.
        if (rc != SQLITE_DONE) oraFail(QString::fromUtf8(sqlite3_errmsg(db)));
        oraFail(QStringLiteral("ORA-02289: sequence does not exist"));
    }
    qint64 value = 0;
    try {
        value = stateOf(ctx).storeOf(db, schema).next(n, floor, increment);
    } catch (const Exception &e) {
        // Thrown again with message(), because guarded's general branch would report what()
        // instead.
        oraFail(e.message());
    }
    // Kept under the full name in capitals, link included, the same key fnCurrval looks up.
    stateOf(ctx).sequencesUsed.insert(name, value);
    sqlite3_result_int64(ctx, value);
}

// The last value the store handed out, which the floor in KAVRA_SEQUENCE
// does not follow; NULL when none was.
void fnHandedOut(sqlite3_context *ctx, int, sqlite3_value **argv) {
    // Draws nothing and leaves sequencesUsed alone, so CURRVAL gives the same answer before and
    // after.
    const auto [schema, n] = sequenceAt(rawText(argv[0]).toUpper());
    std::optional<qint64> value;
    try {
        value = stateOf(ctx).storeOf(sqlite3_context_db_handle(ctx), schema).handedOut(n);
    } catch (const Exception &e) {
        oraFail(e.message());
    }
    if (value) sqlite3_result_int64(ctx, *value);
    else sqlite3_result_null(ctx);
}

void fnCurrval(sqlite3_context *ctx, int, sqlite3_value **argv) {
    const QString name = rawText(argv[0]).toUpper();
    const auto used = stateOf(ctx).sequencesUsed.constFind(name);
    // The session has drawn no value yet, so this ends in an error either way; the query only
    // decides whether the sequence is missing (ORA-02289) or just unused (ORA-08002).
    if (used == stateOf(ctx).sequencesUsed.cend()) {
        sqlite3 *db = sqlite3_context_db_handle(ctx);
        const auto [schema, n] = sequenceAt(name);
        const QByteArray sql = "SELECT 1 FROM \"" + schema + "\".KAVRA_SEQUENCE WHERE NAME = ?1";
        sqlite3_stmt *st = nullptr;
        bool found = false;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
            found = sqlite3_step(st) == SQLITE_ROW;
        }
        // Also reached when prepare failed; SQLite takes a null statement here as nothing to do.
        sqlite3_finalize(st);
        if (!found) oraFail(QStringLiteral("ORA-02289: sequence does not exist"));
        oraFail(QStringLiteral("ORA-08002: sequence %1.CURRVAL is not yet defined in this session").arg(name));
    }
    sqlite3_result_int64(ctx, *used);
}

void fnToChar(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const Session &s = sessionOf(ctx);
    // Without a mask the storage type decides, so a date, stored as a number, comes out as its day
    // count; fnDateToChar is the one that applies the session's format.
    if (argc < 2 || isNull(argv[1])) return resultText(ctx, textOf(ctx, argv[0]));
    const QString mask = rawText(argv[1]);
    // The mask and not the value decides between number and date, since both are numbers in
    // storage. Under a number mask, text is converted by numberOf; under a date mask it is parsed
    // by the session's date format first.
    if (isNumberMask(mask)) {
        const std::optional<double> v = numberOf(ctx, argv[0]);
        return resultText(ctx, formatNumber(*v, mask, s.decimalChar(), s.groupChar()));
    }
    const std::optional<double> d = dateOf(ctx, argv[0]);
    // A third argument names the language of month and day names for this call only.
    static const QRegularExpression idioma(QStringLiteral("NLS_DATE_LANGUAGE\\s*=\\s*'?([A-Za-z ]+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (argc >= 3 && !isNull(argv[2])) {
        const QRegularExpressionMatch m = idioma.match(rawText(argv[2]));
        if (m.hasMatch()) {
            // Changed on a copy, so the session's own language stays as it was for the next call.
            Session local = s;
            local.nls.insert(QStringLiteral("NLS_DATE_LANGUAGE"), m.captured(1).trimmed().toUpper());
            return resultText(ctx, formatDate(local, *d, mask));
        }
    }
    resultText(ctx, formatDate(s, *d, mask));
}

void fnDateToChar(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    // Text is taken as already written and returned unchanged.
    if (!isNumeric(argv[0])) return resultText(ctx, rawText(argv[0]));
    const Session &s = sessionOf(ctx);
    resultText(ctx, formatDate(s, sqlite3_value_double(argv[0]), nlsDateFormat(s)));
}

void fnToDate(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    // A number is a date already, so the mask plays no part.
    if (isNumeric(argv[0])) return sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
    const Session &s = sessionOf(ctx);
    const QString mask = argc >= 2 && !isNull(argv[1]) ? rawText(argv[1]) : nlsDateFormat(s);
    // With false, a time that the mask does not mention raises ORA-01830 and is not accepted as it
    // is in dateOf.
    const std::optional<double> d = parseDate(s, rawText(argv[0]), mask, false);
    if (!d) return sqlite3_result_null(ctx);
    sqlite3_result_double(ctx, *d);
}

void fnToNumber(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    // Returned as it is, so an integer stays an integer and a real keeps its exact value.
    if (isNumeric(argv[0])) return sqlite3_result_value(ctx, argv[0]);
    const QString text = rawText(argv[0]);
    if (text.trimmed().isEmpty()) return sqlite3_result_null(ctx);
    const Session &s = sessionOf(ctx);
    if (argc >= 2 && !isNull(argv[1])) return resultNumber(ctx, parseNumberMask(s, text, rawText(argv[1])));
    // Blank text has returned above, so there is a value to take.
    resultNumber(ctx, *parseNumberText(text, s.decimalChar(), s.groupChar(), false));
}

void fnAsNumber(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (isNull(argv[0]) || isNumeric(argv[0])) return sqlite3_result_value(ctx, argv[0]);
    const QString text = rawText(argv[0]);
    if (text.trimmed().isEmpty()) return sqlite3_result_null(ctx);
    const Session &s = sessionOf(ctx);
    resultNumber(ctx, *parseNumberText(text, s.decimalChar(), s.groupChar(), false));
}

void fnAsDate(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (isNull(argv[0]) || isNumeric(argv[0])) return sqlite3_result_value(ctx, argv[0]);
    // Reads text by the session's format and accepts a time after it, unlike TO_DATE.
    const std::optional<double> d = dateOf(ctx, argv[0]);
    if (!d) return sqlite3_result_null(ctx);
    sqlite3_result_double(ctx, *d);
}

void fnConcat(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    // Texts and nulls, as the lists join them, go byte for byte.
    bool textos = true;
    for (int i = 0; i < argc && textos; ++i) textos = isNull(argv[i]) || sqlite3_value_type(argv[i]) == SQLITE_TEXT;
    if (textos) {
        // Reused from call to call to spare an allocation on each row; resultBytes has SQLite copy
        // it, so the next call may overwrite it.
        thread_local std::string out;
        out.clear();
        for (int i = 0; i < argc; ++i)
            if (!isNull(argv[i])) out.append(textBytes(argv[i]));
        return resultBytes(ctx, out);
    }
    QString out;
    // NULL adds nothing, and numbers take the session's decimal sign: 'A' joined with 1.5 gives
    // "A1,5" under a comma. If all are NULL the result is NULL.
    for (int i = 0; i < argc; ++i) out += textOf(ctx, argv[i]);
    resultText(ctx, out);
}

// A whole number below 15 digits, as a number or a date without a time:
// what TRUNC and GREATEST give for it, with no conversion. False for
// anything else.
bool wholeNumber(sqlite3_value *v, qint64 &whole) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: whole = sqlite3_value_int64(v); return whole > -1000000000000000 && whole < 1000000000000000;
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(v);
        // The first test also refuses NaN, which differs from itself, and the second refuses
        // infinity, so the cast below sees only values that fit.
        if (d != std::trunc(d) || std::fabs(d) >= 1e15) return false;
        whole = qint64(d);
        return true;
    }
    default: return false;
    }
}

void fnTrunc(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    // Most calls truncate a day that has no time: every row of a statement.
    if (qint64 whole = 0; argc == 1 && wholeNumber(argv[0], whole)) return sqlite3_result_int64(ctx, whole);
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1]))) return sqlite3_result_null(ctx);
    // A text second argument is a date format; a number is a count of decimals.
    if (argc > 1 && sqlite3_value_type(argv[1]) == SQLITE_TEXT) {
        const std::optional<double> d = dateOf(ctx, argv[0]);
        return sqlite3_result_double(ctx, truncDate(*d, rawText(argv[1])));
    }
    if (argc == 1 && sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        // Text may be a number or, as a bound date, the session's date format.
        try {
            // "12,7" under a decimal comma gives 12. "10/05/2024" is no number, so the error is
            // caught and the text is read as a date; if that fails too, the date's error is the
            // one reported.
            return resultNumber(ctx, std::trunc(*numberOf(ctx, argv[0])));
        } catch (const OracleError &) {
            return sqlite3_result_double(ctx, std::floor(*dateOf(ctx, argv[0])));
        }
    }
    const double v = *numberOf(ctx, argv[0]);
    const int decimals = argc > 1 ? int(*numberOf(ctx, argv[1])) : 0;
    if (decimals >= 0) return resultNumber(ctx, truncateTo(v, decimals));
    // Negative decimals cut to the left of the point: TRUNC(1234, -2) has f = 100, and 12.34 is
    // cut to 12 and gives 1200.
    const double f = std::pow(10.0, -decimals);
    resultNumber(ctx, std::trunc(v / f) * f);
}

void fnRound(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1]))) return sqlite3_result_null(ctx);
    if (argc > 1 && sqlite3_value_type(argv[1]) == SQLITE_TEXT) {
        const double d = *dateOf(ctx, argv[0]);
        const QString f = rawText(argv[1]).trimmed().toUpper();
        const QDate date = DateTime(d).date();
        // From the 16th on, a month is added before cutting: 16 May gives 1 June and 15 May gives
        // 1 May. Whole months are added, so the cut lands on the next month's first day.
        if (f == u"MM" || f == u"MON" || f == u"MONTH")
            return sqlite3_result_double(ctx, truncDate(date.day() >= 16 ? addMonths(d, 1) : d, f));
        // From July on, the year rounds up in the same way.
        if (f == u"YYYY" || f == u"YEAR" || f == u"YY" || f == u"RRRR" || f == u"RR")
            return sqlite3_result_double(ctx, truncDate(date.month() >= 7 ? addMonths(d, 12) : d, f));
        // Any other format rounds to the nearest day, and noon goes up to the next one.
        return sqlite3_result_double(ctx, std::floor(d + 0.5));
    }
    const double v = *numberOf(ctx, argv[0]);
    const int decimals = argc > 1 ? int(*numberOf(ctx, argv[1])) : 0;
    if (decimals >= 0) return resultNumber(ctx, roundHalfAwayFromZero(v, decimals));
    const double f = std::pow(10.0, -decimals);
    // ROUND(1250, -2) takes 12.5 to 13 and gives 1300.
    resultNumber(ctx, roundHalfAwayFromZero(v / f) * f);
}

// KAVRA_ROUND_HALF_EVEN(x, n): x to n decimals (0 to 15), ties to the even
// digit, as the amounts computed in C++ round.
void fnRoundHalfEven(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1]))) return sqlite3_result_null(ctx);
    const int decimals = argc > 1 ? int(*numberOf(ctx, argv[1])) : 0;
    if (decimals < 0 || decimals > 15) oraFail(QStringLiteral("KAVRA_ROUND_HALF_EVEN: casas decimais fora de 0 a 15"));
    resultNumber(ctx, roundHalfEven(*numberOf(ctx, argv[0]), decimals));
}

void fnAddMonths(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (anyNull(2, argv)) return sqlite3_result_null(ctx);
    const double d = *dateOf(ctx, argv[0]);
    // A fraction of a month is cut toward zero: 1.9 adds one month and -1.9 takes one away.
    sqlite3_result_double(ctx, addMonths(d, int(std::trunc(*numberOf(ctx, argv[1])))));
}

void fnLastDay(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const DateTime dt(*dateOf(ctx, argv[0]));
    const QDate d = dt.date();
    // The day changes and the time of day stays.
    sqlite3_result_double(ctx, DateTime::fromDateTime(QDate(d.year(), d.month(), d.daysInMonth()), dt.time()).days());
}

void fnMonthsBetween(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (anyNull(2, argv)) return sqlite3_result_null(ctx);
    const DateTime a(*dateOf(ctx, argv[0])), b(*dateOf(ctx, argv[1]));
    const QDate da = a.date(), db = b.date();
    const int months = (da.year() - db.year()) * 12 + da.month() - db.month();
    // The same day of the month, or two month ends, gives a whole number and ignores the times: 31
    // March and 28 February 2023 are 1 apart.
    if (da.day() == db.day() || (isLastDay(da) && isLastDay(db))) return resultNumber(ctx, months);
    const double fa = a.days() - std::floor(a.days()), fb = b.days() - std::floor(b.days());
    // Otherwise the rest counts in months of 31 days, whatever the real length: 20 March and 10
    // February give 1 + 10 / 31, about 1.32. The result is negative when the first date is the
    // earlier.
    sqlite3_result_double(ctx, months + (da.day() - db.day() + fa - fb) / 31.0);
}

// One body for LPAD and RPAD; left says where the padding goes. A length under 1 gives NULL.
void pad(sqlite3_context *ctx, int argc, sqlite3_value **argv, bool left) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const QString s = charsArg(ctx, argv[0]);
    const double nd = *numberOf(ctx, argv[1]);
    const int n = int(std::trunc(nd));
    const QString fill = argc > 2 ? charsArg(ctx, argv[2]) : QStringLiteral(" ");
    if (n < 1 || fill.isEmpty()) return sqlite3_result_null(ctx);
    // A text that is too long is cut at its end on both sides' variants: LPAD('abcdef', 3) gives
    // 'abc'.
    if (s.size() >= n) return resultText(ctx, s.left(n));
    QString padding;
    while (padding.size() < n - s.size()) padding += fill;
    // The fill is repeated past the gap and then cut to it: LPAD('7', 4, 'ab') gives 'aba7'.
    padding.truncate(n - s.size());
    resultText(ctx, left ? padding + s : s + padding);
}
void fnLpad(sqlite3_context *ctx, int argc, sqlite3_value **argv) { pad(ctx, argc, argv, true); }
void fnRpad(sqlite3_context *ctx, int argc, sqlite3_value **argv) { pad(ctx, argc, argv, false); }

void fnInstr(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const QString s = charsArg(ctx, argv[0]), sub = charsArg(ctx, argv[1]);
    if (s.isEmpty() || sub.isEmpty()) return sqlite3_result_null(ctx);
    const int start = argc > 2 ? int(*numberOf(ctx, argv[2])) : 1;
    const int occurrence = argc > 3 ? int(*numberOf(ctx, argv[3])) : 1;
    if (occurrence < 1) oraFail(QStringLiteral("ORA-01428: argument '%1' is out of range").arg(occurrence));
    if (start == 0) return sqlite3_result_int(ctx, 0);
    int found = -1;
    if (start > 0) {
        int from = start - 1;
        for (int k = 0; k < occurrence; ++k) {
            found = int(s.indexOf(sub, from));
            if (found < 0) break;
            // Moves on by one character and not by the match's length, so overlapping matches
            // count: the second 'aa' in 'aaaa' is at 2.
            from = found + 1;
        }
    } else {
        // For 'banana' and -1 this is 6 - 1 = 5, the last character; searching 'an' back from
        // there finds index 3, reported as 4.
        int from = int(s.size()) + start;   // index where the match may start, counting back
        for (int k = 0; k < occurrence; ++k) {
            // Needed because lastIndexOf reads a negative index as counted from the end and would
            // start over from there.
            if (from < 0) { found = -1; break; }
            found = int(s.lastIndexOf(sub, from));
            if (found < 0) break;
            from = found - 1;
        }
    }
    // Turns the 0-based index into a position from 1, and the -1 of no match into 0.
    sqlite3_result_int(ctx, found + 1);
}

// Where a substring starts (0-based) and how long it is, by Oracle's rules
// on a text of `size` characters; false when it is empty (NULL).
bool substrRange(sqlite3_context *ctx, int argc, sqlite3_value **argv, int size, int &from, int &count) {
    int pos = int(std::trunc(*numberOf(ctx, argv[1])));
    if (pos == 0) pos = 1;   // Oracle reads 0 as the first character
    // Negative positions count from the end: -2 in five characters gives 5 - 2 + 1 = 4, the fourth
    // character, with two left to take.
    if (pos < 0) pos = size + pos + 1;
    if (pos < 1 || pos > size) return false;
    from = pos - 1;
    count = size - from;
    if (argc < 3) return true;
    const double len = std::trunc(*numberOf(ctx, argv[2]));
    if (len < 1) return false;
    // Compared as doubles before the cast, so a very large length is first reduced to what remains
    // and cannot overflow an int.
    count = int(std::min<double>(len, count));
    return true;
}

void fnSubstr(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    int from = 0, count = 0;
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        // Plain ASCII text counts characters as bytes.
        const std::string_view bytes = textBytes(argv[0]);
        if (isAscii(bytes)) {
            if (!substrRange(ctx, argc, argv, int(bytes.size()), from, count)) return sqlite3_result_null(ctx);
            return resultBytes(ctx, bytes.substr(size_t(from), size_t(count)));
        }
    }
    // Other text has to be decoded to count characters: "ação" has four of them in six bytes.
    // Numbers also come here and are cut as text.
    const QString s = charsArg(ctx, argv[0]);
    if (!substrRange(ctx, argc, argv, int(s.size()), from, count)) return sqlite3_result_null(ctx);
    resultText(ctx, s.mid(from, count));
}

void fnLength(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    // A blob's length is in bytes, never in characters.
    if (sqlite3_value_type(argv[0]) == SQLITE_BLOB) return sqlite3_result_int(ctx, sqlite3_value_bytes(argv[0]));
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        const std::string_view bytes = textBytes(argv[0]);
        if (isAscii(bytes)) return bytes.empty() ? sqlite3_result_null(ctx) : sqlite3_result_int64(ctx, qint64(bytes.size()));
    }
    const QString s = charsArg(ctx, argv[0]);
    if (s.isEmpty()) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, s.size());
}

// The set is a group of characters and not a word: trimming 'xyxa' on the left with 'yx' leaves
// 'a'. The two ends stop when they meet, so a text made of the set alone gives an empty one.
QString trimSet(const QString &s, const QString &set, bool left, bool right) {
    int a = 0, b = int(s.size());
    if (left) while (a < b && set.contains(s[a])) ++a;
    if (right) while (b > a && set.contains(s[b - 1])) --b;
    return s.mid(a, b - a);
}

void trimImpl(sqlite3_context *ctx, int argc, sqlite3_value **argv, bool left, bool right) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    // The default removes blanks only, not tabs or line breaks.
    const QString set = argc > 1 ? charsArg(ctx, argv[1]) : QStringLiteral(" ");
    resultText(ctx, trimSet(charsArg(ctx, argv[0]), set, left, right));
}
void fnTrim(sqlite3_context *ctx, int argc, sqlite3_value **argv) { trimImpl(ctx, argc, argv, true, true); }
void fnLtrim(sqlite3_context *ctx, int argc, sqlite3_value **argv) { trimImpl(ctx, argc, argv, true, false); }
void fnRtrim(sqlite3_context *ctx, int argc, sqlite3_value **argv) { trimImpl(ctx, argc, argv, false, true); }

void fnUpper(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, charsArg(ctx, argv[0]).toUpper());
}
void fnLower(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, charsArg(ctx, argv[0]).toLower());
}

// REPLACE on texts works on their UTF-8 bytes: a valid UTF-8 pattern only
// matches whole characters, so the result is the one the characters give.
bool replaceUtf8(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    // False means nothing was set and fnReplace must go on with decoded text; that covers numbers,
    // blobs and a NULL pattern. A NULL replacement is accepted and deletes the matches.
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) != SQLITE_TEXT && !(i == 2 && isNull(argv[i]))) return false;
    const auto bytes = [&](int i) { return i >= argc || isNull(argv[i]) ? std::string_view() : textBytes(argv[i]); };
    const std::string_view s = bytes(0), from = bytes(1), to = bytes(2);
    // An empty pattern counts as not found; find would match it at every position and the loop
    // below would never advance.
    const size_t first = from.empty() ? std::string_view::npos : s.find(from);
    if (first == std::string_view::npos) {
        // Nothing to replace: the text itself (Oracle: the empty string is NULL).
        if (s.empty()) sqlite3_result_null(ctx);
        else sqlite3_result_value(ctx, argv[0]);
        return true;
    }
    thread_local std::string out;
    out.clear();
    size_t at = 0;
    for (size_t hit = first; hit != std::string_view::npos; hit = s.find(from, at)) {
        out.append(s.substr(at, hit - at)).append(to);
        // The search goes on after the match in the original text, so what was put in is not
        // searched again: 'aa' to 'b' in 'aaa' gives 'ba'.
        at = hit + from.size();
    }
    out.append(s.substr(at));
    resultBytes(ctx, out);
    return true;
}

void fnReplace(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    if (replaceUtf8(ctx, argc, argv)) return;
    QString s = charsArg(ctx, argv[0]);
    const QString from = charsArg(ctx, argv[1]);
    const QString to = argc > 2 ? charsArg(ctx, argv[2]) : QString();
    // An empty or NULL pattern leaves the text as it is.
    if (!from.isEmpty()) s.replace(from, to);
    resultText(ctx, s);
}

// KAVRA_CPF15(x): a CPF as the payment layouts write it, in one call for
// what SUBSTR(d, 1, 9) || '0000' || SUBSTR(d, 10, 2) gives, d being x without
// its '.', '-' and '/' (REPLACE thrice), NULL and empty texts included.
void fnCpf15(sqlite3_context *ctx, int, sqlite3_value **argv) {
    QByteArray converted;
    std::string_view text;
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        text = textBytes(argv[0]);
    } else if (!isNull(argv[0])) {
        converted = textOf(ctx, argv[0]).toUtf8();
        text = std::string_view(converted.constData(), size_t(converted.size()));
    }
    const auto punctuation = [](char c) { return c == '.' || c == '-' || c == '/'; };
    // Only the first eleven characters that are kept can reach the result:
    // while they are ASCII, bytes are characters, whatever follows them.
    char out[16];
    size_t kept = 0;
    bool ascii = true;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
        if (punctuation(c)) continue;
        // The first nine characters go to places 0 to 8 and the last two to 13 and 14, leaving 9
        // to 12 for the zeros. "123.456.789-09" gives "123456789" + "0000" + "09". With the
        // closing zero that is 16 characters, exactly the buffer.
        out[kept < 9 ? kept : kept + 4] = c;
        if (++kept == 11) break;
    }
    if (ascii) {
        // With fewer than nine characters the zeros follow the last one: "123" gives "1230000",
        // and NULL gives "0000".
        std::memcpy(out + std::min<size_t>(kept, 9), "0000", 4);
        // Ended with a zero, so a reader asking for text takes it as it is.
        out[kept + 4] = '\0';
        return sqlite3_result_text(ctx, out, -1, SQLITE_TRANSIENT);
    }
    // SUBSTR counts characters, as it does on any text that is not plain ASCII.
    std::string digits;
    // Works on bytes even in UTF-8, because the bytes of a multi-byte character are all 0x80 or
    // above and never equal these three signs.
    for (const char c : text)
        if (!punctuation(c)) digits.push_back(c);
    const QString d = QString::fromUtf8(digits.data(), qsizetype(digits.size()));
    resultText(ctx, d.mid(0, 9) + QStringLiteral("0000") + d.mid(9, 2));
}

void fnMod(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (anyNull(2, argv)) return sqlite3_result_null(ctx);
    // Two integers stay integers, so large values lose no digits in a double. The sign follows the
    // first argument, MOD(-7, 3) being -1, and a zero divisor gives the first argument back and no
    // error.
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
        const qint64 a = sqlite3_value_int64(argv[0]), b = sqlite3_value_int64(argv[1]);
        return sqlite3_result_int64(ctx, b == 0 ? a : a % b);
    }
    const double a = *numberOf(ctx, argv[0]), b = *numberOf(ctx, argv[1]);
    // The same rule on reals: MOD(5.5, 2) is 5.5 - 2 * 2 = 1.5.
    resultNumber(ctx, b == 0 ? a : a - b * std::trunc(a / b));
}

void fnPower(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (anyNull(2, argv)) return sqlite3_result_null(ctx);
    resultNumber(ctx, std::pow(*numberOf(ctx, argv[0]), *numberOf(ctx, argv[1])));
}
void fnFloor(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultNumber(ctx, std::floor(*numberOf(ctx, argv[0])));
}
void fnCeil(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultNumber(ctx, std::ceil(*numberOf(ctx, argv[0])));
}
void fnSign(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const double v = *numberOf(ctx, argv[0]);
    sqlite3_result_int(ctx, v > 0 ? 1 : v < 0 ? -1 : 0);
}

// GREATEST/LEAST compare as the first argument's type; any NULL gives NULL.
void extreme(sqlite3_context *ctx, int argc, sqlite3_value **argv, bool greatest) {
    // Two whole numbers, as a row's day counts: compared as they are.
    if (qint64 a = 0, b = 0; argc == 2 && wholeNumber(argv[0], a) && wholeNumber(argv[1], b))
        return sqlite3_result_int64(ctx, greatest ? std::max(a, b) : std::min(a, b));
    // Registered for any number of arguments, so none at all can occur; the code below needs at
    // least one.
    if (argc == 0 || anyNull(argc, argv)) return sqlite3_result_null(ctx);
    if (isNumeric(argv[0])) {
        double bv = *numberOf(ctx, argv[0]);
        for (int i = 1; i < argc; ++i) {
            // Text among the later arguments is converted to a number and fails with ORA-01722 if
            // it is none.
            const double v = *numberOf(ctx, argv[i]);
            if (greatest ? v > bv : v < bv) bv = v;
        }
        return resultNumber(ctx, bv);
    }
    QString bs = charsArg(ctx, argv[0]);
    for (int i = 1; i < argc; ++i) {
        const QString v = charsArg(ctx, argv[i]);
        // Texts compare by character codes: '9' is greater than '10'.
        if (greatest ? v > bs : v < bs) bs = v;
    }
    resultText(ctx, bs);
}
void fnGreatest(sqlite3_context *ctx, int argc, sqlite3_value **argv) { extreme(ctx, argc, argv, true); }
void fnLeast(sqlite3_context *ctx, int argc, sqlite3_value **argv) { extreme(ctx, argc, argv, false); }

} // namespace

QString oracleNumberText(double value, QChar decimal) {
    if (!std::isfinite(value)) return value > 0 ? QStringLiteral("~") : QStringLiteral("-~");
    // Whole numbers below this bound are written in full, without an exponent or decimals.
    if (value == std::trunc(value) && std::fabs(value) < 1e15) return QString::number(qint64(value));
    QString s = QString::number(value, 'g', 15);
    // An exponent is replaced by plain digits: 0.00001 becomes "0.000010000000000", then loses its
    // trailing zeros and the leading one, giving ".00001" before the decimal sign is changed.
    if (s.contains(u'e')) s = QString::number(value, 'f', 15);
    // Zeros are cut only when there is a point, or 100 would become 1.
    if (s.contains(u'.')) {
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    if (s.startsWith(QLatin1String("0."))) s = s.mid(1);
    else if (s.startsWith(QLatin1String("-0."))) s = u'-' + s.mid(2);
    s.replace(u'.', decimal);
    return s;
}

namespace {
void destroyState(void *p) { delete static_cast<State *>(p); }
} // namespace

void registerOracleFunctions(sqlite3 *db, Session *session, int busyTimeoutMs) {
    auto *state = new State{session, busyTimeoutMs, {}, {}};
    struct Def {
        const char *name;
        std::initializer_list<int> arities;
        void (*fn)(sqlite3_context *, int, sqlite3_value **);
        bool deterministic;
    };
    // An entry is registered once for each count of arguments it lists, and -1 accepts any count.
    // Names SQLite has itself, such as TRIM, UPPER, LENGTH and REPLACE, are replaced for the
    // counts listed, on this connection.
    const Def defs[] = {
        {"KAVRA_SYSDATE", {0}, guarded<fnSysdate>, false},
        {"KAVRA_USER", {0}, guarded<fnUser>, false},
        {"KAVRA_UID", {0}, guarded<fnUid>, false},
        {"KAVRA_ROWNUM", {1}, fnRownum, false},
        {"KAVRA_NEXTVAL", {1}, guarded<fnNextval>, false},
        {"KAVRA_CURRVAL", {1}, guarded<fnCurrval>, false},
        {"KAVRA_HANDED_OUT", {1}, guarded<fnHandedOut>, false},
        {"KAVRA_CONCAT", {-1}, guarded<fnConcat>, true},
        {"KAVRA_AS_NUMBER", {1}, guarded<fnAsNumber>, true},
        {"KAVRA_AS_DATE", {1}, guarded<fnAsDate>, true},
        {"KAVRA_DATE_TO_CHAR", {1}, guarded<fnDateToChar>, true},
        {"TO_CHAR", {1, 2, 3}, guarded<fnToChar>, true},
        {"TO_DATE", {1, 2, 3}, guarded<fnToDate>, true},
        {"TO_NUMBER", {1, 2, 3}, guarded<fnToNumber>, true},
        {"TRUNC", {1, 2}, guarded<fnTrunc>, true},
        {"ROUND", {1, 2}, guarded<fnRound>, true},
        {"KAVRA_ROUND_HALF_EVEN", {1, 2}, guarded<fnRoundHalfEven>, true},
        {"ADD_MONTHS", {2}, guarded<fnAddMonths>, true},
        {"LAST_DAY", {1}, guarded<fnLastDay>, true},
        {"MONTHS_BETWEEN", {2}, guarded<fnMonthsBetween>, true},
        {"LPAD", {2, 3}, guarded<fnLpad>, true},
        {"RPAD", {2, 3}, guarded<fnRpad>, true},
        {"INSTR", {2, 3, 4}, guarded<fnInstr>, true},
        {"SUBSTR", {2, 3}, guarded<fnSubstr>, true},
        {"LENGTH", {1}, guarded<fnLength>, true},
        {"TRIM", {1, 2}, guarded<fnTrim>, true},
        {"LTRIM", {1, 2}, guarded<fnLtrim>, true},
        {"RTRIM", {1, 2}, guarded<fnRtrim>, true},
        {"UPPER", {1}, guarded<fnUpper>, true},
        {"LOWER", {1}, guarded<fnLower>, true},
        {"REPLACE", {2, 3}, guarded<fnReplace>, true},
        {"KAVRA_CPF15", {1}, guarded<fnCpf15>, true},
        {"MOD", {2}, guarded<fnMod>, true},
        {"POWER", {2}, guarded<fnPower>, true},
        {"FLOOR", {1}, guarded<fnFloor>, true},
        {"CEIL", {1}, guarded<fnCeil>, true},
        {"SIGN", {1}, guarded<fnSign>, true},
        {"GREATEST", {-1}, guarded<fnGreatest>, true},
        {"LEAST", {-1}, guarded<fnLeast>, true},
    };
    // The functions share one State, so only the first registration carries the destructor; on
    // several it would be deleted more than once. SQLite runs it when that first function is
    // replaced or the connection closes, so that function must not be replaced alone while the
    // others are in use.
    bool first = true;
    for (const Def &d : defs) {
        for (int n : d.arities) {
            // Deterministic: the same within one statement, which is all the engine
            // assumes (a constant call is worked out once per run, not per row).
            // The session's NLS does not change while a statement runs; the clock,
            // the user and the sequences are not flagged.
            const int flags = d.deterministic ? SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS : 0;
            // SQLITE_UTF8 has text arguments delivered in UTF-8, which textBytes and the functions
            // working on bytes rely on.
            sqlite3_create_function_v2(db, d.name, n, SQLITE_UTF8 | flags, state,
                                       d.fn, nullptr, nullptr,
                                       first ? destroyState : nullptr);
            first = false;
        }
    }
}

} // namespace kavra::db
