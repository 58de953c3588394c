// The invoice print jobs: boleto forms and duplicatas byte for byte, and the
// title updates that follow only a print the printer took.
#include "ReceivablesFixture.h"

#include "host_api/TF_Nota_Fiscal_Saida.h"
#include "host_api/TRDprint.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "receivables/ImpressaoBoletoNotaSaida.h"
#include "receivables/ImpressaoDuplicata.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace receivables;
using kavra::host_api::TRDprint;

namespace {

// A file that cannot be opened reads as empty, so a missing golden file fails the comparison with
// any real output instead of stopping the test.
QByteArray le(const QString &caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Compares with the frozen file; KAVRA_UPDATE_GOLDEN=1 writes it instead.
void confereGolden(const QByteArray &obtido, const QString &nome) {
    // KAVRA_GOLDEN has to be a string literal, since the compiler joins it with the slash.
    const QString caminho = QStringLiteral(KAVRA_GOLDEN "/") + nome;
    // Being set is enough, whatever the value. The inner block closes the file before it is read
    // back, so in this mode the comparison below sees the bytes just written.
    if (qEnvironmentVariableIsSet("KAVRA_UPDATE_GOLDEN")) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(obtido);
    }
    EXPECT_EQ(obtido, le(caminho)) << nome.toStdString();
}

// The host's query of an invoice's titles, in the columns the forms read.
const char *kTitulos = R"(SELECT 500 numero_primeiro_boleto, t.sequencial_titulo_receber, t.DATA_VENCIMENTO, t.DATA_EMISSAO,
 t.NUMERO_TITULO, t.VALOR, cid.DESCRICAO CIDADE, 0.001 MORA, t.MORA_DIARIA, '12.345.678/0001-95' CNPJ,
 c.RAZAO_SOCIAL || ' - ' || c.CGC NOME_CGC_CLIENTE, c.RAZAO_SOCIAL, c.CGC CNPJ_CLIENTE, c.ENDERECO, c.BAIRRO, c.CEP,
 cid.UF, t.CODIGO_CLIENTE || '/' || t.CODIGO_REPRESENTANTE CODIGO_CLIENTE_REPRESENTANTE, t.CODIGO_CLIENTE,
 t.CODIGO_REPRESENTANTE, t.DESCONTO VALOR_DESCONTO, t.DATA_DESCONTO, 1000 VALOR_MINIMO_BOLETO, 2.5 TAXA_ADICIONAL,
 'COBRANCA SIMPLES' observacao_especie
 FROM KAVRA_FIN.TITULO_RECEBER t, KAVRA_FIN.CLIENTE c, KAVRA_FIN.CIDADE cid
 WHERE c.CODIGO_CLIENTE = t.CODIGO_CLIENTE AND cid.CODIGO_CIDADE = c.CODIGO_CIDADE
 ORDER BY t.NUMERO_TITULO)";

} // namespace

// Three titles of one invoice: the second below the Bradesco minimum, the
// third with a joined invoice text of 60 characters.
class ImpressaoNotaSaidaTest : public ReceivablesTest {
protected:
    // Builds customer 7, invoice 90 on load 55 and its three titles, all open, without a bank
    // number and with the duplicata in G. The cooperative code 12 matters too: with 0 the invoice
    // text comes out empty.
    void SetUp() override {
        ReceivablesTest::SetUp();
        exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.CIDADE (CODIGO_CIDADE, DESCRICAO, UF) VALUES (1, 'CAMPINAS', 'SP');
INSERT INTO KAVRA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA, CGC, ENDERECO, BAIRRO, CEP, CODIGO_CIDADE, INSCRICAO_ESTADUAL)
  VALUES (7, 'AÇOUGUE BOM CORTE LTDA', 'J', '11.222.333/0001-81', 'RUA DAS FLORES, 100', 'CENTRO', '13010-000', 1, '244.555.666.777');
INSERT INTO KAVRA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, CODIGO_CLIENTE, SEQUENCIAL_ROMANEIO, DATA_EMISSAO)
  VALUES (90, 1, 4321, 7, 55, TO_DATE('02/03/2026', 'DD/MM/YYYY'));
