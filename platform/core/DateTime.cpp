/*
 * Converts between Qt dates and times and a signed count of days since 1899-12-30. fromDateTime
 * joins day and time into the number; date() and time() split it again by truncation, so both
 * directions must treat the sign alike.
 */
#include "platform/core/DateTime.h"
#include "platform/core/Clock.h"

#include <cmath>

namespace kavra {
namespace {
constexpr qint64 kMsPerDay = 86400000;
const QDate &epoch() {
    static const QDate e(1899, 12, 30);
    return e;
}
} // namespace

// An invalid date becomes day 0, since daysTo gives 0 for it.
DateTime DateTime::fromDate(const QDate &date) {
    return DateTime(double(epoch().daysTo(date)));
}

DateTime DateTime::fromDateTime(const QDate &date, const QTime &time) {
    const double frac = time.isValid() ? double(time.msecsSinceStartOfDay()) / kMsPerDay : 0.0;
    const double whole = double(epoch().daysTo(date));
    // Before the epoch the fraction still counts forward from the day's start
    // in absolute value, as the ERP's number does.
    return DateTime(whole < 0 ? whole - frac : whole + frac);
}

DateTime DateTime::fromDateTime(const QDateTime &dt) { return fromDateTime(dt.date(), dt.time()); }

DateTime DateTime::encode(int year, int month, int day, int hour, int minute, int second, int msec) {
    return fromDateTime(QDate(year, month, day), QTime(hour, minute, second, msec));
}

DateTime DateTime::now() { return fromDateTime(Clock::now()); }

DateTime DateTime::today() { return fromDate(Clock::now().date()); }

QDate DateTime::date() const { return epoch().addDays(qint64(std::trunc(m_days))); }

// The size of the fraction is the time, whatever the sign: -1.25 is 1899-12-29 at 06:00.
QTime DateTime::time() const {
    double frac = std::fabs(m_days - std::trunc(m_days));
    qint64 ms = qint64(std::llround(frac * kMsPerDay));
    // A fraction just below 1 can round up to a full day, which QTime cannot hold; it stays at
    // 23:59:59.999.
    if (ms >= kMsPerDay) ms = kMsPerDay - 1;
    return QTime::fromMSecsSinceStartOfDay(int(ms));
}

QDateTime DateTime::toQDateTime() const { return QDateTime(date(), time()); }

DateTime DateTime::dateOnly() const { return DateTime(std::trunc(m_days)); }

DateTime DateTime::addMonths(int n) const {
    return fromDateTime(date().addMonths(n), time());
}

} // namespace kavra
