/*
 * Runs a table of one-value SQL queries against a database and checks each answer by the kind of
 * value expected, then tests how a package's failure and the session's state pass through the
 * connection. expectPackageCases prepares the session and the extra rows before it walks the
 * table, since some answers depend on them. The three checks can run one after another on the same
 * connection: they share its session and its rows, so each sets or relies on what it names itself.
 * Failures are recorded without stopping, so one run reports as many as it can.
 */
#include "platform/db/server/tests/PackageCases.h"

#include <gtest/gtest.h>

namespace kavra::db::server::testing {

// Calls inside a row query (FROM a table or a subquery) reach the server's own
// function, not the twin a call made alone would.
// Title 20 of the demo: 30537.52 less 12215.01 received, 2% fine and 10.08 a
// day late; title 3 is settled; payable 7201 is for supplier 1002; index 2
// has quotations from 2026-05-31; payable 7201 owes 18500 with a fine of 370
// and 6.17 a day late, 7203 is settled.
const std::vector<PackageCase> &packageCases() {
    // Built on the first call and kept until the program ends. The type of the expected value
    // chooses the comparison in expectPackageCases, so a number must be written as a double: 0.0
    // is compared as a number, while a plain 0 would be an int and fall to the comparison of
    // texts. An empty QVariant means that the answer must be null. The amounts follow from each
    // other: 30537.52 - 12215.01 = 18322.51 open, a fine of 366.45 and ten days at 10.08 = 100.80
    // give 18789.76.
    static const std::vector<PackageCase> cases = {
        {"open amount", "SELECT KAVRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(20) FROM DUAL", 18322.51},
        {"open amount of a settled title", "SELECT KAVRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(3) FROM DUAL", 0.0},
        {"open amount of no title", "SELECT KAVRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(-1) FROM DUAL", QVariant()},
        {"received up to any day", "SELECT KAVRA_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(20, NULL, 1) FROM DUAL", 12215.01},
        {"received before the receipt",
         "SELECT KAVRA_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_RECEBER, "
         "(SELECT MIN(R.DATA_RECEBIMENTO) - 1 FROM KAVRA_FIN.RECEBIMENTO_TITULO R "
         "WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER), 1) "
         "FROM KAVRA_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER = 20", 0.0},
        {"cancelled", "SELECT KAVRA_FIN.PKG_TITULO_RECEBER.VALOR_CANCELADO(20) FROM DUAL", 0.0},
        {"fine ten days late",
         "SELECT KAVRA_FIN.PKG_TITULO_RECEBER.VALOR_MULTA(SEQUENCIAL_TITULO_RECEBER, DATA_VENCIMENTO + 10) "
         "FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 20", 366.45},
        {"interest ten days late",
         "SELECT KAVRA_FIN.PKG_TITULO_RECEBER.VALOR_MORA(SEQUENCIAL_TITULO_RECEBER, DATA_VENCIMENTO + 10) "
         "FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 20", 100.8},
        {"no fine on the due day",
         "SELECT KAVRA_FIN.PKG_TITULO_RECEBER.VALOR_MULTA(SEQUENCIAL_TITULO_RECEBER, DATA_VENCIMENTO) "
         "FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 20", 0.0},
        {"updated ten days late",
         "SELECT KAVRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(SEQUENCIAL_TITULO_RECEBER, DATA_VENCIMENTO + 10) "
         "FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 20", 18789.76},
        {"updated on the due day",
         "SELECT KAVRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(SEQUENCIAL_TITULO_RECEBER, DATA_VENCIMENTO) "
         "FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 20", 18322.51},
        {"updated of a settled title",
         "SELECT KAVRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(3, TRUNC(SYSDATE)) FROM DUAL", 0.0},
        {"instalment", "SELECT KAVRA_FIN.PARCELA(20) FROM DUAL", QStringLiteral("001")},
        {"instalment of no title", "SELECT KAVRA_FIN.PARCELA(-1) FROM DUAL", QStringLiteral("001")},
        {"index of no index", "SELECT KAVRA_FIN.VALOR_INDICE(NULL, TRUNC(SYSDATE)) FROM DUAL", 1.0},
        {"national currency", "SELECT KAVRA_FIN.VALOR_INDICE(1, TRUNC(SYSDATE)) FROM DUAL", 1.0},
        {"index on its first day",
         "SELECT KAVRA_FIN.VALOR_INDICE(2, TRUNC(SYSDATE) - 200) FROM DUAL", 5.3926},
        {"index the day before its first", "SELECT KAVRA_FIN.VALOR_INDICE(2, TRUNC(SYSDATE) - 201) FROM DUAL",
         0.0},
        {"digits only", "SELECT KAVRA.SO_NUMERO('12.345-6/7') FROM DUAL", QStringLiteral("1234567")},
        {"no digits", "SELECT KAVRA.SO_NUMERO('abc') FROM DUAL", QVariant()},
        {"no blanks", "SELECT KAVRA.RETIRA_ESPACOS(' a b ') FROM DUAL", QStringLiteral("ab")},
        {"company allowed", "SELECT KAVRA.PERMISSAO_EMPRESA(1) FROM DUAL", 1.0},
        {"assignor code padded", "SELECT KAVRA_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE(237, '123-4') FROM DUAL",
         QStringLiteral("0001234")},
        {"assignor code wider than the bank's", "SELECT KAVRA_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE(104, '512384-9') FROM DUAL",
         QStringLiteral("5123849")},
        {"payable open", "SELECT KAVRA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(7201, TRUNC(SYSDATE)) FROM DUAL", 18500.0},
        {"payable settled", "SELECT KAVRA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(7203, TRUNC(SYSDATE)) FROM DUAL", 0.0},
        {"payable ten days late",
         "SELECT KAVRA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(SEQUENCIAL_TITULO_PAGAR, DATA_VENCIMENTO + 10) "
         "FROM KAVRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 7201", 18931.7},
        {"payable on its due day",
         "SELECT KAVRA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(SEQUENCIAL_TITULO_PAGAR, DATA_VENCIMENTO) "
         "FROM KAVRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 7201", 18500.0},
        {"payable's supplier", "SELECT KAVRA_FIN.DESCRICAO_TITULO(7201) FROM DUAL",
         QStringLiteral("Embalagens Pantanal Indústria e Comércio Ltda")},
        {"budget's account in a row", "SELECT CC.DESCRICAO FROM KAVRA_FIS.CONTA_CONTABIL CC "
         "WHERE CC.CONTA = KAVRA_FIN.PROCURA_CONTA_EMPENHO('3301', 1, NULL)", QStringLiteral("Juros e multas recebidos")},
        {"account with no child", "SELECT KAVRA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(71) FROM DUAL", 0.0},
        {"account with a child", "SELECT KAVRA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CODIGO_CONTA_CONTABIL) "
         "FROM KAVRA_FIS.CONTA_CONTABIL WHERE CODIGO_CONTA_CONTABIL = 72", 1.0},
        {"supplier's state", "SELECT KAVRA_MAT.SITUACAO_FORNECEDOR(1002) FROM DUAL", QStringLiteral("A")},
        {"no supplier", "SELECT KAVRA_MAT.SITUACAO_FORNECEDOR(-1) FROM DUAL", QVariant()},
        // Calls made alone of functions the server computes through their twins.
        {"session company", "SELECT KAVRA.PKG_KAVRA.GET_EMPRESA FROM DUAL", 1.0},
        {"budget account", "SELECT KAVRA_FIN.PROCURA_CONTA_EMPENHO('3101', 1, NULL) FROM DUAL", QStringLiteral("3101")},
        // The session's company and rights inside a row query (expectPackageCases denies updating).
        {"session company in a row", "SELECT NVL(KAVRA.PKG_KAVRA.GET_EMPRESA, 0) FROM DUAL", 1.0},
        {"insert allowed", "SELECT NVL(KAVRA.PKG_KAVRA.GET_NO_INSERT, 0) FROM DUAL", 0.0},
        {"update denied", "SELECT NVL(KAVRA.PKG_KAVRA.GET_NO_UPDATE, 0) FROM DUAL", 1.0},
        // Company 1 writes instalments as "/00"; company 2 has no parameters.
        {"title number in the company's format", "SELECT KAVRA_FIN.PKG_TITULO_RECEBER.FORMATANUMEROTITULORECEBER(1, "
         "'7001', 2, NULL, NULL) FROM KAVRA.CONFIG_KAVRA", QStringLiteral("7001/02")},
        {"title number in a given format", "SELECT KAVRA_FIN.PKG_TITULO_RECEBER.FORMATANUMEROTITULORECEBER(1, "
         "' 7001 ', 12.5, '.', '0000') FROM KAVRA.CONFIG_KAVRA", QStringLiteral("7001.0013")},
        {"title number without parameters", "SELECT KAVRA_FIN.PKG_TITULO_RECEBER.FORMATANUMEROTITULORECEBER(2, "
         "'7001', 3, NULL, NULL) FROM KAVRA.CONFIG_KAVRA", QStringLiteral("7001-3")},
        {"instalment alone", "SELECT KAVRA_FIN.PKG_TITULO_RECEBER.FORMATANUMEROTITULORECEBER(1, NULL, 4, NULL, NULL) "
         "FROM KAVRA.CONFIG_KAVRA", QStringLiteral("04")},
        // Rights by list (rows of packageFixture): the session user is KAVRA.
        {"instruction listing nobody", "SELECT KAVRA_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(CODIGO_INSTRUCAO_COBRANCA) "
         "FROM KAVRA_FIN.INSTRUCAO_COBRANCA WHERE CODIGO_INSTRUCAO_COBRANCA = 2", 1.0},
        {"instruction listing another user", "SELECT KAVRA_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(CODIGO_INSTRUCAO_COBRANCA) "
         "FROM KAVRA_FIN.INSTRUCAO_COBRANCA WHERE CODIGO_INSTRUCAO_COBRANCA = 9", 0.0},
        {"instruction listing the user in lower case",
         "SELECT KAVRA_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(CODIGO_INSTRUCAO_COBRANCA) "
         "FROM KAVRA_FIN.INSTRUCAO_COBRANCA WHERE CODIGO_INSTRUCAO_COBRANCA = 7", 1.0},
        {"occurrence listing nobody", "SELECT KAVRA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(D.CODIGO) "
         "FROM (SELECT 1 CODIGO FROM DUAL) D", 1.0},
        {"occurrence listing another user", "SELECT KAVRA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(D.CODIGO) "
         "FROM (SELECT 90 CODIGO FROM DUAL) D", 0.0},
        {"occurrence listing the user", "SELECT KAVRA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(D.CODIGO) "
         "FROM (SELECT 91 CODIGO FROM DUAL) D", 1.0},
        {"settlement type listing another user", "SELECT KAVRA_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO(CODIGO_TIPO_BAIXA) "
         "FROM KAVRA_FIN.TIPO_BAIXA WHERE CODIGO_TIPO_BAIXA = 3", 0.0},
        {"settlement type listing the user", "SELECT KAVRA_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO(CODIGO_TIPO_BAIXA) "
         "FROM KAVRA_FIN.TIPO_BAIXA WHERE CODIGO_TIPO_BAIXA = 4", 1.0},
        {"settlement type listing nobody", "SELECT KAVRA_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO(CODIGO_TIPO_BAIXA) "
         "FROM KAVRA_FIN.TIPO_BAIXA WHERE CODIGO_TIPO_BAIXA = 1", 1.0},
        // Settlement type 2 posts on account 1 and lets the user change it; 5 only on account 1; 1 names none.
        {"type bound to another account", "SELECT KAVRA_FIN.PKG_TIPO_BAIXA.PERMISSAO_CONTA_CORRENTE(CODIGO_TIPO_BAIXA, 2) "
         "FROM KAVRA_FIN.TIPO_BAIXA WHERE CODIGO_TIPO_BAIXA = 5", 0.0},
        {"type bound to the account", "SELECT KAVRA_FIN.PKG_TIPO_BAIXA.PERMISSAO_CONTA_CORRENTE(CODIGO_TIPO_BAIXA, 1) "
         "FROM KAVRA_FIN.TIPO_BAIXA WHERE CODIGO_TIPO_BAIXA = 5", 1.0},
        {"type that lets the account change", "SELECT KAVRA_FIN.PKG_TIPO_BAIXA.PERMISSAO_CONTA_CORRENTE(CODIGO_TIPO_BAIXA, 2) "
         "FROM KAVRA_FIN.TIPO_BAIXA WHERE CODIGO_TIPO_BAIXA = 2", 1.0},
        {"type naming no account", "SELECT KAVRA_FIN.PKG_TIPO_BAIXA.PERMISSAO_CONTA_CORRENTE(CODIGO_TIPO_BAIXA, 2) "
         "FROM KAVRA_FIN.TIPO_BAIXA WHERE CODIGO_TIPO_BAIXA = 1", 1.0},
        {"no type", "SELECT KAVRA_FIN.PKG_TIPO_BAIXA.PERMISSAO_CONTA_CORRENTE(D.CODIGO, 1) "
         "FROM (SELECT -1 CODIGO FROM DUAL) D", 0.0},
        // Price table 1 holds products 1 to 4 at a minimum price; table 90 gives product 1 a base price too.
        {"table's minimum price", "SELECT KAVRA_VEN.PKG_TABELA_PRECO.VALOR_UNITARIO_TABELA(I.SEQUENCIAL_TABELA_PRECO, "
         "I.SEQUENCIAL_PRODUTO, NULL, NULL, NULL, NULL) FROM KAVRA_VEN.ITEM_PRECO I "
         "WHERE I.SEQUENCIAL_TABELA_PRECO = 1 AND I.SEQUENCIAL_PRODUTO = 1", 62.9},
        {"table's base price first", "SELECT KAVRA_VEN.PKG_TABELA_PRECO.VALOR_UNITARIO_TABELA(I.SEQUENCIAL_TABELA_PRECO, "
         "I.SEQUENCIAL_PRODUTO, 1, 1, 1, 1) FROM KAVRA_VEN.ITEM_PRECO I "
         "WHERE I.SEQUENCIAL_TABELA_PRECO = 90 AND I.SEQUENCIAL_PRODUTO = 1", 12.5},
        {"product not in the table", "SELECT KAVRA_VEN.PKG_TABELA_PRECO.VALOR_UNITARIO_TABELA(D.CODIGO, -1, "
         "NULL, NULL, NULL, NULL) FROM (SELECT 1 CODIGO FROM DUAL) D", QVariant()},
        // 2026-09-07, a Monday, is a holiday of packageFixture.
        {"due on a business day", "SELECT TO_CHAR(KAVRA_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(1, "
         "TO_DATE('04/09/2026 15:30', 'DD/MM/YYYY HH24:MI')), 'DD/MM/YYYY HH24:MI') FROM DUAL", QStringLiteral("04/09/2026 00:00")},
        {"due on a Saturday before a holiday", "SELECT TO_CHAR(KAVRA_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(1, "
         "TO_DATE('05/09/2026', 'DD/MM/YYYY')), 'DD/MM/YYYY') FROM DUAL", QStringLiteral("08/09/2026")},
        {"due on a holiday", "SELECT TO_CHAR(KAVRA_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(1, "
         "TO_DATE('07/09/2026', 'DD/MM/YYYY')), 'DD/MM/YYYY') FROM DUAL", QStringLiteral("08/09/2026")},
        {"due on no day", "SELECT TO_CHAR(KAVRA_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(1, NULL), 'DD/MM/YYYY') FROM DUAL",
         QVariant()},
    };
    // The reference stays valid for callers because the vector is static; they share one list and
    // cannot change it.
    return cases;
}

namespace {

// Rows the demo lacks that the cases of rights by list, prices, holidays and a parent account need.
const char *const packageFixture[] = {
    "INSERT INTO KAVRA_FIN.INSTRUCAO_COBRANCA_USUARIO (CODIGO_INSTRUCAO_COBRANCA, USERNAME) VALUES (9, 'OUTRO')",
    "INSERT INTO KAVRA_FIN.INSTRUCAO_COBRANCA_USUARIO (CODIGO_INSTRUCAO_COBRANCA, USERNAME) VALUES (7, 'OUTRO')",
    "INSERT INTO KAVRA_FIN.INSTRUCAO_COBRANCA_USUARIO (CODIGO_INSTRUCAO_COBRANCA, USERNAME) VALUES (7, 'kavra')",
    "INSERT INTO KAVRA_FIN.OCORRENCIA_PAGAR_USUARIO (ID_OCORRENCIA_PAGAR, USUARIO) VALUES (90, 'OUTRO')",
    "INSERT INTO KAVRA_FIN.OCORRENCIA_PAGAR_USUARIO (ID_OCORRENCIA_PAGAR, USUARIO) VALUES (91, 'KAVRA')",
    "INSERT INTO KAVRA_FIN.TIPO_BAIXA_USUARIO (CODIGO_TIPO_BAIXA, USERNAME) VALUES (3, 'OUTRO')",
    "INSERT INTO KAVRA_FIN.TIPO_BAIXA_USUARIO (CODIGO_TIPO_BAIXA, USERNAME) VALUES (4, 'KAVRA')",
    "INSERT INTO KAVRA_VEN.ITEM_PRECO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO_MINIMO, PRECO_BASE) "
    "VALUES (90, 1, 10, 12.5)",
    "INSERT INTO KAVRA_FIN.FERIADO (DATA, DESCRICAO) VALUES (TO_DATE('07/09/2026', 'DD/MM/YYYY'), 'Independência')",
    "INSERT INTO KAVRA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, CODIGO_EMPRESA, CONTA_PAI) "
    "VALUES (90, 330201, 'Descontos de vendas', 1, 72)",
};

} // namespace

// Leaves its marks on the connection: the fixture rows are not removed, and company 1 and the
// denied update stay in the session. A second call on the same database would insert the same rows
// again, so give each call a database of its own.
void expectPackageCases(Connection &db) {
    // The company cases expect 1 from GET_EMPRESA, both alone and within NVL, so this must be set
    // before the loop.
    db.session().company = 1;
    // Makes GET_NO_UPDATE answer 1 while GET_NO_INSERT must still answer 0. The insert flag is not
    // touched here, so the session has to arrive with it off.
    db.session().noUpdate = true;
    // Goes before the queries because they read these rows: account 72 has a child only through
    // account 90's CONTA_PAI, and 05/09/2026 moves past Sunday and the holiday on Monday to 08/09.
    // The call is outside the try below, so a row that cannot be inserted ends the whole check
    // instead of producing a string of misleading case failures. The texts hold accented letters,
    // hence fromUtf8.
    for (const char *row : packageFixture) db.execute(QString::fromUtf8(row));
    for (const PackageCase &c : packageCases()) {
        SCOPED_TRACE(c.name);
        QVariant got;
        // An error in one query is recorded against its case and the loop goes on, so a single
        // function that fails does not hide the answers of the others.
        try {
            got = db.scalar(QString::fromUtf8(c.sql));
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what();
            // Skips the comparison, as there is no answer to compare: `got` is still null here and
            // would satisfy a case that expects null, or add a second, confusing failure to the
            // others.
            continue;
        }
        // Null is tested first because the comparison of texts cannot see it: a null QVariant
        // turns into an empty string, which equals any other empty string.
        if (c.expected.isNull()) {
            EXPECT_TRUE(got.isNull()) << got.toString().toStdString();
        } else if (c.expected.userType() == QMetaType::Double) {
            bool number = false;
            const double v = got.toDouble(&number);
            EXPECT_TRUE(number && !got.isNull()) << got.toString().toStdString();
            // The tolerance covers only the rounding of binary fractions, not of money. Two per
            // cent of 18322.51 is 366.4502, so a fine left unrounded would miss the expected
            // 366.45 by 0.0002 and fail.
            EXPECT_NEAR(v, c.expected.toDouble(), 1e-9);
        } else {
            // Compared as text so that leading zeros count: '123-4' for bank 237 must come back as
            // 0001234, and 1234 would fail.
            EXPECT_EQ(got.toString(), c.expected.toString());
        }
    }
}

// The block first changes a row that exists and then calls the function that fails, so there is
// something to undo. No transaction is opened here, which leaves the undoing to the execution of
// the block itself and not to a rollback by the caller.
void expectPackageFailureCarriesItsCode(Connection &db) {
    // Counts the mark over the whole table, not just title 20, so it relies on no title having
    // this note beforehand.
    const QString count = QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.TITULO_RECEBER WHERE OBSERVACAO = 'antes'");
    try {
        db.execute(QStringLiteral("BEGIN UPDATE KAVRA_FIN.TITULO_RECEBER SET OBSERVACAO = 'antes' WHERE SEQUENCIAL_TITULO_RECEBER = 20; "
                                  "KAVRA_FIN.PKG_TITULO_RECEBER.GERANOSSONUMERO(-1); END;"));
        // Reached only if the block returns normally. It records the failure without leaving, so
        // the count at the end is checked too.
        ADD_FAILURE() << "no failure";
    } catch (const DatabaseError &e) {
        // Only a DatabaseError is caught; an exception of another type leaves the function. The
        // engine's message and the statement are printed on a mismatch, to show which error came
        // instead.
        EXPECT_EQ(e.oraCode(), u"ORA-20001") << e.engineMessage().toStdString() << e.statement().toStdString();
        // Looks for the phrase within the message, so an engine may put its own words around the
        // package's text.
        EXPECT_TRUE(e.engineMessage().contains(u"sem banco de cobrança"_qs)) << e.engineMessage().toStdString();
    }
    // Read on the same connection after the failure, so it shows both that the update is gone and
    // that the connection still answers queries.
    EXPECT_EQ(db.scalar(count).toInt(), 0);
}

// Reads the same query after each change, so an answer kept from an earlier run of that text would
// be caught. The order of the steps matters, as later answers depend on the company left by
// earlier ones.
void expectSessionPackageFollowsTheSession(Connection &db) {
    // Packs the state into one text: the insert, update and delete flags, a slash and the company,
    // so 010/3 means only updating is denied, in company 3. NVL keeps each flag to one digit,
    // since a null would add nothing to the text and shift the others.
    const QString rights = QStringLiteral(
        "SELECT NVL(kavra.pkg_kavra.get_NO_INSERT,0) || NVL(kavra.pkg_kavra.get_NO_UPDATE,0) || "
        "NVL(kavra.pkg_kavra.get_NO_DELETE,0) || '/' || KAVRA.PKG_KAVRA.GET_EMPRESA FROM DUAL");
    // A reference to the connection's own session: the assignments below run no statement, and the
    // next query has to see them.
    Session &s = db.session();
    // Sets the company and all three flags, because expectPackageCases may have left updating
    // denied on this connection.
    s.company = 1;
    s.noInsert = s.noUpdate = s.noDelete = false;
    EXPECT_EQ(db.scalar(rights).toString(), u"000/1");
    s.noUpdate = true;
    // Two fields change before the next query, which must show both at once.
    s.company = 3;
    EXPECT_EQ(db.scalar(rights).toString(), u"010/3");
    // Changed by the package itself, inside a transaction that is undone.
    db.startTransaction();
    // Here the change goes the other way, from SQL to the session: the package sets company 5
    // while s.company was last assigned 3 from C++.
    db.execute(QStringLiteral("BEGIN KAVRA.PKG_KAVRA.SET_EMPRESA(:empresa); END;"), {{QStringLiteral("empresa"), 5}});
    // The flags must stay 010: setting the company through the package leaves the rights as they
    // were.
    EXPECT_EQ(db.scalar(rights).toString(), u"010/5");
    // Package state is not part of a transaction in Oracle, so company 5 must outlive the
    // rollback. An engine that kept it in a setting bound to the transaction would fall back to 3.
    db.rollback();
    // Only the flags are assigned after the rollback, not the company. The 5 in the next answer
    // can therefore come only from the package's call, and pushing new flags must not bring back
    // the older 3.
    s.noInsert = s.noDelete = true;
    s.noUpdate = false;
    EXPECT_EQ(db.scalar(rights).toString(), u"101/5");
    // Uses the company as a filter instead of a selected column, another place where a row query
    // calls the function; the single row of DUAL is counted only if it sees 5.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM DUAL WHERE KAVRA.PKG_KAVRA.GET_EMPRESA = 5")).toInt(), 1);
    // Clears the rights and goes back to company 1 for whoever uses the connection next. It comes
    // last because the checks above need company 5.
    s.noInsert = s.noDelete = false;
    s.company = 1;
}

} // namespace kavra::db::server::testing