UPDATE KAVRA.CONFIG_KAVRA SET CODIGO_COOPERATIVA = 12;
)"));
        // The query's minimum is 1000, so 800 falls below it while 1234.50 and 15000.75 lie above.
        const struct {
            int chave;
            const char *numero;
            double valor;
            const char *vencimento;
        } titulos[] = {{1, "4321/1", 1234.5, "01/04/2026"}, {2, "4321/2", 800, "02/05/2026"}, {3, "4321/3", 15000.75, "01/06/2026"}};
        // The amount is written with two fixed decimals so that 15000.75 reaches the SQL text in
        // full.
        for (const auto &t : titulos)
            exec(QStringLiteral("INSERT INTO KAVRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, NUMERO_TITULO, "
                                "DATA_EMISSAO, DATA_VENCIMENTO, VALOR, MORA_DIARIA, DESCONTO, DATA_DESCONTO, CODIGO_CLIENTE, "
                                "CODIGO_REPRESENTANTE, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_CONTA_CORRENTE, SITUACAO, SITUACAO_DUPLICATA) "
                                "VALUES (%1, 1, '%2', TO_DATE('02/03/2026', 'DD/MM/YYYY'), TO_DATE('%3', 'DD/MM/YYYY'), %4, 1.23, "
                                "10, TO_DATE('25/03/2026', 'DD/MM/YYYY'), 7, 31, 90, 4, 'A', 'G');")
                     .arg(t.chave).arg(QString::fromLatin1(t.numero), QString::fromLatin1(t.vencimento)).arg(t.valor, 0, 'f', 2));
        // Title 3 gets two observation rows, which the invoice text joins with a slash.
        exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.TITULO_RECEBER_OBSERVACAO (ID_TITULO_RECEBER_OBSERVACAO, SEQUENCIAL_TITULO_RECEBER, OBSERVACAO2) VALUES (1, 3, '000004321-1 serie 1 emitida em 02/03/2026');
INSERT INTO KAVRA_FIN.TITULO_RECEBER_OBSERVACAO (ID_TITULO_RECEBER_OBSERVACAO, SEQUENCIAL_TITULO_RECEBER, OBSERVACAO2) VALUES (2, 3, 'ped 7');
)"));
        // The query is left closed here, so a test can still change its statement before the print
        // job runs.
        q.sql().setText(QString::fromUtf8(kTitulos));
        saida = dir.filePath(QStringLiteral("impressora.prn"));
        // The printer writes to a file in the temporary folder, so the tests can compare its bytes
        // and tell whether anything was printed at all.
        impressora.Destino = kavra::textprint::Destino::paraArquivo(saida, true);
    }
    QStringList estado() {
        QStringList out;
        kavra::db::Cursor c = connection->query(QStringLiteral(
            "SELECT NVL(NUMERO_TITULO_BANCO, '-') || ' ' || SITUACAO || ' ' || SITUACAO_DUPLICATA FROM KAVRA_FIN.TITULO_RECEBER ORDER BY 1"));
        while (c.next()) out << c.toString(0);
        return out;
    }
    QTemporaryDir dir;
    QString saida;
    kavra::db::Query q;
    TRDprint impressora;
    // The state SetUp leaves, for tests in which no title may change. It fits just the three
    // titles of the fixture.
    const QStringList intocados{QStringLiteral("- A G"), QStringLiteral("- A G"), QStringLiteral("- A G")};
};

