/*
 * Runs the boleto homologation check against a control table and looks at what it leaves behind:
 * the stored key, the history rows, the divergence rows and the messages shown. The fixture keeps
 * one DadosHomologacaoBoleto for the whole test, with pointers to its own queries, and valida
 * rewrites the title's row before running the check. A test normally places a control row first
 * with controle, issues one or more titles, then reads the tables back. State carries from one
 * valida call to the next, so the order of issues within a test matters.
 */
#include "ReceivablesFixture.h"

#include "frame/U_KAVRA.h"
#include "platform/db/Query.h"
#include "receivables/U_Rel_DivergenciaHomologacao.h"
#include "receivables/U_ValidacaoHomologacaoBoleto.h"

#include <QTemporaryFile>

using namespace kavra;

namespace {

// The boleto generator's rows for one title of the Bradesco account 2,
// collection species 1.
class HomologacaoBoletoTest : public ReceivablesTest {
protected:
    // The base SetUp comes first because the inserts and the titulo calls below need its
    // connection. A fatal assertion here ends SetUp and keeps the test body from running.
    void SetUp() override {
        ReceivablesTest::SetUp();
        ASSERT_TRUE(chave.open());
        chave.write("chave-de-teste-do-site\n");
        // The file stays open for the whole test, so the text must be flushed; otherwise a reader
        // opening it by name could find it still empty.
        chave.flush();
        // The variable belongs to the process, not to the fixture, which is why TearDown removes
        // it again.
        qputenv("KAVRA_CIPHER_KEY_FILE", chave.fileName().toLocal8Bit());
        exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (237, 'Bradesco');
INSERT INTO KAVRA_FIN.AGENCIA (CODIGO_BANCO, CODIGO_AGENCIA, NOME) VALUES (237, '2372', 'Empresas');
INSERT INTO KAVRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, CODIGO_BANCO, NOME, CODIGO_AGENCIA, NUMERO_CONTA, DIGITO_CONTA)
VALUES (2, 1, 237, 'Bradesco Movimento', '2372', '61534', '1');
INSERT INTO KAVRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, CODIGO_BANCO, NOME, CODIGO_AGENCIA, NUMERO_CONTA, DIGITO_CONTA)
VALUES (7, 1, 237, 'Bradesco Correspondente', '2372', '70001', '5');
)"));
        // Both titles have to exist: the report prints the divergence rows of 5 and 6 but leaves
        // out a row whose title is gone.
        titulo(5, 5, {}, QStringLiteral("CODIGO_BANCO = 237"));
        titulo(6, 5, {}, QStringLiteral("CODIGO_BANCO = 237"));
        // Both parameter rows are constants taken from DUAL, so the key does not depend on what
        // the parameter tables hold.
        parametrosFinanceiro.sql().setText(QStringLiteral("SELECT 1 IMPRIME_COMPROVANTE_ENTREGA FROM DUAL"));
        parametros.sql().setText(QStringLiteral("SELECT 0 DESCONTO_ABATIMENTO_BOLETO FROM DUAL"));
        parametrosFinanceiro.open();
        parametros.open();
        dados.Q_ParametrosFinanceiro = &parametrosFinanceiro;
        dados.Q_Parametros = &parametros;
        dados.V_ObservacaoBoleto = QStringLiteral("Não receber após o vencimento");
        dados.V_PostoAgencia = QStringLiteral("01");
        // The text uses the key's own separator, so its pieces become separate key elements: 2372
        // comes out at index 46 and 8 at index 47.
        dados.V_DadosAgenciaBoleto = QStringLiteral("2372|8||||");
    }
    void TearDown() override {
        qunsetenv("KAVRA_CIPHER_KEY_FILE");
        ReceivablesTest::TearDown();
    }
    // Checks one title with the generator's row as given.
    void valida(double tituloChave, const QString &correspondente = QStringLiteral("NULL"), const QString &carteira = QStringLiteral("'09'")) {
        // The same query object serves each call, so it is closed before its statement is
        // replaced.
        titulo_.close();
        // The texts go into the statement as they are: correspondente is a bare number or NULL,
        // and carteira brings its own quotes. The first arg fills %1 with the title, the second
        // fills %2 and %3 together.
        titulo_.sql().setText(QStringLiteral("SELECT %1 SEQUENCIAL_TITULO_RECEBER, 1 ID_ESPECIE_COBRANCA, 2 SEQ_CONTA_CORRENTE_DEFAULT, "
                                             "%2 SEQ_CONTA_CORRESPONDENTE, 'DM' ESPECIE_BOLETO, %3 CARTEIRA, "
                                             "'Pagável em qualquer banco' LOCAL_PAGAMENTO, 2 MULTA FROM DUAL")
                                  .arg(tituloChave)
                                  .arg(correspondente, carteira));
        titulo_.open();
        dados.Q_Impressao_Boleto_Laser = &titulo_;
        ValidaHomologacaoContaBoleto(dados);
    }
    // The defaulted comparison checks the three texts, which lets whole lists be compared with one
    // EXPECT_EQ.
    struct Divergencia {
        QString campo, antigo, novo;
        bool operator==(const Divergencia &) const = default;
    };
    // Rows come sorted by field name, so expected lists must be in that order. Account and title
    // are not read, and a null value equals an expected empty text.
    QList<Divergencia> divergencias() {
        QList<Divergencia> out;
        db::Cursor c = connection->query(QStringLiteral("SELECT CAMPO_ALTERADO, VALOR_ANTIGO, VALOR_NOVO FROM "
                                                        "KAVRA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO ORDER BY CAMPO_ALTERADO"));
        while (c.next()) out.append({c.toString(0), c.toString(1), c.toString(2)});
        return out;
    }
    int historico() { return scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.HISTORICO_HOMOLOGACAO")).toInt(); }
    // The column name is pasted into the SQL text, and the row read is id 1, the id that controle
    // writes.
    QVariant homologacao(const char *coluna) {
        return scalar(u"SELECT "_qs + QString::fromLatin1(coluna) + u" FROM KAVRA_FIN.HOMOLOGACAO_BOLETO WHERE ID_HOMOLOGACAO_BOLETO = 1"_qs);
    }
    // Deletes before inserting, so a single control row exists afterwards. CHAVE_BOLETO is not
    // filled, which leaves the account without a stored key until an issue stores one.
    void controle(const QString &homologado, const QString &versao = QStringLiteral("NULL"), double conta = 2) {
        exec(QStringLiteral("DELETE FROM KAVRA_FIN.HOMOLOGACAO_BOLETO; INSERT INTO KAVRA_FIN.HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO, "
                            "ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE, HOMOLOGADO, VERSAO_CHAVE_BOLETO) VALUES (1, 1, %3, %1, %2);")
                 .arg(homologado, versao)
                 .arg(conta));
    }

    QTemporaryFile chave;
    db::Query titulo_{QStringLiteral("Data_Base")}, parametrosFinanceiro{QStringLiteral("Data_Base")}, parametros{QStringLiteral("Data_Base")};
    DadosHomologacaoBoleto dados;
};

