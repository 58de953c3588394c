#pragma once
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace kavra {

// A point in time as the ERP carries it: days since 1899-12-30, whole part the
// day, fraction the time of day. The database stores the same number.
class DateTime {
public:
    constexpr DateTime() = default;
    constexpr explicit DateTime(double days) : m_days(days) {}

    static DateTime fromDate(const QDate &date);
    static DateTime fromDateTime(const QDateTime &dateTime);
    static DateTime fromDateTime(const QDate &date, const QTime &time);
    static DateTime encode(int year, int month, int day, int hour = 0, int minute = 0,
                           int second = 0, int msec = 0);
    static DateTime now();     // from kavra::Clock
    static DateTime today();   // now() without the time

    constexpr double days() const { return m_days; }
    QDate date() const;
    QTime time() const;
    QDateTime toQDateTime() const;
    DateTime dateOnly() const;

    int year() const { return date().year(); }
    int month() const { return date().month(); }
    int day() const { return date().day(); }

    DateTime addDays(double n) const { return DateTime(m_days + n); }
    DateTime addMonths(int n) const;   // keeps the time; clamps the day to the month's end

    friend constexpr bool operator==(DateTime a, DateTime b) { return a.m_days == b.m_days; }
    friend constexpr auto operator<=>(DateTime a, DateTime b) { return a.m_days <=> b.m_days; }
    friend constexpr double operator-(DateTime a, DateTime b) { return a.m_days - b.m_days; }

private:
    double m_days = 0;
};

} // namespace kavra