TEST_F(ImpressaoNotaSaidaTest, EachFormPrintsAsFrozenAndNumbersTheTitles) {
    const struct {
        FormularioBoleto formulario;
        const char *golden;
    } casos[] = {{FormularioBoleto::Mirasco, "boleto_mirasco.prn"},
                 {FormularioBoleto::BancoDoBrasil, "boleto_banco_do_brasil.prn"},
                 {FormularioBoleto::Bradesco, "boleto_bradesco.prn"},
                 {FormularioBoleto::Credinosp, "boleto_credinosp.prn"},
                 {FormularioBoleto::Real, "boleto_real.prn"}};
    for (const auto &c : casos) {
        // The previous form has numbered the titles and set them to I; each form must start from
        // open titles without numbers. The duplicata situation needs no reset, as these jobs leave
        // it at G.
        exec(QStringLiteral("UPDATE KAVRA_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = NULL, SITUACAO = 'A';"));
        // Without this, a form that printed nothing would be compared with the output of the form
        // before it.
        QFile::remove(saida);
        TRDprint host;   // Mirasco keeps the host's own page set-up
        host.Destino = impressora.Destino;
        ImprimeBoletosNotaSaida(c.formulario, q, host);
        confereGolden(le(saida), QString::fromLatin1(c.golden));
        // Numbers count up from the query's first number, 500, in the order of the rows. The title
        // below the Bradesco minimum is numbered like the others.
        EXPECT_EQ(estado(), (QStringList{u"500 I G"_qs, u"501 I G"_qs, u"502 I G"_qs})) << c.golden;
        EXPECT_TRUE(q.isActive()) << "the host's data set stays open";
    }
}

TEST_F(ImpressaoNotaSaidaTest, WithoutCooperativeCodeTheInvoiceLinesStayEmpty) {
    // The caption has 13 characters, the first observation 41, the slash 1 and the second
    // observation 5: the 60 characters that the form has to fit in.
    EXPECT_EQ(TextoNotaFiscal(3), u"Nota Fiscal: 000004321-1 serie 1 emitida em 02/03/2026/ped 7"_qs);
    exec(QStringLiteral("UPDATE KAVRA.CONFIG_KAVRA SET CODIGO_COOPERATIVA = 0;"));
    EXPECT_EQ(TextoNotaFiscal(3), QString());
    ImprimeBoletosNotaSaidaReal(q, impressora);
    EXPECT_FALSE(le(saida).contains("Nota Fiscal"));
}

// Cancelling is not an error: the job returns without an exception, creates no file, leaves the
// printer closed and the titles as they were.
TEST_F(ImpressaoNotaSaidaTest, ACancelledPrinterDialogPrintsAndNumbersNothing) {
    impressora.ConfirmaSetup = false;
    ImprimeBoletosNotaSaidaBancoDoBrasil(q, impressora);
    EXPECT_FALSE(QFile::exists(saida));
    EXPECT_FALSE(impressora.Aberto());
    EXPECT_EQ(estado(), intocados);
}

TEST_F(ImpressaoNotaSaidaTest, AFailingPrinterLeavesEveryTitleAsItWas) {
    // The folder "sem" does not exist, so the output file cannot be created.
    impressora.Destino = kavra::textprint::Destino::paraArquivo(dir.filePath(QStringLiteral("sem/pasta.prn")));
    try {
        ImprimeBoletosNotaSaidaBradesco(q, impressora);
        FAIL() << "no exception";
    } catch (const kavra::Exception &e) {
        // Just the start of the message is fixed; the text after the line break is left open.
        EXPECT_TRUE(e.message().startsWith(u"Os boletos não foram impressos e os títulos continuam como estavam.\n"_qs));
    }
    EXPECT_EQ(estado(), intocados);
}