// The key is built from dados, so valida has to run first to attach the title's query. Indexes
// into parts start at 0 while the labels start at 1: the agency digit is parts[47] and label 48.
TEST_F(HomologacaoBoletoTest, TheKeyHoldsFiftyEightElementsInOrder) {
    valida(5);   // no control row: nothing to store
    const QStringList parts = SeparaTexto(MontaChaveHomologacao(dados), QStringLiteral("|"));
    ASSERT_EQ(parts.size(), ElementosChaveHomologacao);
    EXPECT_EQ(parts[7], u"Pagável em qualquer banco");
    EXPECT_EQ(parts[8], u"09");
    EXPECT_EQ(parts[41], u"1");
    EXPECT_EQ(parts[42], u"Não receber após o vencimento");
    EXPECT_EQ(parts[46], u"2372");
    EXPECT_EQ(parts[47], u"8");
    EXPECT_EQ(parts[52], u"0");
    EXPECT_EQ(RotuloElementoHomologacao(48), u"Dígito Agência Default");
    EXPECT_EQ(RotuloElementoHomologacao(58), u"Exibir Aviso de Término da Faixa");
}

// Without a control row nothing is written, and only this account's and
// title's earlier differences go: a batch keeps the others until printed.
TEST_F(HomologacaoBoletoTest, AnAccountWithoutControlOnlyLosesItsOwnOldDifferences) {
    // The two rows share account and species and differ in the title, which shows that the
    // clean-up looks at the title as well. Title 6's row stays and keeps
    // ExisteDivergenciaHomologacao true.
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO (SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, "
                        "SEQUENCIAL_TITULO_RECEBER, CAMPO_ALTERADO) VALUES (2, 1, 5, 'Carteira');"
                        "INSERT INTO KAVRA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO (SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, "
                        "SEQUENCIAL_TITULO_RECEBER, CAMPO_ALTERADO) VALUES (2, 1, 6, 'Multa');"));
    valida(5);
    EXPECT_EQ(divergencias(), (QList<Divergencia>{{QStringLiteral("Multa"), {}, {}}}));
    EXPECT_EQ(historico(), 0);
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_TRUE(ExisteDivergenciaHomologacao());
}

