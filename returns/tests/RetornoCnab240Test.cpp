/*
 * Runs the readers for bank return files against small CNAB 240 files built in the tests, and
 * checks what each reader leaves on the screen object. A test stores payment items, builds
 * records, writes them out as the file to read, calls a reader with &variavel and then inspects
 * tela: the rows of Q_Retorno, TipoArquivoRetorno, Label8, b_processa and SemPagamento. The items
 * must exist before a reader runs, because a record becomes a row only when its key matches an
 * item still to be confirmed. Several tests run more than one reader on the same screen, which
 * also checks that nothing of the earlier run remains.
 */
#include "Cnab240Fixtures.h"

#include "platform/core/Exception.h"
#include "platform/db/DatabaseError.h"
#include "returns/U_ProcessarRetornoBradescoCNAB240.h"
#include "returns/U_ProcessarRetornoBrasil.h"
#include "returns/U_ProcessarRetornoCNAB240.h"
#include "returns/U_ProcessarRetornoREAL.h"
#include "returns/U_ProcessarRetornoSantander.h"

#include <QLabel>
#include <QLineEdit>

using namespace cnab;

namespace {

// The first three digits decide what CAMPO_TOTAL shows. 237 and 836 give the code and the payee's
// name, as in 836/ENERGIA MS, while 356 gives a branch and an account without their check digits,
// 356/1234-/4567-.
const QString kBoleto237 = QStringLiteral("23796166200003560000345090000001234500784510");
const QString kConta356 = QStringLiteral("35691234000000012345123400045670000000000000");
const QString kConvenio836 = QStringLiteral("83640000001234500480041785385202611120000190");

// The order here is the order of the fields between the bars in kEsperadoBrasil, so a column moved
// or added here means editing each expected row. CODIGO_BANCO is the bank that sent the return,
// not the payee's: the transfer to 237/00345-2/784513-3 still ends in 1.
const QStringList kColunas{QStringLiteral("ID"),              QStringLiteral("SITUACAO"),
                           QStringLiteral("FORMA_PAGAMENTO"), QStringLiteral("FORNECEDOR"),
                           QStringLiteral("CAMPO_TOTAL"),     QStringLiteral("NUMERO_PAGAMENTO"),
                           QStringLiteral("VALOR_DOCUMENTO"), QStringLiteral("VALOR_PAGAMENTO"),
                           QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("DATA_PAGAMENTO"),
                           QStringLiteral("IR1"),             QStringLiteral("IR2"),
                           QStringLiteral("NUMERO_TITULO"),   QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"),
                           QStringLiteral("AGENDAMENTO"),     QStringLiteral("CODIGO_BANCO")};

// Gives each test the same items, so a test needs to build only the records it is about. Keys 10
// to 16 can be confirmed and 17 cannot; tests that need other keys add them themselves.
class RetornoCnab240Test : public RetornoTest {
protected:
    void SetUp() override {
        RetornoTest::SetUp();
        // The two offsets keep the numbers apart in the grid: key 13 must bring 5013 as
        // NUMERO_TITULO and 7013 as ID_TITULO_PAGAR_MODALIDADE, so swapped columns or a row joined
        // to the wrong item show up at once.
        for (int i = 10; i <= 16; ++i) item(i, 5000 + i, 7000 + i);
        item(17, 5017, 7017, "O");   // already confirmed as paid
    }