TEST_F(ImpressaoNotaSaidaTest, ABankNumberAlreadyHeldStopsTheRunBeforePrinting) {
    // The three titles at account 4 would get 500, 501 and 502. Title 9 holds 501 at that account,
    // while title 8 holds 500 at account 5.
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, NUMERO_TITULO, "
                        "SEQUENCIAL_CONTA_CORRENTE, NUMERO_TITULO_BANCO, SITUACAO) VALUES (9, 1, '1000/1', 4, '00000501', 'I');"
                        "INSERT INTO KAVRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, NUMERO_TITULO, "
                        "SEQUENCIAL_CONTA_CORRENTE, NUMERO_TITULO_BANCO, SITUACAO) VALUES (8, 1, '1000/2', 5, '500', 'I');"));
    // Limits the run to the open titles; the two just inserted are in I.
    q.sql().setText(QString::fromUtf8(kTitulos).replace(u"c.CODIGO_CLIENTE = t.CODIGO_CLIENTE"_qs,
                                                        u"c.CODIGO_CLIENTE = t.CODIGO_CLIENTE AND t.SITUACAO = 'A'"_qs));
    try {
        ImprimeBoletosNotaSaidaBancoDoBrasil(q, impressora);
        FAIL() << "no exception";
    } catch (const kavra::Exception &e) {
        // 500 at another account is no clash; 501 at the same one is, zero-filled as it is.
        EXPECT_EQ(e.message(), u"O número bancário 501 já pertence ao título 1000/1. Nenhum boleto foi impresso."_qs);
    }
    EXPECT_FALSE(QFile::exists(saida));
    // Counts the open titles instead of using estado, which would list the two added rows as well.
    EXPECT_EQ(connection->scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.TITULO_RECEBER WHERE SITUACAO = 'A'")).toInt(), 3);
}

// The test plays the host and opens the transaction itself. The job must neither commit nor roll
// back: the transaction is still open afterwards, and undoing it also undoes the title updates.
TEST_F(ImpressaoNotaSaidaTest, TheHostsTransactionIsLeftForTheHost) {
    kavra::db::Database &db = *q.database();
    db.startTransaction();
    ImprimeBoletoMirasco(q, impressora);
    ASSERT_TRUE(db.inTransaction());
    db.rollback();
    EXPECT_EQ(estado(), intocados);
}

TEST_F(ImpressaoNotaSaidaTest, AnEmptyDataSetPrintsAnEmptyDocumentAndUpdatesNothing) {
    // Adds a condition that is never true, so the query opens normally but has no rows.
    q.sql().setText(QString::fromUtf8(kTitulos).replace(u"ORDER BY"_qs, u"AND 1 = 0 ORDER BY"_qs));
    ImprimeBoletosNotaSaidaCredinosp(q, impressora);
    // The literal is split because a hex escape takes in all hex digits that follow it: \x1B
    // directly before 0 or C would be read as one longer number.
    EXPECT_EQ(le(saida), QByteArray("\x1B@\x1B" "0\x1B" "C\x20\x12\x1BM\x0C"));
    EXPECT_EQ(estado(), intocados);
}

