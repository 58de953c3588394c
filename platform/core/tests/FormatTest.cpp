/*
 * Checks the Brazilian formatting of numbers and dates by mask, and the parsing of what users
 * type. Number masks are tried from a table and date masks one by one on a fixed moment, while the
 * digit-only date masks are compared with the general mask walk. The parsers answer a bad text
 * with a result that tests false.
 */
#include "platform/core/Format.h"

#include <gtest/gtest.h>

using namespace kavra;

TEST(FormatFloat, BrazilianMasks) {
    struct Case { const char *mask; double value; const char *expected; };
    // Ties round away from zero (0.005 gives 0,01), and a negative that rounds to nothing loses
    // its sign. Semicolons part the mask into positive, negative and zero sections; the negative
    // section gets the value without its minus, so -2 gives (2,00). A comma ahead of the digits is
    // enough to group thousands.
    const Case cases[] = {
        {"0.00", 1234.5, "1234,50"},
        {"0.00", -0.004, "0,00"},
        {"0.00", 0.005, "0,01"},
        {"#,##0.00", 1234567.891, "1.234.567,89"},
        {"#,##0.00", -1234.5, "-1.234,50"},
        {"#,##0.00", 0, "0,00"},
        {"#,##0.00", 999.995, "1.000,00"},
        {"000000", 42, "000042"},
        {"0", 2.5, "3"},
        {"#0.##", 3.1, "3,1"},
        {"#0.##", 3, "3"},
        {"R$ #,##0.00", 10, "R$ 10,00"},
        {"0.00;(0.00);zero", -2, "(2,00)"},
        {"0.00;(0.00);zero", 0, "zero"},
        {",0.00", 1234.5, "1.234,50"},
        {"R$,0.00", 10, "R$10,00"},
        {",0.0000", 0.1234, "0,1234"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ptbr::formatFloat(QString::fromUtf8(c.mask), c.value), QString::fromUtf8(c.expected))
            << c.mask << " " << c.value;
}

TEST(FormatDateTime, MasksTheSystemUses) {
    const DateTime dt = DateTime::encode(2026, 3, 7, 9, 5, 4);
    EXPECT_EQ(ptbr::formatDateTime(u"dd/mm/yyyy"_qs, dt), u"07/03/2026");
    EXPECT_EQ(ptbr::formatDateTime(u"ddmmyyyy"_qs, dt), u"07032026");
    // After an hour, mm means minutes: 05 here, while in dd/mm/yyyy the same letters give the
    // month, 03.
    EXPECT_EQ(ptbr::formatDateTime(u"hh:mm:ss"_qs, dt), u"09:05:04");
    EXPECT_EQ(ptbr::formatDateTime(u"hhnnss"_qs, dt), u"090504");
    EXPECT_EQ(ptbr::formatDateTime(u"d 'de' mmmm 'de' yyyy"_qs, dt), u"7 de março de 2026");
    EXPECT_EQ(ptbr::formatDateTime(u"dd/mm/yy"_qs, dt), u"07/03/26");
    EXPECT_EQ(ptbr::formatDateTime(u"yyyymmdd"_qs, dt), u"20260307");
    EXPECT_EQ(ptbr::formatDateTime(u"d/m/yy h:n:s"_qs, dt), u"7/3/26 9:5:4");
    EXPECT_EQ(ptbr::formatDateTime(u"h:m am/pm"_qs, dt), u"9:5 am");
    EXPECT_EQ(ptbr::formatDateTime(u"hh:mm"_qs, DateTime::encode(2026, 12, 31, 23, 59, 0)), u"23:59");
    EXPECT_EQ(ptbr::formatDate(dt), u"07/03/2026");
}

// The payment files' digit masks are written straight from the day's parts:
// they say what the mask walked with an empty quote after it says, on the
// calendar's edges and on a day with no date.
TEST(FormatDateTime, DigitMasksSayWhatTheMaskWalkSays) {
    // The raw counts -700000 and 3000000 fall before year 1 and after year 9999; 46374.75 carries
    // a time, 18:00, which a date mask must ignore.
    const DateTime dias[] = {DateTime::encode(2026, 3, 7, 9, 5, 4), DateTime::encode(2024, 2, 29, 0, 0, 0),
                             DateTime::encode(1999, 12, 31, 23, 59, 59), DateTime::encode(1, 1, 1, 0, 0, 0),
                             DateTime::encode(9999, 12, 31, 0, 0, 0), DateTime(-700000), DateTime(3000000),
                             DateTime(46374.75)};
    for (const char *mascara : {"yyyymmdd", "ddmmyyyy", "ddmmyy", "yymmdd", "ddmm"}) {
        const QString direta = QString::fromLatin1(mascara);
        const QString percorrida = direta + u"''"_qs;
        for (const DateTime &dia : dias)
            EXPECT_EQ(ptbr::formatDateTime(direta, dia), ptbr::formatDateTime(percorrida, dia)) << mascara << " " << dia.days();
    }
    EXPECT_EQ(ptbr::formatDateTime(u"yymmdd"_qs, DateTime::encode(2026, 3, 7, 9, 5, 4)), u"260307");
    EXPECT_EQ(ptbr::formatDateTime(u"ddmm"_qs, DateTime::encode(2026, 3, 7, 9, 5, 4)), u"0703");
}

TEST(Parse, AcceptsWhatUsersTypeAndRejectsTheRest) {
    EXPECT_EQ(ptbr::parseFloat(u"1.234,56"_qs), 1234.56);
    EXPECT_EQ(ptbr::parseFloat(u" -3 "_qs), -3);
    EXPECT_FALSE(ptbr::parseFloat(u"12a"_qs));
    EXPECT_FALSE(ptbr::parseFloat(u""_qs));
    EXPECT_EQ(ptbr::parseDateTime(u"29/02/2024"_qs), DateTime::encode(2024, 2, 29));
    // A two-digit year 30 is read as 2030.
    EXPECT_EQ(ptbr::parseDateTime(u"01/02/30 10:15"_qs), DateTime::encode(2030, 2, 1, 10, 15));
    // An impossible day is refused, not carried into March.
    EXPECT_FALSE(ptbr::parseDateTime(u"30/02/2024"_qs));
    EXPECT_FALSE(ptbr::parseDateTime(u"2024-02-01"_qs));
}
