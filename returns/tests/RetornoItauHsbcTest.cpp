/*
 * Checks that the Itaú and HSBC return readers take each field from the right columns and draw the
 * right conclusions from the codes. Helpers write the banks' own records column by column, and the
 * fixture seeds payments with keys 20 to 35. The tests close the records into a file, run a job on
 * the shared screen and compare rows, file kind, caption and button, or the message of a refusal.
 * Itaú's file kind comes from the codes of all its records; HSBC's comes from column 181 of the
 * file header and changes which codes are accepted.
 */
#include "Cnab240Fixtures.h"

#include "platform/core/tests/ArquivosDanificados.h"
#include "returns/U_ProcessarRetornoHSBC.h"
#include "returns/U_ProcessarRetornoItau.h"

#include <QLabel>

using namespace cnab;

namespace {

// Itaú's own segments O and N (A and J stand as in every CNAB 240 file).
Registro oItau(const QString &barras, const QString &nome, const QString &chave, const QString &vencimento,
               const QString &pagamento, qint64 valor, const QString &codigos) {
    // The barcode fills the 44 columns from 18 to 61. Amount and payment date stand side by side,
    // at 122 and 137, while the due date comes earlier, at 96.
    return detalhe(341, 1, 'O', codigos).txt(18, 61, barras).txt(66, 95, nome).txt(96, 103, vencimento)
        .num(122, 136, valor).txt(137, 144, pagamento).txt(175, 194, chave).soma(valor);
}
// The single date at column 100 serves twice: the reader shows it as due date and as payment date.
// Document and paid amount are separate fields, and soma is given the paid one.
Registro nItau(const QString &chave, const QString &nome, qint64 documento, qint64 pago, const QString &data,
               const QString &codigos) {
    // A GPS where the remittance writes it: fourteen-digit amounts, the date after the paid one.
    return detalhe(341, 2, 'N', codigos).txt(18, 19, u"01"_qs).num(44, 57, documento).num(86, 99, pago).txt(100, 107, data)
        .txt(166, 195, nome).txt(196, 215, chave).soma(pago);
}
// Column 181 tells the kind of file: 0 is a payment confirmation, 1 a consistency file, and a
// blank is refused.
Registro headerHsbc(const char *tipo) { return headerArquivo(399).txt(181, 181, QLatin1String(tipo)); }
// The service in columns 10 and 11 decides what a key names: in these tests 20 leads to payments
// and 50 to transfers. The form follows in columns 12 and 13.
Registro loteHsbc(int lote, int servico, int forma) {
    return inicio(399, lote, '1').txt(9, 9, u"C"_qs).num(10, 11, servico).num(12, 13, forma);
}

// Branch 1234 and account 1234567 inside a barcode of bank 341.
const QString kBarras341 = u"34191662000035600003"_qs + u"1234"_qs + u"1234567"_qs + u"8901234567890"_qs;
// The first three digits of a barcode open CAMPO_TOTAL. For this one and for the bill of bank 237
// the name follows them; kBarras341 above gives branch and account instead, from its digits 21 to
// 24 and 25 to 31.
const QString kBarras836 = QStringLiteral("83640000001234500480041785385202611120000190");
const QString kBoleto237 = QStringLiteral("23796166200003560000345090000001234500784510");

class RetornoItauHsbcTest : public RetornoTest {
protected:
    void SetUp() override {
        RetornoTest::SetUp();
        // Key i stands for title 5000 + i and modality 7000 + i, so key 21 must give 5021 and 7021
        // in the rows. Item 28 is left out here because it is added below in another state.
        for (int i = 20; i <= 35; ++i)
            if (i != 28) item(i, 5000 + i, 7000 + i);
        item(28, 5028, 7028, "O");   // already confirmed as paid
    }
    // A credit of 421000 hundredths, shown as 4210, with both dates on 20/12/2026. In the grid the
    // branch keeps its leading zeros, 00345, while the account loses them, 784513.
    A credito(const QString &chave) {
        return A{.bancoFavorecido = 237, .agencia = QStringLiteral("00345"), .digitoAgencia = QStringLiteral("2"),
                 .conta = QStringLiteral("000000784513"), .digitoConta = QStringLiteral("3"),
                 .nome = QStringLiteral("TRANSPORTADORA ROTA SUL LTDA"), .chave = chave,
                 .agendada = QStringLiteral("20122026"), .valor = 421000, .efetiva = QStringLiteral("20122026")};
    }
};

// The expected rows give their values in this order, split by bars, so a column added here has to
// be added to each of them.
const QStringList kColunasItau{u"ID"_qs,          u"SITUACAO"_qs,        u"FORMA_PAGAMENTO"_qs, u"CAMPO_TOTAL"_qs,
                               u"NUMERO_PAGAMENTO"_qs, u"VALOR_DOCUMENTO"_qs, u"VALOR_PAGAMENTO"_qs, u"DATA_VENCIMENTO"_qs,
                               u"DATA_PAGAMENTO"_qs, u"IR1"_qs, u"IR2"_qs, u"IR3"_qs, u"NUMERO_TITULO"_qs,
                               u"ID_TITULO_PAGAR_MODALIDADE"_qs, u"AGENDAMENTO"_qs, u"CODIGO_BANCO"_qs};

// One file mixes segments A, J, J-52, O and N. The amounts differ from segment to segment, so a
// value read at another segment's columns shows up as a wrong number.
TEST_F(RetornoItauHsbcTest, ItauReadsEverySegmentAtItsOwnPositions) {
    // Stands in lote 0, ahead of the first lote header, so its row has no payment form. The
    // amounts 1000 and 990 keep the document value, 10, apart from the paid one, 9,9. Key 0020
    // finds item 20 but is shown as written.
    A antesDoLote{.bancoFavorecido = 1, .agencia = QStringLiteral("00765"), .digitoAgencia = QStringLiteral("4"),
                  .conta = QStringLiteral("000000012034"), .digitoConta = QStringLiteral("5"),
                  .nome = QStringLiteral("AGROPECUARIA SANTA LUZIA LTDA"), .chave = QStringLiteral("0020"), .valor = 1000,
                  .valorEfetivo = 990};
    Barras boleto{.codigo = kBoleto237, .nome = QStringLiteral("QUIMICA INDUSTRIAL CERRADO"), .chave = QStringLiteral("22"),
                  .vencimento = QStringLiteral("16122026"), .valorTitulo = 356000, .valorPago = 358590};
    // IDs count unmatched records too: the credits keyed 99 and 28 use up 7 and 8 without leaving
    // a row, so key 26 is number 9. Codes are split in pairs, BDAE00 giving IR1 to IR3. The record
    // of key 24 has code 00 but zeros as its payment date, and its situation stays empty.
    arquivo(fechado({headerArquivo(341),
             segmentoA(341, 0, antesDoLote, u"00"_qs),
             headerLote(341, 1, 41),
             segmentoA(341, 1, credito(u"21"_qs), u"BD"_qs),
             segmentoJ(341, 1, boleto, u"AE"_qs),
             segmentoJ52(341, 1, u"0"_qs),   // a complement, whatever position 15 holds
             oItau(kBarras341, u"CONCESSIONARIA ITAU"_qs, u"23"_qs, u"15122026"_qs, u"18122026"_qs, 12345, u"BDAE00"_qs),
             oItau(kBarras836, u"ENERGIA MS"_qs, u"24"_qs, u"15122026"_qs, u"00000000"_qs, 5500, u"00"_qs),
             trailerLote(341, 1),
             headerLote(341, 2, 22),
             nItau(u"25"_qs, u"FRIGORIFICO SAO JOAO"_qs, 150000, 1234, u"18122026"_qs, u"00"_qs),
             segmentoA(341, 2, credito(u"99"_qs), u"00"_qs),
             segmentoA(341, 2, credito(u"28"_qs), u"00"_qs),
             segmentoA(341, 2, credito(u"26"_qs), u"BD"_qs),
             trailerLote(341, 2),
             trailerArquivo(341)}));
    tela->Label8->setText(u"antes"_qs);
    ProcessarRetornoItau(&variavel);
    EXPECT_EQ(grade(kColunasItau),
              (QStringList{
                  "1|OK||1/00765-4/12034-5|0020|10|9,9|18/12/2026|18/12/2026|00|||5020|7020||341",
                  "2|OK|41|237/00345-2/784513-3|21|4210|4210|20/12/2026|20/12/2026|BD|||5021|7021||341",
                  "3|REJEITADO|41|237/QUIMICA INDUSTRIAL CERRADO|22|3560|3585,9|16/12/2026||AE|||5022|7022||341",
                  // the J-52 complement is no record
                  "4|OK|41|341/1234-/1234567-|23|123,45|123,45|15/12/2026|18/12/2026|BD|AE|00|5023|7023||341",
                  "5||41|836/ENERGIA MS|24|55|55|15/12/2026||00|||5024|7024||341",
                  "6|OK|22|341/-/-|25|1500|12,34|18/12/2026|18/12/2026|00|||5025|7025||341",
                  // 7: no item 99; 8: item 28 already confirmed
                  "9|OK|22|237/00345-2/784513-3|26|4210|4210|20/12/2026|20/12/2026|BD|||5026|7026||341",
              }));
    // A "00" anywhere makes the whole file a payment confirmation, whatever
    // the last record carried.
    EXPECT_EQ(tela->TipoArquivoRetorno, 0);
    EXPECT_EQ(tela->Label8->text(), u"Confirmação de Pagamentos");
    EXPECT_TRUE(tela->b_processa->isEnabled());
    // The enabled button tells the clerk where the rows are applied.
    dialogs->takeRecords();
    // The list of dialogs has just been emptied, so the one counted below is the one this click
    // opens.
    tela->b_processa->click();
    ASSERT_EQ(dialogs->records().size(), 1);
    EXPECT_EQ(dialogs->records().first().text, TF_Processar_Retorno::MensagemProcessamento());
}

// One 00 among the codes makes the file a payment confirmation, kind 0; otherwise it is kind 1. In
// a scheduling file the button is enabled only by a rejection, here the code AEBZ. A file without
// records is also kind 1 but leaves the caption as it was.
TEST_F(RetornoItauHsbcTest, ItauTellsTheFileKindFromTheCodesOfAllItsRecords) {
    const struct {
        const char *caso;
        QStringList codigos;   // of the records keyed 20, 21, ...
        int tipo;
        const char *legenda;
        bool processa;
    } casos[] = {
        {"schedulings only", {u"BD"_qs, u"BD"_qs}, 1, "Confirmação de Agendamento", false},
        {"a scheduling rejected", {u"BD"_qs, u"AEBZ"_qs}, 1, "Confirmação de Agendamento", true},
        {"a payment among schedulings", {u"00"_qs, u"BD"_qs}, 0, "Confirmação de Pagamentos", true},
        {"a file without records", {}, 1, "antes", false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        QList<Registro> registros{headerArquivo(341)};
        if (!c.codigos.isEmpty()) registros << headerLote(341, 1, 41);
        // The code at index i goes to key 20 + i. These keys all have an item waiting, so the
        // number of rows must equal the number of codes.
        for (int i = 0; i < c.codigos.size(); ++i) registros << segmentoA(341, 1, credito(QString::number(20 + i)), c.codigos[i]);
        arquivo(fechado(registros));
        tela->Label8->setText(u"antes"_qs);
        tela->TipoArquivoRetorno = 0;
        // Starts as the opposite of what is expected, so a job that leaves the button alone fails
        // the case.
        tela->b_processa->setEnabled(!c.processa);
        ProcessarRetornoItau(&variavel);
        EXPECT_EQ(tela->TipoArquivoRetorno, c.tipo);
        EXPECT_EQ(tela->Label8->text(), QString::fromUtf8(c.legenda));
        EXPECT_EQ(tela->b_processa->isEnabled(), c.processa);
        EXPECT_EQ(tela->Q_Retorno->recordCount(), c.codigos.size());
    }
}

// TIPO is D for a payment and T for a transfer; TIPO_DOCUMENTO shows the service of the lote. The
// order must match the expected rows.
const QStringList kColunasHsbc{u"ID"_qs,           u"SITUACAO"_qs,        u"TIPO"_qs,    u"TIPO_DOCUMENTO"_qs,
                               u"FORMA_PAGAMENTO"_qs, u"CAMPO_TOTAL"_qs, u"NUMERO_PAGAMENTO"_qs, u"VALOR_DOCUMENTO"_qs,
                               u"VALOR_PAGAMENTO"_qs, u"DATA_PAGAMENTO"_qs, u"IR1"_qs, u"IR2"_qs, u"NUMERO_TITULO"_qs,
                               u"ID_TITULO_PAGAR_MODALIDADE"_qs, u"CODIGO_BANCO"_qs};

// The lote decides where a key is looked up. In lote 2, of service 50, key 40 means transfer 40,
// whose number takes the place of the title. Transfer 41 has the state O, so its record leaves no
// row.
TEST_F(RetornoItauHsbcTest, HsbcMatchesPaymentsAndTransfersByTheirLote) {
    transferencia(40);
    transferencia(41, "O");
    // Only agendada is set to 17/12/2026, so that day in DATA_PAGAMENTO tells which field the HSBC
    // reader takes it from. The branch digit 7 does not appear in CAMPO_TOTAL: 399/01234-/12345-6.
    A conta{.bancoFavorecido = 399, .agencia = QStringLiteral("01234"), .digitoAgencia = QStringLiteral("7"),
            .conta = QStringLiteral("000000012345"), .digitoConta = QStringLiteral("6"),
            .nome = QStringLiteral("CURTUME VALE VERDE"), .chave = QStringLiteral("30"), .agendada = QStringLiteral("17122026"),
            .valor = 1234567};
    // The copies differ only in their key, so other differences between their rows come from the
    // code or the lote.
    A pago = conta, recusado = conta, transferido = conta, jaConfirmado = conta;
    pago.chave = u"0031"_qs;
    recusado.chave = u"32"_qs;
    transferido.chave = u"40"_qs;
    jaConfirmado.chave = u"41"_qs;
    Barras boleto{.codigo = kBoleto237, .nome = QStringLiteral("QUIMICA"), .chave = QStringLiteral("33"),
                  .valorTitulo = 356000, .valorPago = 358590};
    // The credit in lote 0 has no service to go by and is matched as a payment, D. The rejected
    // record, with BD, shows no payment date, while the accepted ones do.
    arquivo(fechado({headerHsbc("0"),
             segmentoA(399, 0, conta, u"00"_qs),   // in a lote of no service or form
             loteHsbc(1, 20, 41),
             segmentoA(399, 1, pago, u"00AE"_qs),   // IR2 is not read
             segmentoA(399, 1, recusado, u"BD"_qs),
             segmentoJ(399, 1, boleto, u"00"_qs),
             segmentoJ52(399, 1),
             trailerLote(399, 1),
             loteHsbc(2, 50, 1),
             segmentoA(399, 2, transferido, u"00"_qs),
             segmentoA(399, 2, jaConfirmado, u"00"_qs),
             trailerLote(399, 2),
             trailerArquivo(399)}));
    ProcessarRetornoHSBC(&variavel);
    EXPECT_EQ(grade(kColunasHsbc),
              (QStringList{
                  "1|OK|D|||399/01234-/12345-6|30|12345,67|12345,67|17/12/2026|00||5030|7030|399",
                  "2|OK|D|20|41|399/01234-/12345-6|0031|12345,67|12345,67|17/12/2026|00||5031|7031|399",
                  // a payment file accepts "00" only
                  "3|REJEITADO|D|20|41|399/01234-/12345-6|32|12345,67|12345,67||BD||5032|7032|399",
                  // a boleto: its title value and what it pays
                  "4|OK|D|20|41|237/QUIMICA|33|3560|3585,9|18/12/2026|00||5033|7033|399",
                  // the J-52 complement is no record; a transfer stands in
                  // for the title and pays no modality
                  "5|OK|T|50|1|399/01234-/12345-6|40|12345,67|12345,67|17/12/2026|00||40||399",
                  // 6: transfer 41 already confirmed
              }));
    EXPECT_EQ(tela->TipoArquivoRetorno, 0);
    EXPECT_EQ(tela->Label8->text(), u"Confirmação de Pagamentos");
    EXPECT_TRUE(tela->b_processa->isEnabled());
}

// Kind 1 turns the codes around: BD is accepted and dated, 00 is rejected and left without a date.
// The button follows the rejections.
TEST_F(RetornoItauHsbcTest, HsbcConsistencyFileAcceptsSchedulingsAndLeavesNothingToProcessWithoutARejection) {
    A conta{.bancoFavorecido = 399, .nome = QStringLiteral("CURTUME"), .chave = QStringLiteral("30"), .valor = 100};
    A outro = conta;
    outro.chave = u"31"_qs;
    const struct {
        QString codigo;
        const char *esperado;
        bool processa;
    } casos[] = {{u"BD"_qs, "1|OK|18/12/2026", false}, {u"00"_qs, "1|REJEITADO|", true}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.codigo.toStdString());
        arquivo(fechado({headerHsbc("1"), loteHsbc(1, 20, 41), segmentoA(399, 1, conta, c.codigo), trailerArquivo(399)}));
        ProcessarRetornoHSBC(&variavel);
        EXPECT_EQ(grade({u"ID"_qs, u"SITUACAO"_qs, u"DATA_PAGAMENTO"_qs}), QStringList{QString::fromLatin1(c.esperado)});
        EXPECT_EQ(tela->TipoArquivoRetorno, 1);
        EXPECT_EQ(tela->Label8->text(), u"Consistência de Arquivo");
        EXPECT_EQ(tela->b_processa->isEnabled(), c.processa);
    }

    // A header without its kind, or an amount without its hundredths, stops
    // the run and leaves the screen empty with nothing to process.
    tela->Label8->setText(u"antes"_qs);
    arquivo(fechado({headerHsbc(" "), loteHsbc(1, 20, 41), segmentoA(399, 1, outro, u"00"_qs)}));
    EXPECT_EQ(falha(ProcessarRetornoHSBC),
              u"Linha 1 do arquivo de retorno, campo TipoArquivoRetorno (posições 181 a 181): em branco");
    // Only the hundredths, columns 133 and 134, are blanked; the units stay in place and the
    // amount is refused all the same. The message names the whole field, 122 to 134.
    arquivo(fechado({headerHsbc("0"), loteHsbc(1, 20, 41), segmentoA(399, 1, outro, u"00"_qs).txt(133, 134, u"  "_qs)}));
    EXPECT_EQ(falha(ProcessarRetornoHSBC),
              u"Linha 3 do arquivo de retorno, campo VALOR_DOCUMENTO (posições 122 a 134): valor em branco");
    EXPECT_TRUE(grade({u"ID"_qs}).isEmpty());
    EXPECT_FALSE(tela->b_processa->isEnabled());
    EXPECT_EQ(tela->Label8->text(), u"antes");
    // Still the kind of the last good run. The second refused file declares kind 0, so this shows
    // that a refused file does not bring its own kind to the screen.
    EXPECT_EQ(tela->TipoArquivoRetorno, 1);
}

} // namespace