// The host's invoice screen for the duplicata jobs: its base statement
// without the invoice filter, the invoice, its load and the load's titles.
class DuplicataTest : public ImpressaoNotaSaidaTest {
protected:
    // Runs on top of the invoice fixture, whose titles, printer file and temporary folder it uses.
    void SetUp() override {
        ImpressaoNotaSaidaTest::SetUp();
        anterior = QDir::currentPath();
        // The job writes Dup.txt into the current folder, so that becomes the temporary one; the
        // old path is kept for TearDown.
        QDir::setCurrent(dir.path());
        const QString colunas = QStringLiteral(
            "SELECT nf.data_emissao, nf.nota_saida, t.valor, t.numero_titulo, t.data_vencimento, c.razao_social, c.endereco,\n"
            "       cid.descricao, cid.uf, c.cep, c.cgc, c.inscricao_estadual, t.sequencial_titulo_receber\n"
            "  FROM KAVRA_MAT.NOTA_SAIDA nf, KAVRA_FIN.TITULO_RECEBER t, KAVRA_FIN.CLIENTE c, KAVRA_FIN.CIDADE cid\n"
            " WHERE t.sequencial_nota_saida = nf.sequencial_nota_saida AND c.codigo_cliente = nf.codigo_cliente\n"
            "   AND cid.codigo_cidade = c.codigo_cidade\n");
        form.SqlDuplicata = colunas + u"   AND t.valor > 0"_qs;
        // Turns the invoice join into a load join. The text searched for must match the statement
        // above to the letter, because replace changes nothing, and reports nothing, when it finds
        // no match.
        form.Q_Duplicata_Romaneio.sql().setText(QString(colunas).replace(
            u"t.sequencial_nota_saida = nf.sequencial_nota_saida"_qs, u"t.sequencial_romaneio = nf.sequencial_romaneio"_qs));
        form.Q_Nota_Saida.sql().setText(QStringLiteral("SELECT * FROM KAVRA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 90"));
        // The invoice is opened in advance, as the screen would have it; its row supplies load 55.
        form.Q_Nota_Saida.open();
        // SetUp gives no title a load, so this counts 0 until a test assigns one.
        form.Q_Quantidade_Romaneio.sql().setText(QStringLiteral(
            "SELECT COUNT(*) QUANTIDADE FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"));
        form.Impressora.Destino = impressora.Destino;
        // Key list 0 names invoice 90. Title 2 goes to P so that the tests can tell a job that
        // marks titles in G from one that marks all it prints.
        exec(QStringLiteral("INSERT INTO KAVRA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 90);"
                            "UPDATE KAVRA_FIN.TITULO_RECEBER SET SITUACAO_DUPLICATA = 'P' WHERE SEQUENCIAL_TITULO_RECEBER = 2;"));
    }
    void TearDown() override {
        // The current folder must leave the temporary one before that is deleted, since some
        // systems refuse to remove a folder in use.
        QDir::setCurrent(anterior);
        ImpressaoNotaSaidaTest::TearDown();
    }
    QString anterior;
    kavra::host_api::TF_Nota_Fiscal_Saida form;
};

TEST_F(DuplicataTest, DupTxtAsFrozenGoesToThePrinterAndMarksTheGeneratedTitles) {
    ImprimeDuplicataQuarnel(form);
    const QByteArray dup = le(dir.filePath(QStringLiteral("Dup.txt")));
    confereGolden(dup, QStringLiteral("Dup.txt"));
    // Three titles of 36 lines and one closing line make 109 line ends. Title 2 is therefore
    // printed although it is in P.
    EXPECT_EQ(dup.count("\r\n"), 3 * 36 + 1);
    EXPECT_EQ(le(saida), dup) << "the printer gets the file's bytes untouched";
    // Title 2 was not in "G": it stays as it was.
    EXPECT_EQ(estado(), (QStringList{u"- A I"_qs, u"- A I"_qs, u"- A P"_qs}));
    // The first line of the amount in words is its first 90 characters, left on the form after the
    // job.
    EXPECT_EQ(form.Extenso1, form.Extenso.left(90));
}

TEST_F(DuplicataTest, AnInvoiceWithoutTitlesFallsBackToItsLoad) {
    // Titles billed by load hang on the load, not on the invoice.
    exec(QStringLiteral("UPDATE KAVRA_FIN.TITULO_RECEBER SET SEQUENCIAL_NOTA_SAIDA = NULL;"));
    // No title points to the invoice any more and none has a load yet, so both searches come back
    // empty.
    ImprimeDuplicataQuarnel(form);
    EXPECT_EQ(le(saida), QByteArray("\x1B\x12\r\n")) << "a load without titles: only the closing line, still sent";

    exec(QStringLiteral("UPDATE KAVRA_FIN.TITULO_RECEBER SET SEQUENCIAL_ROMANEIO = 55 WHERE SEQUENCIAL_TITULO_RECEBER IN (1, 3);"));
    // Removes the output of the first run, so the count below covers the second run alone.
    QFile::remove(saida);
    ImprimeDuplicataQuarnel(form);
    // Titles 1 and 3 hang on load 55: two times 36 lines plus the closing line, 73 in all.
    EXPECT_EQ(le(saida).count("\r\n"), 2 * 36 + 1);
    EXPECT_EQ(estado(), (QStringList{u"- A I"_qs, u"- A I"_qs, u"- A P"_qs}));
}

