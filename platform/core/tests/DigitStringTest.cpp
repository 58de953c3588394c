/*
 * Checks sums and comparisons of whole numbers kept as decimal text, and the reading of database
 * values into that form, where an empty string means the value is not a plain non-negative whole
 * number.
 */
#include "platform/core/DigitString.h"

#include <gtest/gtest.h>

using namespace kavra;

// Sums carry across every digit and past 64 bits; comparison is by value,
// leading zeros aside.
TEST(DigitString, AddAndCompare) {
    struct Caso { const char *a, *b, *soma; int ordem; } casos[] = {
        {"0", "0", "0", 0},
        {"99999999999999999999", "1", "100000000000000000000", 1},
        {"18446744073709551615", "1", "18446744073709551616", 1},
        {"00012", "12", "24", 0},
        {"9007199254740993", "9007199254740992", "18014398509481985", 1},
        {"12345678901234567890", "12345678901234567891", "24691357802469135781", -1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ(digits::add(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), QString::fromLatin1(c.soma));
        const int o = digits::compare(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
        // Only the sign of the comparison counts, so any positive result becomes 1 and any
        // negative one -1 before it meets the table.
        EXPECT_EQ((o > 0) - (o < 0), c.ordem);
    }
}

TEST(DigitString, DatabaseValues) {
    EXPECT_EQ(digits::fromVariant(QVariant(qlonglong(9223372036854775807LL))), QStringLiteral("9223372036854775807"));
    EXPECT_EQ(digits::fromVariant(QVariant(QStringLiteral(" 0001234567890123456789 "))), QStringLiteral("1234567890123456789"));
    // A double is accepted when it is whole and is written without decimals; 1.5 below is refused.
    EXPECT_EQ(digits::fromVariant(QVariant(100.0)), QStringLiteral("100"));
    for (const QVariant &v : {QVariant(), QVariant(1.5), QVariant(-3), QVariant(QStringLiteral("12a")), QVariant(QStringLiteral(""))})
        EXPECT_TRUE(digits::fromVariant(v).isEmpty()) << v.toString().toStdString();
}
