// A cheque run over the database: the next number of an account, and the
// movements numbered only when the printer took the fronts.
#include "frame/tests/FormsFixture.h"
#include "host_api/TRDprint.h"
#include "payables/EmissaoCheque.h"

#include <QTemporaryDir>

using namespace EmissaoCheque;
using kavra::host_api::TRDprint;

// One bank with a one-cheque page, account 7 with numbered cheques "999" and
// "1000" (text order puts "999" last), and two unprinted cheques.
class EmissaoChequeTest : public FormsTest {
protected:
    // The base set-up comes first because the script below runs on its connection. Movements 3 and
    // 4 carry '-' as their number, the mark of a cheque not yet printed.
    void SetUp() override {
        FormsTest::SetUp();
        connection->executeScript(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.BANCO (CODIGO_BANCO, NOME, QUANTIDADE_LINHAS, LARGURA, QUANTIDADE_CHEQUES, IMPRESSAO_OITAVOS,
  LINHA_VALOR, COLUNA_VALOR, LINHA_EXTENSO1, COLUNA_EXTENSO1, LINHA_EXTENSO2, COLUNA_EXTENSO2, LINHA_NOMINAL, COLUNA_NOMINAL,
  LINHA_DATA, COLUNA_DATA, LINHA_ANO, COLUNA_ANO)
  VALUES (1, 'Banco do Brasil S.A.', 20, 80, 1, 0, 2, 60, 4, 10, 5, 3, 7, 5, 9, 30, 9, 70);
INSERT INTO KAVRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE) VALUES (1, 'Frigorífico Modelo', 'CHAPECÓ');
INSERT INTO KAVRA_FIN.PARAMETROS (CODIGO_EMPRESA, IMPRIMIR_VALOR_EXTENSO) VALUES (1, 1);
INSERT INTO KAVRA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, VALOR, CODIGO_EMPRESA)
  VALUES (1, 7, 'CHE', '999', 10, 1);
INSERT INTO KAVRA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, VALOR, CODIGO_EMPRESA)
  VALUES (2, 7, 'CHE', '1000', 10, 1);
INSERT INTO KAVRA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, VALOR, CODIGO_EMPRESA, NOMINAL)
  VALUES (3, 7, 'CHE', '-', 1500, 1, 'RAÇÕES DO SUL');
INSERT INTO KAVRA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, VALOR, CODIGO_EMPRESA, NOMINAL)
  VALUES (4, 7, 'CHE', '-', 20.05, 1, 'TRANSPORTES LIMA');
)"));
        // The run prints to a file in the temporary folder, so no real printer is needed and a bad
        // path can stand for a refused job.
        impressora.Destino = kavra::textprint::Destino::paraArquivo(dir.filePath(QStringLiteral("cheques.prn")));
    }
    // The number and payee of the two unprinted movements.
    QString documentos() {
        kavra::db::Query q(QStringLiteral("Data_Base"));
        // Movements 1 and 2 are left out since they already have numbers. The fixed order makes
        // the joined text comparable as a whole.
        q.sql().setText(QStringLiteral("SELECT DOCUMENTO, NOMINAL FROM KAVRA_FIN.MOVIMENTO_BANCARIO "
                                       "WHERE SEQUENCIAL_MOVIMENTO_BANCARIO > 2 ORDER BY SEQUENCIAL_MOVIMENTO_BANCARIO"));
        QStringList out;
        for (q.open(); !q.eof(); q.next())
            out << q.fieldByName(QStringLiteral("DOCUMENTO")).asString() + u':' + q.fieldByName(QStringLiteral("NOMINAL")).asString();
        return out.join(u',');
    }
    // The first payee ends in LTDA while the stored row does not, so a test can tell whether the
    // run wrote the payee back or left the row alone.
    const std::vector<LinhaCheque> linhas{{3, QStringLiteral("RAÇÕES DO SUL LTDA"), 1500, kavra::DateTime::encode(2026, 5, 4)},
                                          {4, QStringLiteral("TRANSPORTES LIMA"), 20.05, kavra::DateTime::encode(2026, 5, 4)}};
    QTemporaryDir dir;
    TRDprint impressora;
};