    // Banco do Brasil's return for the items 10 to 17: every segment the
    // template reads, a J-52 complement, an unmatched and a confirmed item.
    QList<Registro> retornoBrasil() {
        // Amounts are whole cents: 1000 comes out as 10 and 4875000 as 48750. Dates not set here
        // take the fixture's default, which the grid shows as 18/12/2026.
        A semLote{.bancoFavorecido = 1, .agencia = QStringLiteral("00765"), .digitoAgencia = QStringLiteral("4"),
                  .conta = QStringLiteral("000000012034"), .digitoConta = QStringLiteral("5"),
                  .nome = QStringLiteral("AGROPECUARIA SANTA LUZIA LTDA"), .chave = QStringLiteral("10"), .valor = 1000};
        // The scheduled date differs from the default effective date so that the two can be told
        // apart: 17/12/2026 must land in DATA_VENCIMENTO and 18/12/2026 in DATA_PAGAMENTO. The
        // account loses its leading zeros, 42-X, but the short branch 012 keeps its own.
        A contaBB{.bancoFavorecido = 1, .agencia = QStringLiteral("012"), .digitoAgencia = QStringLiteral("5"),
                  .conta = QStringLiteral("000000000042"), .digitoConta = QStringLiteral("X"),
                  .nome = QStringLiteral("JOAO CARLOS PEREIRA"), .chave = QStringLiteral("0000000011"),
                  .agendada = QStringLiteral("17122026"), .valor = 4875000};
        A ted{.bancoFavorecido = 237, .agencia = QStringLiteral("00345"), .digitoAgencia = QStringLiteral("2"),
              .conta = QStringLiteral("000000784513"), .digitoConta = QStringLiteral("3"),
              .nome = QStringLiteral("TRANSPORTADORA ROTA SUL LTDA"), .chave = QStringLiteral("12"),
              .agendada = QStringLiteral("20122026"), .valor = 421000, .efetiva = QStringLiteral("20122026")};
        // Both are copies of a record that does give a row, with only the key changed, so the key
        // alone can be the reason they are left out.
        A confirmado = ted, semDigitos = ted;
        confirmado.chave = QStringLiteral("17");
        semDigitos.chave = QStringLiteral("ABC");
        // The title's value and the paid value differ on purpose. This reader shows the paid one
        // in both value columns, 3585,9, whereas Santander's keeps 3560 as the document value.
        Barras boleto{.codigo = kBoleto237, .nome = QStringLiteral("QUIMICA INDUSTRIAL CERRADO"), .chave = QStringLiteral("13"),
                      .vencimento = QStringLiteral("16122026"), .valorTitulo = 356000, .valorPago = 358590};
        Barras semItem = boleto;
        semItem.chave = QStringLiteral("99");
        // Eight zeros count as no payment date, just as the blanks in conta836 do. Both rows
        // therefore come out with neither SITUACAO nor DATA_PAGAMENTO, although their code is 00.
        Barras conta356{.codigo = kConta356, .nome = QStringLiteral("CONCESSIONARIA 356"), .chave = QStringLiteral("14"),
                        .pagamento = QStringLiteral("00000000"), .valorPago = 12345};
        Barras conta836{.codigo = kConvenio836, .nome = QStringLiteral("ENERGIA MS"), .chave = QStringLiteral("15"),
                        .vencimento = QStringLiteral("31022026"), .pagamento = QStringLiteral("        "), .valorPago = 12345};
        // The order fixes the expected IDs. Each payment record takes the next number whether or
        // not its key matches, while segment B and the J-52 take none; hence the jump from 4 to 6,
        // with 5 spent on key 99. The first segment A has to stay ahead of any lote header, or its
        // payment form would no longer be empty.
        return {headerArquivo(1),
                segmentoA(1, 0, semLote, QStringLiteral("00")),
                headerLote(1, 1, 41),
                segmentoA(1, 1, contaBB, QStringLiteral("00")),
                segmentoB(1, 1),
                segmentoA(1, 1, ted, QStringLiteral("BD")),
                trailerLote(1, 1),
                headerLote(1, 2, 30),
                segmentoJ(1, 2, boleto, QStringLiteral("AP00")),
                segmentoJ52(1, 2),
                segmentoJ(1, 2, semItem, QStringLiteral("00")),
                trailerLote(1, 2),
                headerLote(1, 3, 11),
                segmentoO(1, 3, conta356, QStringLiteral("00")),
                segmentoO(1, 3, conta836, QStringLiteral("00")),
                segmentoN(1, 3, QStringLiteral("16"), QStringLiteral("FRIGORIFICO SAO JOAO"), QStringLiteral("18122026"),
                          150000, QStringLiteral("00")),
                segmentoA(1, 3, confirmado, QStringLiteral("00")),
                segmentoA(1, 3, semDigitos, QStringLiteral("00")),
                trailerLote(1, 3),
                trailerArquivo(1)};
    }
};

// The rows a correct reading of retornoBrasil() gives, checked against the
// layout field by field.
const QStringList kEsperadoBrasil{
    // no lote header yet: no payment form
    "1|OK||AGROPECUARIA SANTA LUZIA LTDA|1/00765-4/12034-5|10|10|10|18/12/2026|18/12/2026|00||5010|7010|0|1",
    // account form with the branch as the file has it; leading zeros of the key kept
    "2|OK|41|JOAO CARLOS PEREIRA|1/012-5/42-X|0000000011|48750|48750|17/12/2026|18/12/2026|00||5011|7011|0|1",
    "3|OK|41|TRANSPORTADORA ROTA SUL LTDA|237/00345-2/784513-3|12|4210|4210|20/12/2026|20/12/2026|BD||5012|7012|1|1",
    // only IR1 decides; the J-52 after it is no record
    "4|REJEITADO|30|QUIMICA INDUSTRIAL CERRADO|237/QUIMICA INDUSTRIAL CERRADO|13|3585,9|3585,9|16/12/2026||AP|00|5013|7013|0|1",
    // 5: key 99 matches no item
    "6||11|CONCESSIONARIA 356|356/1234-/4567-|14|123,45|123,45|18/12/2026||00||5014|7014||1",
    // 31 February is no due date; a blank payment date gives no situation
    "7||11|ENERGIA MS|836/ENERGIA MS|15|123,45|123,45|||00||5015|7015||1",
    "8|OK|11|FRIGORIFICO SAO JOAO|1/-/-|16|1500|1500|18/12/2026|18/12/2026|00||5016|7016|0|1",
    // 9: item 17 already confirmed; 10: a key without digits
};

// Label8 and TipoArquivoRetorno are first given values the run must replace, so a reader that
// leaves them alone fails here instead of passing on what was already there.
TEST_F(RetornoCnab240Test, BrasilReadsEverySegmentIntoTheGrid) {
    arquivo(fechado(retornoBrasil()));
    tela->Label8->setText(QStringLiteral("antes"));
    tela->TipoArquivoRetorno = 1;
    ProcessarRetornoBrasil(&variavel);
    EXPECT_EQ(grade(kColunas), kEsperadoBrasil);
    // These four columns are the same on each row, so one repeated value covers them: TIPO is D
    // for a payable, TIPO_DOCUMENTO is 0, and CGC and PROCESSAR stay blank.
    EXPECT_EQ(grade({QStringLiteral("TIPO"), QStringLiteral("TIPO_DOCUMENTO"), QStringLiteral("CGC"), QStringLiteral("PROCESSAR")}),
              QStringList(kEsperadoBrasil.size(), QStringLiteral("D|0||")));
    EXPECT_EQ(tela->Q_Retorno->recNo(), 1);
    EXPECT_EQ(tela->Label8->text(), u"Confirmação de Pagamentos");
    EXPECT_EQ(tela->TipoArquivoRetorno, 0);
    EXPECT_TRUE(tela->b_processa->isEnabled());
    EXPECT_TRUE(tela->Q_Retorno->updatesPending());   // for the host to post

    // The any-bank job is the same reading; a second run shows only its rows.
    ProcessarRetornoCNAB240(&variavel);
    // Equal lists mean the first run's rows are gone and the IDs start from 1 again.
    EXPECT_EQ(grade(kColunas), kEsperadoBrasil);
}

// The server lost before a return is read (its first look-up): the clerk is
// told that alone, never a complaint about the file, and nothing is shown.
TEST_F(RetornoCnab240Test, ALostServerIsTheOneThingSaid) {
    // The test ends sessions on a database server, so it can run only where there is one.
    if (!kavra::db::testing::onServer()) GTEST_SKIP() << "the embedded engine has no connection to lose";
    arquivo(fechado(retornoBrasil()));
    // This second session must be opened before the others are ended: it is the one that does the
    // ending, and it is spared while the fixture's own connection is cut.
    auto servidor = kavra::db::Connection::open(connection->path());
    kavra::db::testing::endOtherSessions(*servidor);
    try {
        ProcessarRetornoBrasil(&variavel);
        // Reached only if the reader returns normally; without it a run that raised nothing would
        // skip the checks in the handler and pass.
        ADD_FAILURE() << "read with the server gone";
    } catch (const kavra::db::DatabaseError &e) {
        EXPECT_TRUE(e.connectionLost()) << e.technicalText().toStdString();
        EXPECT_TRUE(e.message().startsWith(u"A conexão com o servidor do banco de dados foi perdida"_qs))
            << e.message().toStdString();
    }
    // The failure travels only as the exception. A dialog opened by the reader as well would tell
    // the clerk the same thing twice.
    EXPECT_EQ(dialogs->records(), QList<kavra::ui::DialogRecord>{});
    EXPECT_FALSE(tela->b_processa->isEnabled());
}

TEST_F(RetornoCnab240Test, J52IsToldByItsCodeAloneAndBradescoShowsTheKeyAsANumber) {
    // Bradesco's reader takes the key as a number, and SEM-CHAVE then counts as 0. Item 0 exists
    // so that this shows as a row with 5000; without it the record would simply match nothing.
    item(0, 5000, 7000);
    Barras boleto{.codigo = kBoleto237, .nome = QStringLiteral("QUIMICA"), .chave = QStringLiteral("0000013"),
                  .valorTitulo = 100, .valorPago = 100};
    Barras semDigitos = boleto;
    semDigitos.chave = QStringLiteral("SEM-CHAVE");
    arquivo(fechado({headerArquivo(237), headerLote(237, 1, 31), segmentoJ(237, 1, boleto, QStringLiteral("00")),
             segmentoJ52(237, 1, QStringLiteral("0")), segmentoJ(237, 1, semDigitos, QStringLiteral("00")),
             trailerLote(237, 1), trailerArquivo(237)}));
    ProcessarRetornoBradescoCNAB240(&variavel);
    // The IDs 1 and 2 follow each other although a J-52 stands between the two J records, so the
    // complement is passed over before a number is given out. The key 0000013 is shown as 13.
    EXPECT_EQ(grade({QStringLiteral("ID"), QStringLiteral("NUMERO_PAGAMENTO"), QStringLiteral("NUMERO_TITULO"),
                     QStringLiteral("CODIGO_BANCO")}),
              (QStringList{"1|13|5013|237", "2|0|5000|237"}));

    // A J-52 whose position 15 holds a movement code is no payment in any
    // reader; the key without digits names no item in the template.
    ProcessarRetornoCNAB240(&variavel);
    EXPECT_EQ(grade({QStringLiteral("ID"), QStringLiteral("NUMERO_PAGAMENTO")}), (QStringList{"1|0000013"}));
    EXPECT_EQ(tela->SemPagamento, QStringList{"Linha 5: chave \"SEM-CHAVE\" sem pagamento a confirmar"});
}

TEST_F(RetornoCnab240Test, RealTakesTheKeyAsItStandsAndPaysOnTheScheduledDate) {
    // Each pair of fields differs so that the source of a column is visible. This reader takes
    // 17/12/2026 and 500, the scheduled date and value, and not 19/12/2026 and 490, the effective
    // ones.
    A credito{.bancoFavorecido = 356, .agencia = QStringLiteral("1234"), .digitoAgencia = QStringLiteral("0"),
              .conta = QStringLiteral("45678"), .digitoConta = QStringLiteral("9"), .nome = QStringLiteral("FORNECEDOR REAL"),
              .chave = QStringLiteral("10"), .agendada = QStringLiteral("17122026"), .valor = 50000,
              .efetiva = QStringLiteral("19122026"), .valorEfetivo = 49000};
    A comLetra = credito;
    comLetra.chave = QStringLiteral("1O");   // a letter O: no item for this job
    Barras boleto{.codigo = kBoleto237, .nome = QStringLiteral("QUIMICA"), .chave = QStringLiteral("13"),
                  .valorTitulo = 100, .valorPago = 100};
    arquivo(fechado({headerArquivo(356), headerLote(356, 1, 1), segmentoA(356, 1, credito, QStringLiteral("BD")),
             segmentoJ(356, 1, boleto, QStringLiteral("00")), segmentoJ52(356, 1),
             segmentoA(356, 1, comLetra, QStringLiteral("00")), segmentoA(356, 1, credito, QStringLiteral("XX")),
             trailerArquivo(356)}));
    ProcessarRetornoREAL(&variavel);
    // ID 3 is missing because the record with key 1O used it up without matching. BD is accepted
    // here and XX is not; the rejected row keeps its value and due date but has no payment date.
    EXPECT_EQ(grade({QStringLiteral("ID"), QStringLiteral("SITUACAO"), QStringLiteral("VALOR_PAGAMENTO"),
                     QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("DATA_PAGAMENTO"), QStringLiteral("AGENDAMENTO"),
                     QStringLiteral("NUMERO_PAGAMENTO")}),
              (QStringList{"1|OK|500|17/12/2026|17/12/2026||10", "2|OK|1|18/12/2026|18/12/2026||13",
                           "4|REJEITADO|500|17/12/2026|||10"}));
}

// A transfer's key ("T" and its number) names the transfer, never the
// payable of the same number; a transfer already confirmed names nothing.
TEST_F(RetornoCnab240Test, ATransferKeyNamesTheTransferNotThePayableOfItsNumber) {
    // Transfers 10 and 11 share their numbers with payables 10 and 11, which SetUp left open. A
    // reader that dropped the T would find those payables and return 5010 or 5011 instead of
    // failing to match.
    transferencia(10);
    transferencia(11, "O");
    const struct {
        const char *leiaute;
        int banco;
        ProcessarRetornoProc le;
    } leitores[] = {{"Brasil", 1, ProcessarRetornoBrasil},         {"CNAB 240", 41, ProcessarRetornoCNAB240},
                    {"Bradesco", 237, ProcessarRetornoBradescoCNAB240}, {"Real", 356, ProcessarRetornoREAL},
                    {"Santander", 33, ProcessarRetornoSantander}};
    // All five readers must give the same result on the same screen. SemPagamento is compared
    // whole, so a reader that did not clear it first would show the T11 message of the previous
    // one too.
    for (const auto &l : leitores) {
        SCOPED_TRACE(l.leiaute);
        A transferida{.nome = QStringLiteral("FRIGORIFICO SAO JOAO"), .chave = QStringLiteral("T10"), .valor = 2500000};
        A confirmada = transferida, paga = transferida;
        confirmada.chave = QStringLiteral("T11");
        paga.chave = QStringLiteral("12");
        arquivo(fechado({headerArquivo(l.banco), headerLote(l.banco, 1, 3), segmentoA(l.banco, 1, transferida, QStringLiteral("00")),
                         segmentoA(l.banco, 1, confirmada, QStringLiteral("00")), segmentoA(l.banco, 1, paga, QStringLiteral("00")),
                         trailerArquivo(l.banco)}));
        l.le(&variavel);
        // A transfer's row carries its own number, 10, as NUMERO_TITULO and leaves
        // ID_TITULO_PAGAR_MODALIDADE blank, since no payable stands behind it.
        EXPECT_EQ(grade({QStringLiteral("TIPO"), QStringLiteral("NUMERO_PAGAMENTO"), QStringLiteral("NUMERO_TITULO"),
                         QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), QStringLiteral("VALOR_PAGAMENTO")}),
                  (QStringList{"T|T10|10||25000", "D|12|5012|7012|25000"}));
        EXPECT_EQ(tela->SemPagamento, QStringList{"Linha 4: chave \"T11\" sem pagamento a confirmar"});
    }
}