namespace {

// HSBC numbers every record of an item with the item's number: read as
// sound; an item that repeats the number of the one before lost a record.
TEST_F(RetornoItauHsbcTest, HsbcNumbersEveryRecordOfAnItemAsTheItem) {
    using kavra::testes::Alterado;
    // By index: 0 file header, 1 lote header, 2 and 3 the records A and B of the first item, 4 and
    // 5 those of the second, then the trailers.
    QStringList registros;
    for (const Registro &r : fechado({headerHsbc("0"), loteHsbc(1, 20, 41), segmentoA(399, 1, credito(u"30"_qs), u"00"_qs),
                                      segmentoB(399, 1), segmentoA(399, 1, credito(u"31"_qs), u"00"_qs), segmentoB(399, 1)}))
        registros << r.texto();
    // Columns 9 to 13 now run 1, 1, 2, 2 over the four details: each B repeats the number of its
    // A.
    registros = Alterado(Alterado(Alterado(registros, 3, 9, u"00001"_qs), 4, 9, u"00002"_qs), 5, 9, u"00002"_qs);
    linhas(registros);
    ProcessarRetornoHSBC(&variavel);
    EXPECT_EQ(grade({u"NUMERO_PAGAMENTO"_qs}), (QStringList{u"30"_qs, u"31"_qs}));

    // The second A takes number 1, that of the item before it, where a new item has to move on to
    // 2. The first item is sound, yet it is not kept either.
    linhas(Alterado(registros, 4, 9, u"00001"_qs));
    EXPECT_EQ(falha(ProcessarRetornoHSBC), u"Linha 5 do arquivo de retorno: detalhe número 00001 onde se esperava o 2 "
                                           u"(posições 9 a 13); falta ou sobra um registro"_qs);
    EXPECT_TRUE(tela->Q_Retorno->isEmpty());
}

// An Itaú tax form the reader does not know is refused, never read at
// another form's positions.
TEST_F(RetornoItauHsbcTest, ItauRefusesATaxFormItDoesNotKnow) {
    // The last txt overwrites the 01 that nItau puts in columns 18 and 19. Item 25 exists and the
    // code is 00, so the unknown form is what stops the record, not a missing payment.
    arquivo(fechado({headerArquivo(341), headerLote(341, 1, 22),
                     nItau(u"25"_qs, u"FRIGORIFICO SAO JOAO"_qs, 150000, 150000, u"18122026"_qs, u"00"_qs).txt(18, 19, u"04"_qs)}));
    EXPECT_EQ(falha(ProcessarRetornoItau), u"Linha 3 do arquivo de retorno: segmento N do tributo \"04\" (posições 18 a 19), "
                                           u"que este leiaute não tem; seus valores não podem ser lidos."_qs);
    EXPECT_TRUE(tela->Q_Retorno->isEmpty());
}

} // namespace