// In homologation every issue stores the key again, with its history, and
// warns; once homologated each changed element is a divergence row.
TEST_F(HomologacaoBoletoTest, StoringWhileInHomologationThenComparing) {
    // A null HOMOLOGADO counts as still in homologation; the first issue turns it into 0 and sets
    // key version 1.
    controle(QStringLiteral("NULL"));
    valida(5);
    EXPECT_EQ(homologacao("HOMOLOGADO").toInt(), 0);
    EXPECT_EQ(homologacao("VERSAO_CHAVE_BOLETO").toInt(), 1);
    EXPECT_EQ(homologacao("USUARIO_CHAVE_BOLETO").toString(), u"KAVRA");
    EXPECT_FALSE(homologacao("DATA_CHAVE_BOLETO").isNull());
    // The column does not hold the plain key: Criptografa with D turns it back. The comparison
    // must come before the next valida, while dados still describes the issue that was stored.
    EXPECT_EQ(Criptografa(QStringLiteral("D"), homologacao("CHAVE_BOLETO").toString(), {}), MontaChaveHomologacao(dados));
    EXPECT_EQ(historico(), 1);
    // Type B, title 5 and account 2 joined into one text; the count above guarantees a single row
    // to read.
    EXPECT_EQ(scalar(QStringLiteral("SELECT TIPO || SEQUENCIAL_TITULO_RECEBER || SEQUENCIAL_CONTA_CORRENTE FROM "
                                    "KAVRA_FIN.HISTORICO_HOMOLOGACAO")).toString(), u"B52");
    EXPECT_EQ(shown(), QStringList{QStringLiteral("ATENÇÃO! Conta Corrente em Homologação!")});
    valida(6);
    EXPECT_EQ(homologacao("HOMOLOGADO").toInt(), 0);
    EXPECT_EQ(historico(), 2);
    // Reading the messages also empties the list, so one entry here means that the second issue
    // warned on its own.
    EXPECT_EQ(shown().size(), 1);

    exec(QStringLiteral("UPDATE KAVRA_FIN.HOMOLOGACAO_BOLETO SET HOMOLOGADO = 1;"));
    // The stored key now comes from title 6, yet title 5 shows no difference: the two titles give
    // the same key.
    valida(5);
    EXPECT_TRUE(divergencias().isEmpty());
    // Two elements change at once, the agency digit from 8 to 9 and the carteira from 09 to 19,
    // and exactly two rows must result.
    dados.V_DadosAgenciaBoleto = QStringLiteral("2372|9||||");
    valida(5, QStringLiteral("NULL"), QStringLiteral("'19'"));
    EXPECT_EQ(divergencias(), (QList<Divergencia>{{QStringLiteral("Carteira"), QStringLiteral("09"), QStringLiteral("19")},
                                                   {QStringLiteral("Dígito Agência Default"), QStringLiteral("8"), QStringLiteral("9")}}));
    EXPECT_EQ(historico(), 2);   // the stored key no longer changes
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(HomologacaoBoletoTest, AnEmptyStoredKeyGivesTheCountRow) {
    controle(QStringLiteral("1"));
    valida(5);
    // The values are last indexes, not counts: an empty key gives -1 and one of 58 elements gives
    // 57. This one row replaces a comparison element by element.
    EXPECT_EQ(divergencias(), (QList<Divergencia>{{QStringLiteral("ALTERAÇÃO NA QUANTIDADE DE REGISTRO QUE COMPÕEM A CHAVE"),
                                                    QStringLiteral("-1"), QStringLiteral("57")}}));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Houve Alteração na quantidade de registro que compõem a chave de homologação!")});
}

// With version 2 in the control row an issue still adds history, but leaves the key null and the
// version at 2. Once homologated, the same row yields neither differences nor messages.
TEST_F(HomologacaoBoletoTest, AnotherKeyVersionIsNeitherBuiltNorCompared) {
    controle(QStringLiteral("0"), QStringLiteral("2"));
    valida(5);
    EXPECT_TRUE(homologacao("CHAVE_BOLETO").isNull());
    EXPECT_EQ(homologacao("VERSAO_CHAVE_BOLETO").toInt(), 2);
    EXPECT_EQ(historico(), 1);
    // Empties the message list so that the last check sees just the second issue.
    shown();
    exec(QStringLiteral("UPDATE KAVRA_FIN.HOMOLOGACAO_BOLETO SET HOMOLOGADO = 1;"));
    valida(5);
    EXPECT_TRUE(divergencias().isEmpty());
    EXPECT_TRUE(shown().isEmpty());
}

// The control row belongs to account 7. Without a correspondent the check looks at default account
// 2, finds no control and writes no history; with correspondent 7 it finds the row.
TEST_F(HomologacaoBoletoTest, TheCorrespondentAccountIsTheOneChecked) {
    controle(QStringLiteral("NULL"), QStringLiteral("NULL"), 7);
    valida(5);
    EXPECT_EQ(historico(), 0);
    valida(5, QStringLiteral("7"));
    EXPECT_EQ(historico(), 1);
    shown();
}

// The report prints the rows of every account and title; a row whose title
// no longer exists is left out.
TEST_F(HomologacaoBoletoTest, DivergenceReport) {
    // The inserts name no columns, so the values depend on the table's order: account, species,
    // title, field, old value, new value.
    exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO VALUES (2, 1, 5, 'Carteira', '09', '19');
INSERT INTO KAVRA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO VALUES (7, 1, 6, 'Multa', '2', '3');
INSERT INTO KAVRA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO VALUES (2, 1, 999, 'Aceite', 'N', 'S');
)"));
    TF_Rel_DivergenciaHomologacao relatorio;
    relatorio.Pr_ImprimeDivergenciaHomologacao();
    // The printed report arrives as one record of the test dialogs, whose plain text the checks
    // below search.
    const auto records = dialogs->takeRecords();
    ASSERT_EQ(records.size(), 1);
    const QString text = records.first().text;
    EXPECT_TRUE(text.contains(u"Divergências Homologação Boleto"));
    EXPECT_TRUE(text.contains(u"Carteira 09 19")) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Multa 2 3"));
    EXPECT_FALSE(text.contains(u"Aceite"));
    EXPECT_TRUE(text.contains(u"(01)Frigorífico Um"));
    EXPECT_TRUE(text.contains(u"237 - Bradesco"));
    EXPECT_TRUE(text.contains(u"2372 - Empresas"));
    EXPECT_TRUE(text.contains(u"61534-1 - Bradesco Movimento"));
    EXPECT_TRUE(text.contains(u"1 - Cobrança Simples"));
    // The report must close its query when it is done.
    EXPECT_FALSE(relatorio.Q_DivergenciaHomologacaoBoleto.isActive());
}

} // namespace