TEST_F(RetornoCnab240Test, SantanderJudgesEveryCodeAndReadsSegmentI) {
    auto segmentoI = [](const QString &chave, const QString &codigos) {
        return detalhe(33, 1, 'I', codigos).txt(33, 72, QStringLiteral("PREFEITURA")).num(113, 127, 2500).soma(2500)
            .txt(128, 135, QStringLiteral("18122026")).txt(136, 155, chave);
    };
    A credito{.bancoFavorecido = 33, .agencia = QStringLiteral("2211"), .digitoAgencia = QStringLiteral(""),
              .conta = QStringLiteral("1004567"), .digitoConta = QStringLiteral("2"), .nome = QStringLiteral("JOSE"),
              .chave = QStringLiteral("11"), .valor = 10000, .valorEfetivo = 9900};
    Barras boleto{.codigo = kBoleto237, .nome = QStringLiteral("QUIMICA"), .chave = QStringLiteral("13"),
                  .valorTitulo = 356000, .valorPago = 358590};
    tela->Label8->setText(QStringLiteral("antes"));

    // No code "00" anywhere: rejected rows, the file stays a scheduling one.
    arquivo(fechado({headerArquivo(33), headerLote(33, 1, 3), segmentoI(QStringLiteral("10"), QStringLiteral("BD")),
             segmentoA(33, 1, credito, QStringLiteral("BDAE")), trailerArquivo(33)}));
    ProcessarRetornoSantander(&variavel);
    const QStringList colunas{QStringLiteral("ID"), QStringLiteral("SITUACAO"), QStringLiteral("CAMPO_TOTAL"),
                              QStringLiteral("VALOR_DOCUMENTO"), QStringLiteral("VALOR_PAGAMENTO"),
                              QStringLiteral("DATA_PAGAMENTO"), QStringLiteral("AGENDAMENTO")};
    // BDAE is read as two codes, BD and AE, and neither is 00, so the row is rejected, although BD
    // alone passes in the Brasil and Real readers. The values still come through, 100 from valor
    // and 99 from valorEfetivo, but the payment date stays blank.
    EXPECT_EQ(grade(colunas), (QStringList{"1|REJEITADO|33/PREFEITURA|25|25||", "2|REJEITADO|33/2211-/1004567-2|100|99||"}));
    EXPECT_EQ(tela->TipoArquivoRetorno, 1);
    EXPECT_FALSE(tela->b_processa->isEnabled());
    EXPECT_EQ(tela->Label8->text(), u"antes");

    // "00" in IR3 of one record accepts it and makes the file a payment one.
    arquivo(fechado({headerArquivo(33), headerLote(33, 1, 31), segmentoJ(33, 1, boleto, QStringLiteral("BDAE00")),
             trailerArquivo(33)}));
    ProcessarRetornoSantander(&variavel);
    // The third pair of BDAE00 is the 00 that accepts the record, whatever the two before it say.
    // With it the payment date appears and the screen state checked above turns round.
    EXPECT_EQ(grade(colunas), (QStringList{"1|OK|33/QUIMICA|3560|3585,9|18/12/2026|"}));
    EXPECT_EQ(tela->TipoArquivoRetorno, 0);
    EXPECT_TRUE(tela->b_processa->isEnabled());
    EXPECT_EQ(tela->Label8->text(), u"Confirmação de Pagamentos");
}