TEST_F(DuplicataTest, AFailingPrinterLeavesTheDuplicatasGenerated) {
    form.Impressora.Destino = kavra::textprint::Destino::paraArquivo(dir.filePath(QStringLiteral("sem/pasta.prn")));
    EXPECT_THROW(ImprimeDuplicataQuarnel(form), kavra::Exception);
    EXPECT_EQ(estado(), (QStringList{u"- A G"_qs, u"- A G"_qs, u"- A P"_qs}));
}

// 200 characters at width 90 split into 90, 90 and 20. Of 300 characters the last 30 are dropped,
// since three lines hold 270. Accented letters keep their case.
TEST(ImpressaoDuplicata, WordsSplitIntoThreeLinesAndOnlyAToZBecomeCapitals) {
    const QString texto = QString(200, u'x');
    const ExtensoPartes p = PartesExtenso(texto, 90);
    EXPECT_EQ(p.parte1.size(), 90);
    EXPECT_EQ(p.parte2, texto.mid(90, 90));
    EXPECT_EQ(p.parte3.size(), 20);
    EXPECT_EQ(PartesExtenso(QString(300, u'y'), 90).parte3.size(), 90) << "beyond 270 is left out";
    EXPECT_EQ(MaiusculasAZ(u"três reais e março"_qs), u"TRêS REAIS E MARçO"_qs);
}

// Punctuation in the input does not matter: the digits are taken out, filled with zeros on the
// left and masked again. The 9 digits of 3456789-09 become 00345678909 and then 003.456.789-09.
TEST(ImpressaoDuplicata, TaxNumberMasks) {
    const struct {
        bool cnpj;
        const char *entrada, *saida;
    } casos[] = {
        {true, "11222333000181", "11.222.333/0001-81"},
        {true, "11.222.333/0001-81", "11.222.333/0001-81"},
        {true, "1222333000181", "01.222.333/0001-81"},
        {false, "123.456.789-09", "123.456.789-09"},
        {false, "123 456 789 09", "123.456.789-09"},
        {false, "3456789-09", "003.456.789-09"},
    };
    for (const auto &c : casos) {
        QString texto = QString::fromLatin1(c.entrada), resultado;
        c.cnpj ? MascaraCNPJ(texto, resultado) : MascaraCPF(texto, resultado);
        EXPECT_EQ(resultado, QString::fromLatin1(c.saida)) << c.entrada;
        // The first argument is changed as well, so a caller's text holds the masked number
        // afterwards.
        EXPECT_EQ(texto, resultado);
    }
    // A text without a single digit is an error, not a number made up of zeros.
    QString semDigitos = QStringLiteral("ISENTO"), r;
    EXPECT_THROW(MascaraCPF(semDigitos, r), kavra::Exception);
}

