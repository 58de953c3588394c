#include "platform/core/Registro.h"
#include "platform/core/TaxId.h"

#include <gtest/gtest.h>

namespace {

TEST(TextoBancario, UpperCasePlainLettersOrBlanks) {
    struct Caso {
        QString de, para;
    };
    const Caso casos[] = {
        {u"Müller & Filhos – São João"_qs, u"MULLER & FILHOS   SAO JOAO"_qs},   // Ü, en dash, accents
        {u"Rua 7 de Setembro, nº 12, 3ª sala"_qs, u"RUA 7 DE SETEMBRO, NO 12, 3A SALA"_qs},
        {u"CAFÉ—AÇÚCAR"_qs, u"CAFE ACUCAR"_qs},                                  // em dash
        {u"linha\r\nquebrada\tcom\x01" u"controle"_qs, u"LINHA  QUEBRADA COM CONTROLE"_qs},
        {u"Straße Øster Æble"_qs, u"STRASE OSTER ABLE"_qs},
        {u"€ 12,50 ¢ ±"_qs, u"  12,50    "_qs},
        {u"00123 ABC"_qs, u"00123 ABC"_qs},                                        // already as a bank reads it
    };
    for (const Caso &c : casos) {
        const QString saida = TextoBancario(c.de);
        EXPECT_EQ(saida, c.para) << c.de.toStdString();
        EXPECT_EQ(saida.size(), c.de.size());   // positions never move
    }
}

// Long texts go through in blocks: every character, wherever it falls in a
// block, comes out as the one-character rule gives it, as text and as bytes.
TEST(TextoBancario, BlocksFollowTheRuleOfEachCharacter) {
    QList<char16_t> especiais;
    for (char16_t c = 0; c < 0x180; ++c) especiais << c;
    especiais << 0x2013 << 0xD800 << 0xDFFF << 0xFB01 << 0xFFFF;
    for (const char16_t c : especiais)
        for (const int posicao : {0, 7, 8, 15, 16, 31, 33}) {
            QString texto = u"az AZ 09 `{@[ ~ az AZ 09 `{@[ ~ az AZ"_qs;
            texto[posicao] = QChar(c);
            QString esperado(texto.size(), Qt::Uninitialized);
            for (qsizetype i = 0; i < texto.size(); ++i) esperado[i] = QChar(CaractereBancario(texto[i].unicode()));
            ASSERT_EQ(TextoBancario(texto), esperado) << int(c) << " at " << posicao;
            QByteArray bytes(texto.size(), '\0');
            TextoBancarioEm(texto, bytes.data());
            ASSERT_EQ(QString::fromLatin1(bytes), esperado) << int(c) << " at " << posicao;
        }
}

TEST(TaxId, ANumberIsValidOnlyWhenItIsThere) {
    EXPECT_TRUE(kavra::taxid::cpfValido(u"111.444.777-35"));
    EXPECT_TRUE(kavra::taxid::cnpjValido(u"11.222.333/0001-81"));
    for (const char16_t *cpf : {u"", u"   ", u"000.000.000-00", u"222.222.222-22", u"111.444.777-36", u"11.222.333/0001-81"})
        EXPECT_FALSE(kavra::taxid::cpfValido(cpf)) << QString::fromUtf16(cpf).toStdString();
    for (const char16_t *cnpj : {u"", u"00.000.000/0000-00", u"11111111111111", u"11.222.333/0001-82", u"111.444.777-35"})
        EXPECT_FALSE(kavra::taxid::cnpjValido(cnpj)) << QString::fromUtf16(cnpj).toStdString();
}

} // namespace