TEST_F(RetornoCnab240Test, SantanderRefusesARemittanceFileAndAnEmptyFile) {
    A credito{.nome = QStringLiteral("JOSE"), .chave = QStringLiteral("11"), .valor = 10000};
    arquivo(fechado({headerArquivo(1), segmentoA(1, 1, credito, QStringLiteral("00"))}));
    ProcessarRetornoBrasil(&variavel);
    // Stops the test if no row was read: the grid has to hold something here, or finding it empty
    // after the refusal would prove nothing.
    ASSERT_EQ(tela->Q_Retorno->recordCount(), 1);

    // The "1" marks the header as a remittance's; the other headers in these tests leave it out.
    // The segment A after it has a valid key, so only the header can be the reason for the
    // refusal.
    arquivo(fechado({headerArquivo(33, "1"), segmentoA(33, 1, credito, QStringLiteral("00")), trailerArquivo(33)}));
    // The refusal is a warning on the screen followed by Abort, so the text is looked for in the
    // dialogs and not in the exception.
    EXPECT_THROW(ProcessarRetornoSantander(&variavel), kavra::Abort);
    ASSERT_EQ(dialogs->records().size(), 1);
    EXPECT_EQ(dialogs->records().first().text, u"Atenção! Não pode ser processado no Retorno um arquivo de Remessa!");
    EXPECT_EQ(dialogs->records().first().kind, kavra::ui::DialogKind::Warning);
    EXPECT_TRUE(tela->Q_Retorno->isEmpty());
    EXPECT_EQ(tela->TipoArquivoRetorno, 1);

    // An empty file is a file cut short, not a scheduling without records.
    tela->Label8->setText(QStringLiteral("antes"));
    bruto({});
    EXPECT_THROW(ProcessarRetornoSantander(&variavel), kavra::Exception);
    EXPECT_TRUE(tela->Q_Retorno->isEmpty());
    EXPECT_EQ(tela->TipoArquivoRetorno, 1);
    EXPECT_FALSE(tela->b_processa->isEnabled());
    EXPECT_EQ(tela->Label8->text(), u"antes");
}