// The RDprint duplicata: titles of key list 2, the customer's or the rural
// producer's address, agreement and condition lines, observations.
class DuplicataLorvantaTest : public DuplicataTest {
protected:
    // Gives each title its own case. Title 1 has a rebate, an instruction and an order item with a
    // contractual discount; title 2 has a natural person as customer, no representative and a due
    // date equal to its issue; title 3 comes from a sale tied to a rural property. The tables must
    // be created before the inserts that fill them.
    void SetUp() override {
        DuplicataTest::SetUp();
        // Tables of the instructions and sales areas, as far as this job reads them.
        criaSeFalta(u"KAVRA_FIN__INSTRUCAO_COBRANCA"_qs,
                    u"CREATE TABLE KAVRA_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA NUMBER(5) NOT NULL, "
                    "CAMPO_MODIFICACAO VARCHAR2(1));"_qs);
        criaSeFalta(u"KAVRA_FIN__INSTRUCAO_TITULO"_qs,
                    u"CREATE TABLE KAVRA_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER NUMBER(10) NOT NULL, "
                    "SEQUENCIAL_TITULO_RECEBER NUMBER(10) NOT NULL, CODIGO_INSTRUCAO_COBRANCA NUMBER(5));"_qs);
        criaSeFalta(u"KAVRA_VEN__ITEM_PEDIDO"_qs,
                    u"CREATE TABLE KAVRA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO NUMBER(10) NOT NULL, SEQUENCIAL_PEDIDO "
                    "NUMBER(10) NOT NULL, SEQUENCIAL_PRODUTO NUMBER(10) NOT NULL, DESCONTO_CONTRATUAL NUMBER(15,2));"_qs);
        exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA, CGC, ENDERECO, NUMERO, BAIRRO, CEP, CODIGO_CIDADE, INSCRICAO_ESTADUAL)
  VALUES (8, 'JOSÉ DA SILVA', 'F', '3456789-09', 'SITIO BOA VISTA', 'S/N', NULL, '13100-000', 1, 'ISENTO');
UPDATE KAVRA_FIN.CLIENTE SET NUMERO = '100', ENDERECO_COBRANCA = 'CAIXA POSTAL', NUMERO_COBRANCA = '45', CEP_COBRANCA = '13012-970',
  CIDADE_COBRANCA = 'CAMPINAS', UF_COBRANCA = 'SP' WHERE CODIGO_CLIENTE = 7;
INSERT INTO KAVRA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL) VALUES (31, 'JOÃO VENDAS REPRESENTAÇÕES COMERCIAIS LTDA');
INSERT INTO KAVRA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (237, 'BRADESCO');
UPDATE KAVRA_FIN.TITULO_RECEBER SET ID_ESPECIE_COBRANCA = 1, CODIGO_BANCO = 237;
UPDATE KAVRA_FIN.TITULO_RECEBER SET ABATIMENTO = 50 WHERE SEQUENCIAL_TITULO_RECEBER = 1;
UPDATE KAVRA_FIN.TITULO_RECEBER SET CODIGO_CLIENTE = 8, DATA_VENCIMENTO = DATA_EMISSAO, CODIGO_REPRESENTANTE = NULL WHERE SEQUENCIAL_TITULO_RECEBER = 2;
UPDATE KAVRA_MAT.NOTA_SAIDA SET DATA_SAIDA = TO_DATE('03/03/2026', 'DD/MM/YYYY');
INSERT INTO KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO) VALUES (1, 1, 90, 70);
INSERT INTO KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA, ID_VENDA_PDV) VALUES (3, 3, 90, 5);
INSERT INTO KAVRA_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, CAMPO_MODIFICACAO) VALUES (4, 'A');
INSERT INTO KAVRA_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, SEQUENCIAL_TITULO_RECEBER, CODIGO_INSTRUCAO_COBRANCA) VALUES (1, 1, 4);
INSERT INTO KAVRA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, DESCONTO_CONTRATUAL) VALUES (1, 70, 1, 3.5);
INSERT INTO KAVRA_FIN.VENDA_PDV (ID_VENDA_PDV, ID_PROPRIEDADE_RURAL) VALUES (5, 6);
INSERT INTO KAVRA_COOP.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, INSCRICAO_PRODUTOR, ENDERECO, CIDADE, CEP, UF)
  VALUES (6, 'PR-778.112', 'ESTRADA MUNICIPAL KM 12', 'ITAPIRA', '13970-000', 'SP');
INSERT INTO KAVRA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 1);
INSERT INTO KAVRA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 2);
INSERT INTO KAVRA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 3);
)"));
        // Has no WHERE, so both observation rows, which belong to title 3, get the same values.
        exec(QStringLiteral("UPDATE KAVRA_FIN.TITULO_RECEBER_OBSERVACAO SET OBSERVACAO1 = 'A', OBSERVACAO3 = 'OBS', OBSERVACAO4 = 12.5;"));
    }
    // The catalogue writes schema and table joined by two underscores, while the SQL uses a dot;
    // both arguments must name the same table, or the check looks for the wrong one.
    void criaSeFalta(const QString &tabela, const QString &sql) {
        // A server database holds every schema.
        if (!kavra::db::testing::onServer() && !connection->catalog().tables.contains(tabela)) exec(sql);
    }
};

