#include "frame/Rotinas.h"
#include "frame/U_KAVRA.h"

#include "frame/tests/TestApp.h"

#include <gtest/gtest.h>

namespace {

struct TextCase {
    QString input, expected;
};

TEST(Rotinas, TrimsOnlyBlanks) {
    EXPECT_EQ(TrimEsquerda("   abc"), "abc");
    EXPECT_EQ(TrimDireita("abc  "), "abc");
    EXPECT_EQ(TrimEspacos("  a b  "), "a b");
    EXPECT_EQ(TrimEspacos("\tabc\t"), "\tabc\t");
    EXPECT_EQ(TrimEspacos("   "), "");
}

TEST(Rotinas, RepeatsAndBlanks) {
    EXPECT_EQ(ReplicaCaractere(u'*', 3), "***");
    EXPECT_EQ(ReplicaCaractere(u'*', 0), "");
    EXPECT_EQ(ReplicaCaractere(u'*', -2), "");
    EXPECT_EQ(ReplicaTexto(" *", 3), " * * *");
    EXPECT_EQ(ReplicaTexto("ab", -1), "");
    EXPECT_EQ(Espacos(4), "    ");
    EXPECT_EQ(Espacos(-1), "");
}

TEST(Rotinas, RightAlignedFieldsAlwaysHaveTheirWidth) {
    struct Case {
        QString text;
        int width;
        QString blanks, zeros;
    };
    const Case cases[] = {
        {"12", 5, "   12", "00012"},
        {" 12 ", 5, "   12", "00012"},   // outer blanks do not shorten the field
        {"  7", 3, "  7", "007"},
        {"", 3, "   ", "000"},
        {"123456", 4, "123456", "123456"}, // longer text: whole, never cut
        {" 123456 ", 4, "123456", "123456"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(AlinhaDireitaEspacos(c.text, c.width), c.blanks) << c.text.toStdString();
        EXPECT_EQ(ZerosEsquerda(c.text, c.width), c.zeros) << c.text.toStdString();
    }
}

TEST(Rotinas, DigitsOnlyAndZeroFilledNumbers) {
    EXPECT_EQ(SomenteNumeros("12.345-6/x٣"), "123456"); // only ASCII digits count
    EXPECT_EQ(SomenteNumeros("abc"), "");
    // Digits first, then none: the prefix is kept, not dropped.
    EXPECT_EQ(SomenteNumeros("1 "), "1");
    EXPECT_EQ(SomenteNumeros("01-"), "01");
    EXPECT_EQ(SomenteNumeros("2024"), "2024");
    EXPECT_TRUE(SomenteNumeros("").isEmpty());
    // Two texts compared by their digits alone, as SomenteNumeros would give them.
    const QString textos[] = {u""_qs, u"-"_qs, u"12.345-6"_qs, u"123456"_qs, u"1234567"_qs, u"12345"_qs,
                              u"x1/2345 6y"_qs, u"٣123456"_qs, u"654321"_qs};
    for (const QString &a : textos)
        for (const QString &b : textos)
            EXPECT_EQ(MesmosNumeros(a, b), SomenteNumeros(a) == SomenteNumeros(b)) << a.toStdString() << " " << b.toStdString();
    // A number read from the digits alone, as SomenteNumeros and toLongLong would read it.
    for (const QString &s : {u""_qs, u"-"_qs, u"0"_qs, u"00-0"_qs, u"-1"_qs, u"0001"_qs, u"12.345-6"_qs, u"٣"_qs,
                             u"9223372036854775807"_qs, u"9223372036854775808"_qs, u"00009223372036854775807"_qs,
                             u"18446744073709551617"_qs, u"99999999999999999999999"_qs})
        EXPECT_EQ(NumeroPositivo(s), SomenteNumeros(s).toLongLong() > 0) << s.toStdString();
    EXPECT_EQ(Numero15("12.345-6"), "000000000123456");
    EXPECT_EQ(Numero15(""), "000000000000000");
    EXPECT_EQ(Numero15("000042"), "000000000000042");
    EXPECT_EQ(Numero8("ab"), "00000000");
    EXPECT_EQ(Numero8("1/2"), "00000012");
    EXPECT_EQ(Numero8("79002-000"), "79002000");
    EXPECT_EQ(Numero8("0.0-12"), "00000012");
    // More digits than the pattern: all of them, exactly.
    EXPECT_EQ(Numero8("1234567890123"), "1234567890123");
    EXPECT_EQ(Numero15("12345678901234567890"), "12345678901234567890");
}

TEST(Rotinas, AccentsBecomePlainLetters) {
    const TextCase cases[] = {
        {"São José", "Sao Jose"},
        {"Über", "Über"},
        {"'", " "},
        {"AÇÚCAR MASCAVO Nº 2", "ACUCAR MASCAVO No 2"},
        {"\"ÀÁÂÃÄÅÆ àáâãäåæª¦ ÈÉÊË èéêë ÌÍÎÏ¡ ìíîï\"", " AAAAAAA aaaaaaaaa EEEE eeee IIIII iiii "},
        {"ÐÑñ ÒÓÔÕÖØ òóôõöø°º§ ÙÚÛ ùúûµ ÝŸ ýÿ¥ ß²³ŒœŠŽžƒ", "DNn OOOOOO ooooooooo UUU uuuu YY yyy b23RSSZzf"},
        {"£¤©¬±¶¼½¾¿Þ÷þ”†‡", "                "},
        {"Üü×ð«»®´ ~`@#", "Üü×ð«»®´ ~`@#"},
        {"", ""},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(RemoveAcentos(c.input), c.expected) << c.input.toStdString();
}

TEST(Rotinas, MonthsDatesAndEdits) {
    EXPECT_EQ(NomeMes(1), "Janeiro");
    EXPECT_EQ(NomeMes(3), "Março");
    EXPECT_EQ(NomeMes(12), "Dezembro");
    const auto parts = DecodificaDataHora(kavra::DateTime::encode(2024, 2, 29, 13, 45, 7, 250));
    EXPECT_EQ(parts, (std::array<quint16, 7>{2024, 2, 29, 13, 45, 7, 250}));
    EXPECT_EQ(TrocaCaractere("1.234.567", u'.', u' '), "1 234 567");
    EXPECT_EQ(ApagaTrecho("abcdef", 2, 3), "aef");
    EXPECT_EQ(ApagaTrecho("abcdef", 5, 10), "abcd");
    EXPECT_EQ(ApagaTrecho("abc", 0, 2), "abc");
}

TEST(Rotinas, DigitoModulo) {
    // Modulus 10 from the right with 2, 1, ...: 3*2=6, 3, 5*2=10 (1+0), 1, 6*2=12 (1+2), 2
    // -> 16 -> 10-6.
    EXPECT_EQ(DigitoModulo("261533", 10), 4);
    // Modulus 11 with 2..9: 3*2+3*3+5*4+1*5+6*6+2*7 = 90, 90 mod 11 = 2 -> 11-2.
    EXPECT_EQ(DigitoModulo("261533", 11), 9);
    // Other characters are skipped without using up a weight.
    EXPECT_EQ(DigitoModulo("2.615-33", 11), 9);
    EXPECT_EQ(DigitoModulo("26x1533", 10), 4);
    // Remainder 1 by modulus 11 gives 0: 6*2 = 12.
    EXPECT_EQ(DigitoModulo("6", 11), 0);
    // Weights restart at 2 after 9: nine ones -> 2+3+...+9+2 = 46, 46 mod 11 = 2 -> 9.
    EXPECT_EQ(DigitoModulo("111111111", 11), 9);
    // The digitable line's field digits of a real boleto.
    EXPECT_EQ(DigitoModulo("341915721", 10), 3);
    EXPECT_EQ(DigitoModulo("8976666016", 10), 4);
    EXPECT_EQ(DigitoModulo("0", 11), 0);
    EXPECT_EQ(DigitoModulo("abc", 10), 0);
    EXPECT_EQ(DigitoModulo("123", 7), 0);
}

// Bills by barcode and by typed line. The valid codes' digits were checked
// against an outside computation of the modulus 10 and 11 rules.
TEST(Rotinas, BillBarcodesAndTypedLines) {
    using F = FalhaArrecadacao;
    struct Caso {
        const char *codigo;
        F falha;
        int bloco = 0;
    };
    const Caso barras[] = {
        {"85800000083124000180040478538520261112000019", F::Nenhuma},       // third digit 8: modulus 11
        {"82610000003184201230000123456789020261130000", F::Nenhuma},       // 6: modulus 10
        {"83680000009332180038007412345678901234567890", F::Nenhuma},
        {"85810000083124000180040478538520261112000019", F::DigitoGeral},
        {"82650000003184201230000123456789020261130000", F::DigitoGeral},
        {"8580000008312400018004047853852026111200001", F::Tamanho},
        {"23791166700001875400345090000001902000784510", F::NaoArrecadacao},   // a boleto's
        {"8580000008312400018004047853852026111200001X", F::NaoNumerico},
        {"", F::NaoNumerico},
    };
    for (const Caso &c : barras)
        EXPECT_EQ(ConfereCodigoArrecadacao(QString::fromLatin1(c.codigo)).falha, c.falha) << c.codigo;
    const Caso linhas[] = {
        {"858000000836124000180045047853852029611120000192", F::Nenhuma},
        {"826100000031184201230002012345678903202611300007", F::Nenhuma},
        {"858000000836124000180045047853852028611120000192", F::DigitoBloco, 3},
        // Every block's digit right, the general one wrong.
        {"858100000838124000180045047853852029611120000192", F::DigitoGeral},
        {"85800000083124000180040478538520261112000019", F::Tamanho},   // the barcode where the line goes
    };
    for (const Caso &c : linhas) {
        const ConferenciaArrecadacao r = ConfereLinhaArrecadacao(QString::fromLatin1(c.codigo));
        EXPECT_EQ(r.falha, c.falha) << c.codigo;
        EXPECT_EQ(r.bloco, c.bloco) << c.codigo;
    }
    EXPECT_EQ(ConfereLinhaArrecadacao(u"858000000836124000180045047853852029611120000192"_qs).codigoBarras,
              u"85800000083124000180040478538520261112000019"_qs);
}

TEST(Rotinas, DigitoModulo11Sete) {
    EXPECT_EQ(DigitoModulo11Sete("1"), "9");       // 0000001: sum 2 -> 11-2
    EXPECT_EQ(DigitoModulo11Sete("0"), "0");
    EXPECT_EQ(DigitoModulo11Sete("6"), "P");       // sum 12, remainder 1: a digit of 10
    EXPECT_EQ(DigitoModulo11Sete("61534"), "P");   // 0+0+36+5+20+9+8 = 78, remainder 1
    EXPECT_EQ(DigitoModulo11Sete("1234567"), "4"); // 2+14+18+20+20+18+14 = 106, mod 11 = 7
    EXPECT_THROW(DigitoModulo11Sete("12a4"), kavra::ConvertError);
    EXPECT_EQ(DigitoModulo11Sete(" 1 "), "9");     // outer blanks are padding, not digits
    EXPECT_EQ(DigitoModulo11Sete("000000112345"), DigitoModulo11Sete("0000001")); // first seven read
}

// Real boletos as their banks issued them.
const QString kItauBarcode = "34196565500002680161572189766660167451459000";
const QString kItauLine = "34191.57213 89766.660164 74514.590004 6 56550000268016";
const QString kBradescoBarcode = "23799815500000001002949060000000000300065800";
const QString kBradescoLine = "23792.94909 60000.000004 03000.658009 9 81550000000100";

TEST(Rotinas, BarcodeGeneralDigit) {
    EXPECT_EQ(DigitoCodigoBarras(kItauBarcode), 6);
    EXPECT_EQ(DigitoCodigoBarras(kBradescoBarcode), 9);
    EXPECT_EQ(DigitoCodigoBarras("  " + kItauBarcode + " "), 6);
    EXPECT_EQ(DigitoCodigoBarras(kItauBarcode + "999"), 6); // cut to 44
    EXPECT_TRUE(ValidaCodigoBarras(kItauBarcode));
    EXPECT_TRUE(ValidaCodigoBarras(kBradescoBarcode));
    QString wrong = kItauBarcode;
    wrong[4] = u'7';
    EXPECT_FALSE(ValidaCodigoBarras(wrong));
    // A sum whose remainder would give 0, 10 or 11 takes 1: all zeros sum to 0.
    EXPECT_EQ(DigitoCodigoBarras(QString(44, u'0')), 1);
    EXPECT_TRUE(ValidaCodigoBarras("00001"));   // positions beyond the text count as 0
    // A non-digit counts as 0 for the digit but is an error for the validator.
    QString letter = kItauBarcode;
    letter[20] = u'x';
    QString zero = kItauBarcode;
    zero[20] = u'0';
    EXPECT_EQ(DigitoCodigoBarras(letter), DigitoCodigoBarras(zero));
    EXPECT_THROW(ValidaCodigoBarras(letter), kavra::ConvertError);
    EXPECT_THROW(ValidaCodigoBarras(" " + kItauBarcode), kavra::ConvertError);
}

TEST(Rotinas, DigitableLineFieldDigits) {
    EXPECT_TRUE(ValidaLinhaDigitavel(SomenteNumeros(kItauLine)));
    EXPECT_TRUE(ValidaLinhaDigitavel(SomenteNumeros(kBradescoLine)));
    // Each field's digit is checked; the general digit and the value are not.
    const QString line = SomenteNumeros(kItauLine);
    for (int position : {10, 21, 32}) {
        QString bad = line;
        bad[position - 1] = QChar(u'0' + (line[position - 1].unicode() - u'0' + 1) % 10);
        EXPECT_FALSE(ValidaLinhaDigitavel(bad)) << position;
    }
    QString general = line;
    general[32] = u'0';
    EXPECT_TRUE(ValidaLinhaDigitavel(general));
    EXPECT_TRUE(ValidaLinhaDigitavel(line.left(32)));
    EXPECT_TRUE(ValidaLinhaDigitavel(""));           // all zeros
    EXPECT_THROW(ValidaLinhaDigitavel(kItauLine), kavra::ConvertError); // dots and blanks
}

TEST(Rotinas, ConvertErrorNamesTheCharacter) {
    try {
        ValidaCodigoBarras("12x");
        FAIL() << "no error";
    } catch (const kavra::ConvertError &e) {
        EXPECT_EQ(e.message(), u"'x' não é um valor inteiro válido"_qs);
    }
}

} // namespace
