#include "platform/core/Registro.h"
#include "platform/core/TaxId.h"

#include <gtest/gtest.h>

#include <vector>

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

// Every character below 0x180 and some beyond: dashes, surrogates, a
// ligature, a noncharacter.
QList<char16_t> Especiais() {
    QList<char16_t> especiais;
    for (char16_t c = 0; c < 0x180; ++c) especiais << c;
    especiais << 0x2013 << 0xD800 << 0xDFFF << 0xFB01 << 0xFFFF;
    return especiais;
}

// A record through every way of writing a field (121 positions).
void EscreveTodosOsCampos(Registro &R, const QString &Texto) {
    const auto mesmo = [](char16_t c) { return c; };
    R.A(Texto, 40).N(Texto.left(3), 5).L(Texto.mid(5, 2)).A(Texto.left(1), 1);
    R.Converte(Texto, 30, mesmo, true);
    R.Converte(Texto.mid(9), 12, mesmo);
    R.Centavos(-12.5, 8).Data(kavra::DateTime(45000)).Digitos(Texto, 6).B(3).Zeros(2).N(-42, 4);
}

// A record of a bank's file takes the rule field by field: its bytes are
// those of the same record written plainly with the rule applied to the
// whole line, whichever way a field is written and wherever a character falls.
TEST(TextoBancario, ARecordByTheRuleHasTheLineOfThePlainRecord) {
    for (const char16_t c : Especiais())
        for (const int posicao : {0, 1, 5, 7, 8, 15, 16, 31, 33}) {
            QString texto = u"az AZ 09 `{@[ ~ az AZ 09 `{@[ ~ az AZ"_qs;
            texto[posicao] = QChar(c);
            Registro simples, bancario{Registro::RegraBancaria{}};
            EscreveTodosOsCampos(simples, texto);
            EscreveTodosOsCampos(bancario, texto);
            ASSERT_EQ(bancario.tamanho(), simples.tamanho());
            QByteArray esperado(simples.tamanho(), '\0'), bytes(bancario.tamanho(), '\0');
            TextoBancarioEm(simples.texto(), esperado.data());
            bancario.BytesBancarios(bytes.data());
            ASSERT_EQ(bytes, esperado) << int(c) << " at " << posicao;
            simples.BytesBancarios(bytes.data());
            ASSERT_EQ(bytes, esperado) << int(c) << " at " << posicao;
        }
}

// Identifiers (a PIX key, a QR code, an e-mail) keep the printable ASCII the
// layout wrote, lower case included, and take the rule on anything else,
// as a plain line did once the rule had been applied over it whole and the
// identifiers' printable ASCII put back.
TEST(TextoBancario, IdentifiersKeepTheirPrintableAsciiAndTakeTheRuleElsewhere) {
    using Id = Registro::Identificador;
    // Inside one field, across several of every kind, past the record's end.
    const std::vector<std::vector<Id>> casos = {
        {{2, 5}},
        {{36, 12}, {50, 30}},
        {{1, 40}, {85, 37}},
        {{41, 200}},
    };
    for (const std::vector<Id> &ids : casos)
        for (const char16_t c : Especiais())
            for (const int posicao : {0, 1, 5, 7, 8, 15, 16, 31, 33}) {
                QString texto = u"az AZ 09 `{@[ ~ az AZ 09 `{@[ ~ az AZ"_qs;
                texto[posicao] = QChar(c);
                Registro simples, bancario{Registro::RegraBancaria{}, ids};
                EscreveTodosOsCampos(simples, texto);
                EscreveTodosOsCampos(bancario, texto);
                const QString linha = simples.texto();
                QByteArray esperado(linha.size(), '\0'), bytes(bancario.tamanho(), '\0');
                TextoBancarioEm(linha, esperado.data());
                for (const Id &id : ids) {
                    const qsizetype fim = qMin(linha.size(), qsizetype(id.inicio - 1 + id.largura));
                    for (qsizetype i = id.inicio - 1; i < fim; ++i) {
                        const char16_t c = linha[i].unicode();
                        if (c >= 0x20 && c < 0x7F) esperado[i] = char(c);
                    }
                }
                bancario.BytesBancarios(bytes.data());
                ASSERT_EQ(bytes, esperado) << int(c) << " at " << posicao << ", " << ids.size() << " identifiers";
            }
    // What the identifiers look like.
    Registro r{Registro::RegraBancaria{}, std::vector<Id>{{9, 26}}};
    r.A(u"chave:", 8).A(u"João.Çá@Açougue.com.br\t–x", 26).A(u"Fim", 4);
    QByteArray bytes(r.tamanho(), '\0');
    r.BytesBancarios(bytes.data());
    EXPECT_EQ(bytes, QByteArray("CHAVE:  JoAo.CA@ACougue.com.br  x FIM "));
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