TEST_F(EmissaoChequeTest, NextNumberComparesNumbers) {
    // Compared as text, "999" would be the highest and the next number would be 1000, which is
    // taken. The '-' of the unprinted rows must not count either.
    EXPECT_EQ(ProximoNumeroCheque(7), 1001);
    // Account 8 has no movements, so its numbering starts at 1.
    EXPECT_EQ(ProximoNumeroCheque(8), 1);
    EXPECT_THROW(LeiauteDoBanco(99), kavra::Exception);
}

TEST_F(EmissaoChequeTest, PrintedRunNumbersTheMovements) {
    ASSERT_EQ(ImprimeCheques(impressora, 1, 7, linhas, ProximoNumeroCheque(7)), 2);
    // Numbers follow the order of the lines: movement 3 takes 1001 and movement 4 takes 1002. The
    // payee of the line replaces the stored one, hence the LTDA.
    EXPECT_EQ(documentos(), QStringLiteral("1001:RAÇÕES DO SUL LTDA,1002:TRANSPORTES LIMA"));
    // The company repeats the figure at the head of the words.
    const QString impresso = QString::fromLatin1(impressora.Impresso());
    EXPECT_TRUE(impresso.contains(QStringLiteral("(1.500,00)(UM MIL E QUINHENTOS REAIS"))) << impresso.toStdString();
    EXPECT_TRUE(impresso.contains(QStringLiteral("(20,05)(VINTE REAIS E CINCO CENTAVOS"))) << impresso.toStdString();
}

TEST_F(EmissaoChequeTest, NothingNumberedUnlessPrinted) {
    // A number of the account is never given twice.
    EXPECT_THROW(ImprimeCheques(impressora, 1, 7, linhas, 1000), kavra::Exception);
    // Set-up cancelled.
    impressora.ConfirmaSetup = false;
    // Cancelling is not an error: the run returns zero cheques instead of throwing.
    EXPECT_EQ(ImprimeCheques(impressora, 1, 7, linhas, 1001), 0);
    // The printer refuses the job: a folder that does not exist.
    impressora.ConfirmaSetup = true;
    impressora.Destino = kavra::textprint::Destino::paraArquivo(dir.filePath(QStringLiteral("sem/pasta.prn")));
    EXPECT_THROW(ImprimeCheques(impressora, 1, 7, linhas, 1001), kavra::Exception);
    // One check covers all three attempts: both numbers are still '-' and the first payee still
    // lacks LTDA, so neither column was touched.
    EXPECT_EQ(documentos(), QStringLiteral("-:RAÇÕES DO SUL,-:TRANSPORTES LIMA"));
    // A failed run must not leave its transaction open for whatever uses the connection next.
    EXPECT_FALSE(database.inTransaction());
}

TEST_F(EmissaoChequeTest, RangeTakesTheFirstLinesInPrintOrder) {
    // A range of one takes the first payee in order; the other stays unprinted.
    const auto faixa = LinhasDaFaixa(7, 1001, 1001);
    ASSERT_EQ(faixa.size(), 1u);
    EXPECT_EQ(faixa[0].SequencialMovimento, 3);
    // Ten numbers are offered but only two cheques are unprinted, so the range is an upper limit
    // on the lines returned.
    EXPECT_EQ(LinhasDaFaixa(7, 1001, 1010).size(), 2u);
    ASSERT_EQ(ImprimeCheques(impressora, 1, 7, faixa, 1001), 1);
    // The payee has no LTDA here because these lines were read from the stored rows and not taken
    // from the fixture's list.
    EXPECT_EQ(documentos(), QStringLiteral("1001:RAÇÕES DO SUL,-:TRANSPORTES LIMA"));

    // The pair 5 and 0 is also in descending order, yet expects the zero message: the check for
    // zero comes before the check of the order.
    const struct {
        qlonglong inicial, final;
        const char *mensagem;
    } recusas[] = {{0, 5, "Número inicial e/ou final não pode ser ZERO !"},
                   {5, 0, "Número inicial e/ou final não pode ser ZERO !"},
                   {6, 5, "Número inicial não pode ser maior que o final !"}};
    for (const auto &r : recusas) {
        try {
            LinhasDaFaixa(7, r.inicial, r.final);
            // Reached only if no exception came; without it an accepted range would pass
            // unnoticed.
            ADD_FAILURE() << r.mensagem;
        } catch (const kavra::Exception &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(r.mensagem));
        }
    }
}
