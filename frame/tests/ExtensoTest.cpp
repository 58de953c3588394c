/*
 * Checks how money amounts are spelled out in Portuguese, first through the static GetExtensoFmt,
 * which takes the unit names as arguments, then through a TExtenso object whose Text follows its
 * stored value and currency names.
 */
#include "frame/Extenso.h"

#include "frame/tests/TestApp.h"

#include <gtest/gtest.h>

namespace {

TEST(Extenso, AmountsInWords) {
    struct Case {
        double value;
        const char *words;
    };
    // The last group is joined with "e" when it is at most 100 or a round hundred (2500: "dois mil
    // e quinhentos"), otherwise with a comma (1234: "um mil, duzentos e trinta e quatro"). "de"
    // precedes the unit only when nothing follows the millions or billions: 1000000 has it,
    // 1000005 does not. Zero, negative amounts and 1e12 give an empty text.
    const Case cases[] = {
        {1.00, "um real"},
        {0.01, "um centavo"},
        {0.50, "cinquenta centavos"},
        {2.00, "dois reais"},
        {100.00, "cem reais"},
        {101.00, "cento e um reais"},
        {111.11, "cento e onze reais e onze centavos"},
        {110.00, "cento e dez reais"},
        {123.45, "cento e vinte e três reais e quarenta e cinco centavos"},
        {1000.00, "um mil reais"},
        {1001.00, "um mil e um reais"},
        {1100.00, "um mil e cem reais"},
        {1234.56, "um mil, duzentos e trinta e quatro reais e cinquenta e seis centavos"},
        {2500.00, "dois mil e quinhentos reais"},
        {15015.00, "quinze mil e quinze reais"},
        {1000000.00, "um milhão de reais"},
        {1000005.00, "um milhão e cinco reais"},
        {1500000.00, "um milhão e quinhentos mil reais"},
        {1250000.00, "um milhão, duzentos e cinquenta mil reais"},
        {1001001.00, "um milhão, um mil e um reais"},
        {2000000.01, "dois milhões de reais e um centavo"},
        {1000000000.00, "um bilhão de reais"},
        {2300000000.00, "dois bilhões e trezentos milhões de reais"},
        {999999999999.99,
         "novecentos e noventa e nove bilhões, novecentos e noventa e nove milhões, "
         "novecentos e noventa e nove mil, novecentos e noventa e nove reais e "
         "noventa e nove centavos"},
        {0.0, ""},
        {1e12, ""},
        {-5.0, ""},
        {1.999, "dois reais"},
        {0.999, "um real"},   // the unit word follows the rounded amount
    };
    for (const Case &c : cases)
        EXPECT_EQ(TExtenso::GetExtensoFmt(c.value, "real", "reais", "centavo", "centavos"),
                  QString::fromUtf8(c.words))
            << c.value;
}

TEST(Extenso, ValueTextAndCurrency) {
    TExtenso extenso;
    EXPECT_EQ(extenso.Currency(), QStringList({"real", "reais", "centavo", "centavos"}));
    extenso.setValue(2.5);
    EXPECT_EQ(extenso.Text(), "dois reais e cinquenta centavos");
    extenso.setCurrency({"dólar", "dólares", "cent", "cents", "ignored"});
    EXPECT_EQ(extenso.Currency().size(), 4);
    EXPECT_EQ(extenso.Text(), "dois dólares e cinquenta cents");
    // Replaces the singular only, so 2.5 still reads "dólares" while 1 becomes "um peso".
    extenso.setCurrency({"peso"}); // only the lines given are replaced
    EXPECT_EQ(extenso.Text(), "dois dólares e cinquenta cents");
    extenso.setValue(1);
    EXPECT_EQ(extenso.Text(), "um peso");
    EXPECT_EQ(extenso.GetExtenso(3), "três dólares"); // Value untouched
    EXPECT_EQ(extenso.Value(), 1);
}

} // namespace
