/*
 * Checks that the factor counts days from 7 October 1997, refuses earlier dates, and returns to
 * 1000 after 9999.
 */
#include "platform/core/DueDateFactor.h"
#include "platform/core/Exception.h"

#include <gtest/gtest.h>

using namespace kavra;

TEST(DueDateFactor, RestartsAtDayTenThousand) {
    // Each later cycle lasts 9000 days, 1000 to 9999: 16 December 2026 is 662 days after 22
    // February 2025, hence 1662.
    struct Case {
        QDate date;
        int factor;
    } cases[] = {
        {QDate(1997, 10, 7), 0},     {QDate(2000, 7, 3), 1000},  {QDate(2025, 2, 21), 9999},
        {QDate(2025, 2, 22), 1000},  {QDate(2025, 2, 23), 1001}, {QDate(2026, 12, 16), 1662},
        {QDate(2049, 10, 13), 9999}, {QDate(2049, 10, 14), 1000},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dueDateFactor(DateTime::fromDate(c.date)), c.factor) << c.date.toString().toStdString();
    EXPECT_EQ(dueDateFactor(DateTime::encode(2025, 2, 22, 18, 30)), 1000) << "the time of day does not count";
    EXPECT_THROW(dueDateFactor(DateTime::fromDate(QDate(1997, 10, 6))), Exception);
}
