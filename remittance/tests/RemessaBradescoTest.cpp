/*
 * Exercises the Bradesco remittance from a loaded batch to the 500-character lines on disk. Each
 * fixture test loads batch 20, may alter rows through SQL, runs the generator and then inspects
 * the file, the dialogs, the rejection log and the batch's own row. The successful runs check
 * field positions, record numbers and totals; the refused ones check that situation and account
 * counter stay as they were. A parameterised suite feeds one broken row at a time through the same
 * path, and a plain test covers the formatting of title numbers.
 */
#include "RemessaTestSupport.h"

#include "platform/core/Exception.h"
#include "remittance/RemessaRotinas.h"
#include "remittance/U_GeraPagamentoEletronicoBradesco.h"

#include <QFileInfo>
#include <QSet>

using kavra::ui::DialogKind;
using kavra::ui::DialogRecord;

namespace {

class RemessaBradescoTest : public RemessaTest {
protected:
    void SetUp() override {
        RemessaTest::SetUp();
        // Items added by a test must carry this same number in SEQUENCIAL_PAGAMENTO to belong to
        // the batch being sent.
        lote = 20;
        carregaLote(QStringLiteral(KAVRA_REMITTANCE_DATA "/bradesco_pagfor_lote.sql"));
    }
    // False means the batch was refused before a file was produced, as with rejected items or no
    // items. True does not promise a sent batch: a file that fails the final check still returns
    // true, so tests also look at the situation and the dialogs.
    bool gera() { return geraCom(GeraPagamentoEletronicoBradesco); }
};

TEST_F(RemessaBradescoTest, FixtureBatchMatchesTheFrozenFile) {
    ASSERT_TRUE(gera());
    const QString path = pasta() + u"PG151200.REM"_qs;
    ASSERT_TRUE(QFileInfo::exists(path));
    comparaComCongelado(lerBytes(path), QStringLiteral(KAVRA_REMITTANCE_GOLDEN "/bradesco_pagfor.rem"));

    EXPECT_EQ(dialogs->records(),
              (QList<DialogRecord>{{DialogKind::Information, u"Informação"_qs, u"Arquivo "_qs + path + u" gerado !"_qs}}));
    EXPECT_EQ(situacao(), u"E"_qs);
    EXPECT_EQ(nomeArquivo().toString(), u"PG151200"_qs);
    // The counter of account 2 starts at 7 and moves by one for a recorded file, while account 1
    // keeps its 4.
    EXPECT_EQ(contador(2), 8);   // the batch's account only
    EXPECT_EQ(contador(1), 4);
    // Detail records leave out the header and trailer, so the twelve lines of the file count as
    // ten here.
    EXPECT_EQ(QtdeRegistrosDetalhe, 10);
    EXPECT_NEAR(senha->ValorTotalGerado, 60877.40, 0.001);
    EXPECT_NEAR(senha->ValorTotalPagamento, 60877.40, 0.001);
}

// The fields where the forms of payment differ, item by item.
TEST_F(RemessaBradescoTest, FieldsOfEachFormOfPayment) {
    ASSERT_TRUE(gera());
    const QStringList l = linhas(u"PG151200.REM"_qs);
    ASSERT_EQ(l.size(), 12);
    for (const QString &line : l) EXPECT_EQ(line.size(), 500) << line.toStdString();
    // Header: company id, CNPJ, batch number, today and now.
    EXPECT_EQ(pos(l[0], 1, 25), u"0" u"00418273" u"2" u"047385216000186"_qs);
    EXPECT_EQ(pos(l[0], 66, 92), u"20" u"1" u"00052" u"00000" u"20261215" u"143005"_qs);
    EXPECT_EQ(pos(l[0], 495, 500), u"000001"_qs);

    // linha indexes the lines of the file, with 0 as the header; de and ate are positions counted
    // from 1, both included. The expected text is split into one literal per field and joined by
    // the compiler, so its length must be ate - de + 1: positions 2 to 17 take 1 + 15 = 16
    // characters.
    struct Caso {
        int linha, de, ate;
        const char16_t *esperado;
    };
    // Amounts are in cents, padded with zeros. The first item pays 1497.00, so its document value
    // is 1497.00 - 2.00 + 5.00 = 1500.00: 150000 at 195, 149700 at 205, the deduction of 500 at
    // 220 and zeros for the charge at 235.
    const Caso casos[] = {
        // 01, late with a fine and a rebate: the deduction is written, the
        // charge is not; the document value is paid - 2.00 + 5.00.
        {1, 2, 17, u"2" u"012873495000142"},
        {1, 96, 119, u"237" u"01784" u"0" u"0000000204518" u"6 "},
        {1, 182, 189, u"20261216"},
        {1, 195, 204, u"0000150000"},
        {1, 205, 219, u"000000000149700"},
        {1, 220, 234, u"000000000000500"},
        {1, 235, 249, u"000000000000000"},
        {1, 250, 261, u"01" u"0000012345"},
        {1, 479, 479, u"1"},
        // 02 for a person from payroll: CPF as nine digits, four zeros, two.
        {2, 2, 17, u"1" u"183746295000009"},
        {2, 96, 119, u"237" u"01784" u"0" u"0000000000000" u"  "},
        {2, 250, 261, u"04" u"0000000000"},
        {2, 374, 413, u"PAGAR AO TITULAR NA AGENCIA DE AQUIDAUAN"},
        {2, 473, 477, u"00298"},
        // 03 to a payee of its own: no address, no postal code; a fixed
        // discount until its date.
        {3, 2, 17, u"2" u"009281735000105"},
        {3, 18, 95, u"COOPERATIVA AGROINDUSTRIAL VAL" u"                                        " u"00000000"},
        {3, 96, 119, u"341" u"00345" u" " u"0000000078451" u"3 "},
        {3, 182, 189, u"20261220"},
        {3, 195, 204, u"0000420000"},
        {3, 374, 384, u"C" u"000000" u"01" u"01"},
        // 30 of another bank: tracking code, "5", barcode data.
        {7, 120, 135, u"DDA2026121800417"},
        {7, 289, 289, u"5"},
        {7, 374, 413, u"9012345670000012345601020" u"2" u"9" u"S " u"0000" u"       "},
        // 31 of Bradesco: agency, account, wallet, our number, barcode data.
        {8, 96, 119, u"237" u"00345" u"1" u"0000000078451" u"0 "},
        {8, 136, 150, u"009" u"000000012345"},
        {8, 191, 204, u"1662" u"0000356000"},
        {8, 374, 400, u"0345090000001234500784510" u"6" u"9"},
        // 31 of another bank: no account, no wallet.
        {9, 96, 119, u"341" u"00000" u" " u"0000000000000" u"  "},
        {9, 136, 150, u"000" u"000000000000"},
        // The transfer: no document value, "01", no title number.
        {10, 120, 135, u"T401            "},
        {10, 195, 204, u"0000000000"},
        {10, 250, 261, u"01" u"0000000000"},
    };
    // All rows share one assertion, so the line and first position are printed to tell which row
    // failed.
    for (const Caso &c : casos)
        EXPECT_EQ(pos(l[c.linha], c.de, c.ate), QString::fromUtf16(c.esperado)) << c.linha << ':' << c.de;
    // Record numbers run on from the header's 1.
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(pos(l[i], 495, 500).toInt(), i + 1);
}

// A batch whose records outgrow what step 2 keeps in memory: they wait in
// the temporary file, and come out whole, once each and numbered in order.
TEST_F(RemessaBradescoTest, ABatchLargerThanTheKeptBlockIsWrittenWhole) {
    const int mais = 300;   // 310 records of 502 bytes: more than two blocks of 64 KB
    // The added items share title 6001 and modality 8001 and differ in number, 1000 to 1299, and
    // in value, 10.00 to 12.99. Their number is what tells their records apart in the file.
    for (int i = 0; i < mais; ++i)
        connection->execute(u"INSERT INTO KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO (SEQUENCIAL_ITEM_PAGAMENTO, "
                            u"SEQUENCIAL_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, ID_TITULO_PAGAR_MODALIDADE, VALOR_BRUTO, "
                            u"DATA_PAGAMENTO) VALUES (:S, 20, 6001, 8001, :V, TO_DATE('18/12/2026','DD/MM/YYYY'))"_qs,
                            {{u"S"_qs, 1000 + i}, {u"V"_qs, 10 + i * 0.01}});
    ASSERT_TRUE(gera());
    EXPECT_EQ(ErroArquivoRemessa, 0);
    const QStringList l = linhas(u"PG151200.REM"_qs);
    ASSERT_EQ(l.size(), 10 + mais + 2);
    // A set drops repeats, so with the line count already fixed at 312, a record written twice in
    // place of another would leave fewer than 310 keys. The header and trailer are skipped because
    // they are not payments.
    QSet<QString> chaves;
    for (int i = 0; i < l.size(); ++i) {
        EXPECT_EQ(l[i].size(), 500) << i;
        EXPECT_EQ(pos(l[i], 495, 500).toInt(), i + 1) << i;
        if (i > 0 && i < l.size() - 1) chaves.insert(pos(l[i], 120, 135).trimmed());
    }
    EXPECT_EQ(chaves.size(), 10 + mais);
    for (int i = 0; i < mais; ++i) EXPECT_TRUE(chaves.contains(u"D"_qs + QString::number(1000 + i))) << i;
}

TEST_F(RemessaBradescoTest, ThreeItemsGiveFiveRecords) {
    somenteItens(u"301, 302, 305"_qs);
    ASSERT_TRUE(gera());
    const QStringList l = linhas(u"PG151200.REM"_qs);
    ASSERT_EQ(l.size(), 5);
    // The trailer opens with 9, then six digits for the record count, header and trailer included,
    // then seventeen for the total in cents: 000005 records and 324700, which is 3247.00.
    EXPECT_EQ(pos(l[4], 1, 24), u"900000500000000000324700"_qs);
    EXPECT_EQ(pos(l[4], 495, 500), u"000005"_qs);
}

// One broken row and what it must log. nome becomes part of the test's name, so it has to be
// unique and made of letters and digits; sql runs after the good batch is loaded.
struct Rejeicao {
    const char *nome;
    const char16_t *sql;
    QStringList mensagens;
};

class RemessaBradescoRejeicaoTest : public RemessaBradescoTest, public ::testing::WithParamInterface<Rejeicao> {};

// Each rule of the layout logs its message; the batch is cancelled, no file
// is written and the batch stays as it was.
TEST_P(RemessaBradescoRejeicaoTest, IsLoggedAndCancels) {
    exec(QString::fromUtf16(GetParam().sql));
    EXPECT_FALSE(gera());
    // Both lists are sorted, so the order of the log does not matter, but a missing, extra or
    // repeated message still fails.
    QStringList esperadas = GetParam().mensagens;
    esperadas.sort();
    QStringList obtidas = observacoes();
    obtidas.sort();
    EXPECT_EQ(obtidas, esperadas);
    EXPECT_EQ(dialogs->records().last().text, u"Envio do arquivo cancelado !"_qs);
    // Hidden files are listed too, so a temporary file left behind under a hidden name would also
    // fail the test.
    EXPECT_TRUE(QDir(pasta()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(situacao(), u"A"_qs);
}

// This has to be a macro: adjacent string literals are joined at compile time, which a constant
// variable would not allow.
#define MODALIDADE u"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET "
// A single broken row can break two rules, and then both messages are expected. For 8032 the
// missing check digit leaves a blank after 3419, so the code has 44 characters but 43 digits, and
// the missing due-date factor is reported on its own.
INSTANTIATE_TEST_SUITE_P(
    Regras, RemessaBradescoRejeicaoTest,
    ::testing::Values(
        Rejeicao{"TitleNumberNotNumeric",
                 u"UPDATE KAVRA_FIN.TITULO_PAGAR SET NUMERO_TITULO = 'NF12' WHERE SEQUENCIAL_TITULO_PAGAR = 6001",
                 {u"Para a modalidade de pagamento 01 e tipo de documento 01 ou 03, este número de título não é válido!"_qs}},
        Rejeicao{"CreditWithoutAccountDigit", MODALIDADE u"DIGITO_CONTA_CORRENTE = ' ' WHERE ID_TITULO_PAGAR_MODALIDADE = 8005",
                 {u"Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!"_qs}},
        Rejeicao{"ChequeWithoutAgency", MODALIDADE u"CODIGO_AGENCIA_FORNECEDOR = NULL WHERE ID_TITULO_PAGAR_MODALIDADE = 8002",
                 {u"Verifique a Agencia e dígito da Agência!"_qs}},
        Rejeicao{"TedWithoutBankOrAccount",
                 MODALIDADE u"CODIGO_BANCO_FORNECEDOR = NULL, CONTA_CORRENTE = NULL WHERE ID_TITULO_PAGAR_MODALIDADE = 8007",
                 {u"Crédito em conta sem banco, conta do favorecido!"_qs}},
        Rejeicao{"BradescoBoletoWithoutWalletAndShortOurNumber",
                 MODALIDADE u"CARTEIRA = NULL, NOSSO_NUMERO = '123' WHERE ID_TITULO_PAGAR_MODALIDADE = 8031",
                 {u"A leitura do código de barras ou o preenchimento da linha digitável não ficou correto!"_qs,
                  u"O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 31!"_qs}},
        Rejeicao{"BoletoWithoutBarcodeData",
                 MODALIDADE u"DIGITO_CODIGO_BARRA = NULL, FATOR_VENCIMENTO = NULL WHERE ID_TITULO_PAGAR_MODALIDADE = 8032",
                 {u"Código de barras do boleto 3419 000000000780401090012345671234567890123 não tem 44 dígitos!"_qs,
                  u"O campo \"Fator Vencimento\" não pode ser zero, para títulos com modalidade pagamento 31!"_qs}},
        Rejeicao{"FormOutsideTheLayout", MODALIDADE u"MODALIDADE_PAGAMENTO = '41' WHERE ID_TITULO_PAGAR_MODALIDADE = 8005",
                 {u"Modalidade de pagamento 41 não é aceita no arquivo de remessa deste banco!"_qs}},
        Rejeicao{"TransferWithoutForm", u"UPDATE KAVRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA SET MODALIDADE_PAGAMENTO = NULL",
                 {u"Modalidade de pagamento inválida ou não preenchida!"_qs}}),
    [](const ::testing::TestParamInfo<Rejeicao> &info) { return std::string(info.param.nome); });
#undef MODALIDADE

TEST_F(RemessaBradescoTest, EmptyBatchIsRefused) {
    // No item has the number 0, so this removes them all.
    somenteItens(u"0"_qs);
    EXPECT_FALSE(gera());
    EXPECT_EQ(dialogs->records(),
              (QList<DialogRecord>{{DialogKind::Information, u"Informação"_qs,
                                    u"O lote de pagamento não tem itens: nenhum arquivo foi gerado."_qs}}));
    EXPECT_TRUE(QDir(pasta()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(situacao(), u"A"_qs);
    EXPECT_EQ(contador(2), 7);
}

// A company id longer than its field makes the header 501 characters: the
// check rejects the file and nothing is recorded.
TEST_F(RemessaBradescoTest, FileTheCheckRejectsIsNotRecorded) {
    somenteItens(u"301"_qs);
    // The id has nine digits for a field of eight and is not cut, which pushes the rest of the
    // header one position to the right.
    exec(u"UPDATE KAVRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO SET IDENTIFICACAO_EMPRESA = '123456789' WHERE SEQUENCIAL_CONTA_CORRENTE = 2"_qs);
    ASSERT_TRUE(gera());
    ASSERT_FALSE(dialogs->records().isEmpty());
    // The check runs on the written file, so its complaint arrives as a dialog and not in the
    // rejection log.
    EXPECT_EQ(dialogs->records().first().text,
              u"Arquivo com erro na linha 1 (Tamanho inválido).\rTente gerá-lo novamente!"_qs);
    for (const auto &r : dialogs->records()) EXPECT_FALSE(r.text.contains(u"gerado !"_qs));
    EXPECT_EQ(situacao(), u"A"_qs);
    EXPECT_TRUE(nomeArquivo().isNull());
    EXPECT_EQ(contador(2), 7);
    EXPECT_TRUE(QDir(pasta()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Only the first dash and the first slash are removed: 1-2-3/4/5 loses one of each and becomes
// 12-34/5. The result is also limited to ten characters, keeping the left part, so 123456789012
// becomes 1234567890.
TEST(NumeroTituloBanco, DropsTheFirstDashAndSlash) {
    EXPECT_EQ(TRemessaBradesco::NumeroTituloBanco(u"123-4/5"_qs), u"12345"_qs);
    EXPECT_EQ(TRemessaBradesco::NumeroTituloBanco(u"1-2-3/4/5"_qs), u"12-34/5"_qs);
    EXPECT_EQ(TRemessaBradesco::NumeroTituloBanco(u"123456789012"_qs), u"1234567890"_qs);
}

} // namespace