// A conversion that fails on a matched record stops the run with the line
// and the field named, and the screen is left empty with nothing to process.
TEST_F(RetornoCnab240Test, ABadFieldNamesItsLineAndLeavesTheScreenEmpty) {
    A bom{.nome = QStringLiteral("JOSE"), .chave = QStringLiteral("11"), .valor = 10000};

    A semPagamento = bom;
    semPagamento.agendada = QStringLiteral("        ");
    // Each case is a record that is good except for one field, overwritten after it was built, and
    // the exact message expected for it. The key stays 11, which matches, because the conversions
    // are checked on matched records.
    const struct {
        void (*job)(TF_Processar_Retorno **);
        int banco;
        Registro registro;
        const char *mensagem;
    } casos[] = {
        {ProcessarRetornoBrasil, 1, segmentoA(1, 1, bom, QStringLiteral("00")).txt(163, 177, QStringLiteral("0000000001A0000")),
         "Linha 3 do arquivo de retorno, campo VALOR_PAGAMENTO (posições 163 a 177): \"0000000001A0000\" não é um valor"},
        {ProcessarRetornoBrasil, 1, segmentoA(1, 1, bom, QStringLiteral("00")).txt(155, 162, QStringLiteral("31022026")),
         "Linha 3 do arquivo de retorno, campo DATA_PAGAMENTO (posições 155 a 162): \"31022026\" não é uma data"},
        {ProcessarRetornoBrasil, 1, segmentoA(1, 1, bom, QStringLiteral("00")).txt(30, 41, QStringLiteral("12.345")),
         "Linha 3 do arquivo de retorno, campo CONTA_CORRENTE (posições 30 a 41): \"12.345\" não é um número"},
        {ProcessarRetornoREAL, 356, segmentoA(356, 1, semPagamento, QStringLiteral("BD")),
         "Linha 3 do arquivo de retorno, campo DATA_PAGAMENTO (posições 94 a 101): data em branco em um registro aceito pelo banco"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.mensagem);
        // A good file is read first so that the grid has a row in it; the empty grid checked at
        // the end is then the work of the failed run.
        arquivo(fechado({headerArquivo(1), segmentoA(1, 1, bom, QStringLiteral("00"))}));
        ProcessarRetornoBrasil(&variavel);
        ASSERT_EQ(grade({QStringLiteral("ID")}), QStringList{"1"});

        // The record comes third, after the file header and the lote header, which is why each
        // message says Linha 3.
        arquivo(fechado({headerArquivo(caso.banco), headerLote(caso.banco, 1, 1), caso.registro}));
        try {
            caso.job(&variavel);
            ADD_FAILURE() << "no failure";
        } catch (const kavra::Exception &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(caso.mensagem));
        }
        EXPECT_TRUE(grade({QStringLiteral("ID")}).isEmpty());
        EXPECT_FALSE(tela->b_processa->isEnabled());
    }
}

