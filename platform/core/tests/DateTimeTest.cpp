/*
 * Checks that DateTime counts days with the time of day as the fraction, converts to and from Qt's
 * dates without loss, and takes the current moment from a clock that a test can fix.
 */
#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"

#include <gtest/gtest.h>

using kavra::DateTime;

TEST(DateTime, CountsDaysFromTheErpEpoch) {
    EXPECT_EQ(DateTime::fromDate(QDate(1899, 12, 30)).days(), 0);
    EXPECT_EQ(DateTime::fromDate(QDate(1900, 1, 1)).days(), 2);
    EXPECT_EQ(DateTime::fromDate(QDate(2024, 2, 29)).days(), 45351);
    const DateTime noon = DateTime::encode(2024, 2, 29, 12, 0);
    // Noon is half a day: 45351 + 12/24 = 45351.5, and dateOnly() drops the half again.
    EXPECT_DOUBLE_EQ(noon.days(), 45351.5);
    EXPECT_EQ(noon.date(), QDate(2024, 2, 29));
    EXPECT_EQ(noon.time(), QTime(12, 0));
    EXPECT_EQ(noon.dateOnly().days(), 45351);
}

TEST(DateTime, RoundTripsTimeToTheMillisecond) {
    const QDateTime dt(QDate(2026, 12, 16), QTime(23, 59, 59, 999));
    EXPECT_EQ(DateTime::fromDateTime(dt).toQDateTime(), dt);
}

TEST(DateTime, AddMonthsClampsToTheMonthEnd) {
    EXPECT_EQ(DateTime::encode(2025, 1, 31).addMonths(1).date(), QDate(2025, 2, 28));
    EXPECT_EQ(DateTime::encode(2024, 3, 31, 10).addMonths(-1).time(), QTime(10, 0));
}

TEST(DateTime, NowComesFromTheInjectableClock) {
    kavra::Clock::setFixed(QDateTime(QDate(2026, 12, 16), QTime(8, 30)));
    EXPECT_EQ(DateTime::now(), DateTime::encode(2026, 12, 16, 8, 30));
    EXPECT_EQ(DateTime::today(), DateTime::encode(2026, 12, 16));
    // The fixed clock is shared by the whole process, so it is cleared before other tests run.
    kavra::Clock::set({});
    EXPECT_NE(DateTime::today(), DateTime::encode(2026, 12, 16, 8, 30));
}
