#include "RemessaTestSupport.h"

#include "platform/core/Exception.h"
#include "remittance/RemessaRotinas.h"
#include "remittance/U_GeraPagamentoEletronicoUnibanco.h"

#include <QFileInfo>

using kavra::ui::DialogKind;
using kavra::ui::DialogRecord;

namespace {

class RemessaUnibancoTest : public RemessaTest {
protected:
    void SetUp() override {
        RemessaTest::SetUp();
        lote = 40;
        carregaLote(QStringLiteral(KAVRA_REMITTANCE_DATA "/unibanco_lote.sql"));
    }
    bool gera() { return geraCom(GeraPagamentoEletronicoUnibanco); }
};

TEST_F(RemessaUnibancoTest, AllNineFormsMatchTheFrozenFile) {
    ASSERT_TRUE(gera());
    const QString path = pasta() + u"PG151200.REM"_qs;
    comparaComCongelado(lerBytes(path), QStringLiteral(KAVRA_REMITTANCE_GOLDEN "/unibanco.rem"));
    EXPECT_EQ(dialogs->records(),
              (QList<DialogRecord>{{DialogKind::Information, u"Informação"_qs, u"Arquivo "_qs + path + u" gerado !"_qs}}));
    EXPECT_EQ(situacao(), u"E"_qs);
    EXPECT_EQ(contador(8), 12);
    // The counters this bank's check compares.
    EXPECT_EQ(senha->QtdeRegistrosControle, 2);
    EXPECT_EQ(senha->QtdeRegistrosArquivo, 10);
    EXPECT_EQ(QtdeRegistrosDetalhe, 12);

    const QStringList l = linhas(u"PG151200.REM"_qs);
    ASSERT_EQ(l.size(), 12);
    for (const QString &line : l) EXPECT_EQ(line.size(), 320);
    const struct {
        int linha, de, ate;
        const char16_t *esperado;
    } casos[] = {
        {0, 1, 36, u"01REMESSA08CONTAS A PAGAR04561029387"},
        // 01: a two-character account digit: the account cut to 9 and the
        // digit's first character, then its second at 314.
        {1, 30, 50, u"000" u"0341" u"1530" u"000045621" u"1"},
        {1, 51, 67, u"40" u"5" u"1" u"0000000123456"},
        {1, 197, 216, u"AGENCIA ITAU UNIBANC"},
        {1, 313, 314, u"40"},
        // 02: DOC purpose 3, a payee of its own.
        {2, 95, 124, u"ANTONIO RIBEIRO LIMA          "},
        {2, 281, 296, u"01" u"00052998224725"},
        {2, 307, 314, u"00617  3"},
        // 03 to a Unibanco account: the order's digits and "77445".
        {3, 54, 54, u"0"},
        {3, 220, 247, u"000000000000451" u"14" u"77445" u"201226"},
        // 04: no account; the control number of bank, agency and ten zeros.
        {4, 33, 50, u"0409" u"1234" u"0000000000"},
        {4, 263, 280, u"204561700000050000"},
        // 05: the rate of 450.00 on 10 000.00; no clearing, no control number.
        {5, 33, 50, u"0000001000000" u"00450"},
        {5, 263, 280, u"000000000000000000"},
        // 06: contributor type 1 is written 2; the reference and a zero.
        {6, 33, 50, u"00000000010982736 "},
        {6, 68, 68, u"2"},
        {6, 137, 149, u"0000000230000"},
        {6, 240, 247, u"20261217"},
        {6, 263, 280, u"000000000110057360"},
        // 30: record type 1.
        {8, 1, 12, u"104561029387"},
        {8, 44, 68, u"0000000000000000000000730"},
        {8, 315, 320, u"000009"},
        // 31: the barcode's parts.
        {9, 125, 168, u"2379" u"7" u"1664" u"0000356000" u"0345090000001234500784510"},
        {9, 281, 300, u"00345" u"000000000078451"},
        // The transfer to the company's own account: its number after a 9,
        // in 15 digits (a payable of the batch has the number 730 too).
        {10, 33, 82, u"0237" u"2372" u"0000061534" u"40" u"5" u"1" u"0000002500000" u"900000000000730"},
        {10, 263, 280, u"118618600012807670"},
        {11, 1, 26, u"9000010" u"0000003663456" u"000012"},
        {11, 315, 320, u"000012"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(pos(l[c.linha], c.de, c.ate), QString::fromUtf16(c.esperado)) << c.linha << ':' << c.de;
}

TEST_F(RemessaUnibancoTest, OneCreditGivesThreeLines) {
    somenteItens(u"702"_qs);
    ASSERT_TRUE(gera());
    const QStringList l = linhas(u"PG151200.REM"_qs);
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(pos(l[0], 315, 320), u"000001"_qs);
    EXPECT_EQ(pos(l[1], 1, 1) + pos(l[1], 315, 320), u"2000002"_qs);
    EXPECT_EQ(pos(l[2], 1, 7), u"9000001"_qs);
    EXPECT_EQ(pos(l[2], 21, 26) + pos(l[2], 315, 320), u"000003000003"_qs);
}

TEST(UnibancoNumeroControle, ExactProductOfPayeeValueAndClearing) {
    EXPECT_EQ(TRemessaUnibanco::NumeroControle(u"034112340000000000", u"0000000010000", u"5"), u"170561700000050000"_qs);
    EXPECT_EQ(TRemessaUnibanco::NumeroControle(u"000000000000000000", u"0000000123456", u"0"), u"000000000000000000"_qs);
    EXPECT_EQ(TRemessaUnibanco::NumeroControle(u"000000000000000000", u"0000000123456", u"7"), u"000000000000864192"_qs);
    // 5 x 10^17 x 3 has 19 digits: the low-order 18 are kept.
    EXPECT_EQ(TRemessaUnibanco::NumeroControle(u"500000000000000000", u"0000000000001", u"3"), u"500000000000000003"_qs);
    EXPECT_THROW(TRemessaUnibanco::NumeroControle(u"03411234000000000X", u"0000000010000", u"5"), kavra::Exception);
    EXPECT_THROW(TRemessaUnibanco::NumeroControle(u"034112340000000000", u"0000000010000", u"D"), kavra::Exception);
}

TEST_F(RemessaUnibancoTest, RulesOfTheFormsOfPayment) {
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_FORNECEDOR = 341, CODIGO_COMPENSACAO = '3' WHERE ID_TITULO_PAGAR_MODALIDADE = 8202"_qs);
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR SET NUMERO_TITULO_BANCO = '.' WHERE SEQUENCIAL_TITULO_PAGAR = 6203"_qs);
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET CAMPO_LIVRE = '5045612345678900000441772' WHERE ID_TITULO_PAGAR_MODALIDADE = 8230"_qs);
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET FATOR_VENCIMENTO = ' ', VALOR_DOCUMENTO = NULL WHERE ID_TITULO_PAGAR_MODALIDADE = 8231"_qs);
    EXPECT_FALSE(gera());
    QStringList obtidas = observacoes();
    obtidas.sort();
    QStringList esperadas{
        u"Para esta modalidade Crédito em Conta Corrente do Unibanco o banco do favorecido deve ser 409-Unibanco!"_qs,
        u"Para esta modalidade Crédito em Conta Corrente do Unibanco deve ser informado no campo \"Câmaras de Compensação\" a opção DOC ou TED!"_qs,
        u"É necessário informar o N° da OC no campo \"N° titulo banco\" no cadastro de titulos à pagar!"_qs,
        u"Este boleto deve ser pago com a modalidade \"OCT / Cobrança Especial\" pois é uma cobrança sem registro!"_qs,
        u"É necessário informar o \"Fator de Vencimento\" na modalidade de pagamento!"_qs,
        u"É necessário informar o \"Valor Documento\" na modalidade de pagamento!"_qs,
        // Without its factor and value the barcode the bank puts together fails its digit.
        u"Dígito verificador do código de barras 23797000000000000000345090000001234500784510 não confere!"_qs,
    };
    esperadas.sort();
    EXPECT_EQ(obtidas, esperadas);
    EXPECT_EQ(dialogs->records().last().text, u"Envio do arquivo cancelado !"_qs);
    EXPECT_TRUE(QDir(pasta()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(RemessaUnibancoTest, EmptyBatchEndsWithoutAWord) {
    somenteItens(u"0"_qs);
    EXPECT_TRUE(gera());
    EXPECT_TRUE(dialogs->records().isEmpty());
    EXPECT_TRUE(QDir(pasta()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(situacao(), u"A"_qs);
}

// A form-05 item without accumulated revenue stops the writing: the check
// reports the incomplete file, the batch stays unsent and the failure goes on.
TEST_F(RemessaUnibancoTest, FailedFieldIsCheckedAndReported) {
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET VALOR_RECEITA_BRUTA_ACUMULADA = 0 WHERE ID_TITULO_PAGAR_MODALIDADE = 8205"_qs);
    EXPECT_THROW(gera(), kavra::Exception);
    ASSERT_FALSE(dialogs->records().isEmpty());
    EXPECT_EQ(dialogs->records().first().text,
              u"Problemas com o registro Trailler(linha 5)! Tente gerá-lo novamente!"_qs);
    EXPECT_EQ(situacao(), u"A"_qs);
    EXPECT_TRUE(nomeArquivo().isNull());
    EXPECT_EQ(contador(8), 11);
    EXPECT_TRUE(QDir(pasta()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