// A return written to the banks' published CNAB 240 layout of payments, with
// every field the layout has filled in: the J-52 there carries its movement
// kind at 15 and is still passed over as the complement it is.
TEST_F(RetornoCnab240Test, APublishedLayoutFileIsReadWithoutError) {
    // The keys in the stored file are 101 to 104, outside the range SetUp covers.
    for (int i = 101; i <= 104; ++i) item(i, 5000 + i, 7000 + i);
    // The path is put straight into Edit2, where the reader takes the file name from, so the file
    // is read as it is stored and not rebuilt by the fixtures.
    tela->Edit2->setText(QStringLiteral(KAVRA_TESTDATA "/cnab240/retorno_pagamentos_cnab240.ret"));
    ProcessarRetornoCNAB240(&variavel);
    // Rows 2 and 4 have codes BD and AE and no payment date, and so no situation: like the blank
    // dates in retornoBrasil(), they are neither OK nor REJEITADO.
    EXPECT_EQ(grade({QStringLiteral("ID"), QStringLiteral("SITUACAO"), QStringLiteral("FORMA_PAGAMENTO"),
                     QStringLiteral("CAMPO_TOTAL"), QStringLiteral("VALOR_PAGAMENTO"), QStringLiteral("DATA_PAGAMENTO"),
                     QStringLiteral("IR1")}),
              (QStringList{"1|OK|1|1/00765-4/12034-5|48750|18/12/2026|00", "2||1|1/01530-X/456218-8|0||BD",
                           "3|OK|31|237/TRANSPORTADORA ROTA SUL LTDA|3585,9|18/12/2026|00", "4||11|836/ENERGISA MS|1234,5||AE"}));
}

TEST_F(RetornoCnab240Test, ADatabaseFailureInTheLookupIsShownNotTakenForNotFound) {
    A bom{.nome = QStringLiteral("JOSE"), .chave = QStringLiteral("11"), .valor = 10000};
    arquivo(fechado({headerArquivo(1), segmentoA(1, 1, bom, QStringLiteral("00"))}));
    // SetUp has already stored the items, so the table can go now and the lookup of key 11 fails
    // as a query. Were that failure taken for "no such item", the run would end normally and
    // EXPECT_THROW would catch it.
    connection->execute(QStringLiteral("DROP TABLE KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO"));
    EXPECT_THROW(ProcessarRetornoBrasil(&variavel), kavra::Exception);
    EXPECT_TRUE(grade({QStringLiteral("ID")}).isEmpty());
    EXPECT_FALSE(tela->b_processa->isEnabled());
}

} // namespace
