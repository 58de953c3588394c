/*
 * Checks the three rounding rules side by side on ties and on values that binary cannot hold
 * exactly, then the conversion of amounts to whole cents, first on chosen amounts and then against
 * the away-from-zero rule over a long range.
 */
#include "platform/core/Rounding.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kavra;

TEST(Rounding, EachRuleOnTiesAndBinaryNoise) {
    struct Case { double value; int decimals; double away, even, trunc; };
    // 1.005 is a tie as written, though not exactly one in binary: away gives 1.01, even gives
    // 1.00.
    const Case cases[] = {
        {2.5, 0, 3, 2, 2},
        {3.5, 0, 4, 4, 3},
        {-2.5, 0, -3, -2, -2},
        {1.005, 2, 1.01, 1.0, 1.0},
        {0.285, 2, 0.29, 0.28, 0.28},
        {1234.5678, 2, 1234.57, 1234.57, 1234.56},
        {-0.125, 2, -0.13, -0.12, -0.12},
    };
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(roundHalfAwayFromZero(c.value, c.decimals), c.away) << c.value;
        EXPECT_DOUBLE_EQ(roundHalfEven(c.value, c.decimals), c.even) << c.value;
        EXPECT_DOUBLE_EQ(truncateTo(c.value, c.decimals), c.trunc) << c.value;
    }
}

TEST(Rounding, CentsOfAmounts) {
    EXPECT_EQ(toCents(2680.16), 268016);
    EXPECT_EQ(toCents(0.1 + 0.2), 30);
    EXPECT_EQ(toCents(19.995), 2000);
    EXPECT_EQ(toCents(-1.005), -101);
}

// Whole cents skip the text snapping away from a half cent: every amount in
// thousandths (half cents and binary noise included) agrees with the snapped rule.
TEST(Rounding, CentsAgreeWithTheSnappedRuleEverywhere) {
    // The larger scales turn the same thousandths into units and thousands: k = 1 gives 0.001, 1
    // and 1000.
    for (const double escala : {1.0, 1e3, 1e6}) {
        for (qint64 k = -3000; k <= 40000; ++k) {
            const double v = double(k) / 1000.0 * escala;
            ASSERT_EQ(toCents(v), qint64(std::llround(roundHalfAwayFromZero(v, 2) * 100.0))) << v;
        }
    }
}