TEST_F(DuplicataLorvantaTest, OneDocumentPerTitleAsFrozenAndTheConditionsAskedOnce) {
    // Prepares the reply to the question the job is about to ask.
    dialogs->answerInput(QStringLiteral("2,00%"));
    // Puts title 2 back into G, so here all three titles end in I.
    exec(QStringLiteral("UPDATE KAVRA_FIN.TITULO_RECEBER SET SITUACAO_DUPLICATA = 'G';"));
    ImprimeDuplicataLorvanta(form);
    confereGolden(le(saida), QStringLiteral("duplicata_lorvanta.prn"));
    // The reply is set into the fixed sentence, percent sign included.
    EXPECT_EQ(form.CondicoesEspeciais, u"APOS VCTO COBRAR COMIS.DE PERMANEN.DE 2,00% AO MES"_qs);
    EXPECT_EQ(estado(), (QStringList{u"- A I"_qs, u"- A I"_qs, u"- A I"_qs}));

    // The same screen asks no more; a settled title is left out.
    exec(QStringLiteral("UPDATE KAVRA_FIN.TITULO_RECEBER SET DATA_BAIXA = DATA_EMISSAO WHERE SEQUENCIAL_TITULO_RECEBER <> 2;"));
    QFile::remove(saida);
    ImprimeDuplicataLorvanta(form);
    // One form feed per document, so one means that just title 2 was printed. It was already in I,
    // which does not stop a second print.
    EXPECT_EQ(le(saida).count('\x0C'), 1);
}

TEST_F(DuplicataLorvantaTest, CancelledConditionsKeepTheDefaultAndABlankAnswerDropsTheLine) {
    dialogs->cancelInput();
    // Leaves title 2 as the one key in list 2.
    exec(QStringLiteral("DELETE FROM KAVRA.CLAUSULA_IN WHERE NUMERO <> 2;"));
    ImprimeDuplicataLorvanta(form);
    EXPECT_EQ(form.CondicoesEspeciais, u"APOS VCTO COBRAR COMIS.DE PERMANEN.DE 5,00% AO MES"_qs);

    // The first screen has already asked its question, so a fresh one is needed to be asked again.
    // Its queries stay unset, as this job finds its titles through key list 2.
    kavra::host_api::TF_Nota_Fiscal_Saida outra;
    outra.Impressora.Destino = form.Impressora.Destino;
    dialogs->answerInput(QStringLiteral("  "));
    ImprimeDuplicataLorvanta(outra);
    // An answer of blanks empties the sentence, unlike cancelling, which keeps the 5,00% default.
    EXPECT_EQ(outra.CondicoesEspeciais, QString());
}

TEST_F(DuplicataLorvantaTest, ACancelledPrinterDialogOrAFailingPrinterLeavesTheTitleGenerated) {
    // Marks the question as already asked, so the job goes straight to the printer and no reply
    // has to be prepared.
    form.CondicoesPerguntadas = true;
    form.Impressora.ConfirmaSetup = false;
    ImprimeDuplicataLorvanta(form);
    EXPECT_EQ(estado(), (QStringList{u"- A G"_qs, u"- A G"_qs, u"- A P"_qs}));
    EXPECT_FALSE(QFile::exists(saida)) << "nothing printed";

    // The dialog is accepted again, so the failure that follows comes from the output path alone.
    form.Impressora.ConfirmaSetup = true;
    form.Impressora.Destino = kavra::textprint::Destino::paraArquivo(dir.filePath(QStringLiteral("sem/pasta.prn")));
    try {
        ImprimeDuplicataLorvanta(form);
        FAIL() << "no exception";
    } catch (const kavra::Exception &e) {
        // The message names 4321/1, the title being printed when the output failed; the others
        // stay unmarked as well.
        EXPECT_TRUE(e.message().startsWith(u"A duplicata 4321/1 não foi impressa e continua como estava."_qs));
    }
    EXPECT_EQ(estado(), (QStringList{u"- A G"_qs, u"- A G"_qs, u"- A P"_qs}));
}
