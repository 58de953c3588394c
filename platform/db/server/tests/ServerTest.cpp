/*
 * Runs Oracle-style SQL against databases opened with server::openDatabase and checks what comes
 * back through Connection, Cursor and the session. Cases about reopening, upgrading or several
 * connections work on a file in a QTemporaryDir, and end the first connection's block before
 * opening the file again. An earlier schema is imitated by opening a current database, altering
 * its KAVRA_ENGINE rows and dropping objects through sqlite3_exec, which takes stored names such
 * as KAVRA_FIN__TABLE rather than KAVRA_FIN.TABLE. The statement corpus goes from readCorpus
 * through parameterNames to execution inside a transaction that is rolled back.
 */
#include "platform/core/DateTime.h"
#include "platform/db/server/Server.h"
#include "platform/db/server/tests/PackageCases.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace kavra;
using namespace kavra::db;

namespace {

// One corpus record. The name holds the whole header text after "-- ", kind included, and serves
// to identify the statement in a failure message.
struct CorpusEntry {
    QString name;
    QString sql;
};

// Records of the statement corpus: a "-- name | kind" line, the statement,
// and a line ";;".
QList<CorpusEntry> readCorpus(const QString &path) {
    QFile f(path);
    // An unreadable file gives an empty list rather than an error, so the caller has to check the
    // size.
    if (!f.open(QIODevice::ReadOnly)) return {};
    QList<CorpusEntry> out;
    CorpusEntry current;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        // Trimming lets the separator match with a carriage return or spaces around it. A record
        // is added here alone, so text after the last ";;" is dropped, including the empty piece
        // that split leaves after a final newline.
        if (line.trimmed() == u";;") {
            out << current;
            current = {};
        } else if (current.sql.isEmpty() && line.startsWith(u"-- ")) {
            // A "-- " line counts as the header only while the statement is still empty; later
            // ones stay in the SQL as comments.
            current.name = line.mid(3);
        } else {
            // Blank lines are kept too, so the header must directly follow the ";;": a blank line
            // between them would make the SQL non-empty and turn the header into part of the
            // statement.
            current.sql += line + u'\n';
        }
    }
    // Each line was added with its newline, so "SELECT 1" is stored as "SELECT 1\n" until this
    // loop cuts the ending off.
    for (auto &e : out) {
        while (e.sql.endsWith(u'\n')) e.sql.chop(1);
    }
    return out;
}

// Collects the bind names by translating the text against the connection's catalog. One source
// text can become several statements; the set merges their names, so a parameter used in two of
// them is bound once.
QSet<QString> parameterNames(Connection &db, const QString &sql) {
    QSet<QString> names;
    for (const auto &st : oracle::translate(sql, db.catalog()).statements)
        for (const auto &p : st.params) names.insert(p);
    return names;
}

} // namespace

// The first opening must create an empty schema and the second must find it and leave the stored
// row alone.
TEST(Server, CreatesTheSchemaOnceAndReopens) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("erp.db"));
    {
        auto db = server::openDatabase(path);
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.TITULO_PAGAR")).toInt(), 0);
        db->execute(QStringLiteral("INSERT INTO KAVRA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco')"));
    }
    // If the second opening made the tables again, the count below would be 0 instead of 1.
    auto db = server::openDatabase(path);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.BANCO")).toInt(), 1);
    // The sequence has to answer after reopening; its exact number is left open.
    EXPECT_GT(db->scalar(QStringLiteral("SELECT KAVRA.SQ_NOTIFICACAO.NEXTVAL FROM DUAL")).toInt(), 0);
}

// Key lists, homologation differences and accounting inconsistencies are the
// connection's own: two clerks on one file never see, mix or clear each
// other's rows, and nothing of them outlives the connection.
TEST(Server, SessionListsArePrivateToTheirConnection) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("erp.db"));
    // Both connections stay open on the same file for the whole loop, which is what would let rows
    // leak from one to the other.
    auto a = server::openDatabase(path);
    auto b = server::openDatabase(path);
    // Each string is an INSERT without its opening words, so that the table name can be cut from
    // the same text that fills it.
    const char *const tables[] = {"KAVRA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (10, :v)",
                                  "KAVRA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO (SEQUENCIAL_TITULO_RECEBER, CAMPO_ALTERADO) VALUES (:v, 'x')",
                                  "KAVRA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, CHAVE) VALUES (1, :v)"};
    for (const char *insert : tables) {
        SCOPED_TRACE(insert);
        // The text up to the first space, for example KAVRA.CLAUSULA_IN.
        const QString table = QString::fromLatin1(insert).section(u' ', 0, 0);
        a->execute(u"INSERT INTO "_qs + QString::fromLatin1(insert), {{QStringLiteral("v"), 11}});
        b->execute(u"INSERT INTO "_qs + QString::fromLatin1(insert), {{QStringLiteral("v"), 12}});
        // The DELETE has no WHERE: were the rows shared, it would take a's row as well and the
        // count for a would be 0, not 1.
        b->execute(u"DELETE FROM "_qs + table);
        EXPECT_EQ(a->scalar(u"SELECT COUNT(*) FROM "_qs + table).toInt(), 1);
        EXPECT_EQ(b->scalar(u"SELECT COUNT(*) FROM "_qs + table).toInt(), 0);
        // A third connection opened while a still holds its row must start with an empty list.
        auto c = server::openDatabase(path);
        EXPECT_EQ(c->scalar(u"SELECT COUNT(*) FROM "_qs + table).toInt(), 0);
    }
}

// A database made by an earlier schema takes the current one on opening: what
// it has already (tables, columns added later, indexes) is passed over.
TEST(Server, UpgradesADatabaseOfAnEarlierSchema) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("erp.db"));
    {
        auto db = server::openDatabase(path);
        // A SCHEMA value the program does not write itself makes the file pass for one of another
        // schema; the check after reopening expects it to have been replaced.
        db->execute(QStringLiteral("UPDATE KAVRA_ENGINE SET VALUE = 'anterior' WHERE NAME = 'SCHEMA'"));
        // The call goes straight to SQLite without the Oracle translation, hence the stored index
        // name. The assertion stops the case if the earlier state could not be set up.
        ASSERT_EQ(sqlite3_exec(db->handle(), "DROP INDEX KAVRA_FIN__IX_ITEM_PAGAMENTO_MODALIDADE", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // the key lists of an earlier schema: one stored table for everyone
        ASSERT_EQ(sqlite3_exec(db->handle(), "CREATE TABLE main.KAVRA__CLAUSULA_IN (CHAVE, NUMERO, DATA, CARACTER);"
                                             "INSERT INTO main.KAVRA__CLAUSULA_IN VALUES (10, 5, NULL, NULL)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    auto db = server::openDatabase(path);
    // The stored table must be gone from the main database, and the list read under the same name
    // must be empty: the old row (10, 5) may not turn up as the connection's own.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'KAVRA__CLAUSULA_IN'")).toInt(), 0);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA.CLAUSULA_IN")).toInt(), 0);
    // Compared with the old marker rather than a fixed value, so a change of schema needs no
    // change here.
    EXPECT_NE(db->scalar(QStringLiteral("SELECT VALUE FROM KAVRA_ENGINE WHERE NAME = 'SCHEMA'")).toString(), u"anterior");
    // The dropped index is made again although the table it belongs to was already there.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'KAVRA_FIN__IX_ITEM_PAGAMENTO_MODALIDADE'")).toInt(), 1);
}

// The titles' sales orders the triggers keep: a database made before them,
// or while they held a row only for a title with a relationship, has them
// brought into line on opening (a row for every title, none for a title
// gone), and the triggers keep them from then on.
TEST(Server, BringsTheTitlesSalesOrdersOfAnEarlierDatabaseIntoLine) {
    // The two passes start from different earlier states, in a new directory each, and must reach
    // the same rows.
    for (const bool comTabela : {false, true}) {
        SCOPED_TRACE(comTabela ? "table of the earlier rule" : "no table");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("erp.db"));
        // Writes the table as one line of "title:order/reference" items in title order. Missing
        // values add nothing to the text, so a title without an order reads "2:/".
        const auto linhas = [](Connection &db) {
            QStringList rows;
            db::Cursor c = db.query(QStringLiteral(
                "SELECT SEQUENCIAL_TITULO_RECEBER || ':' || ID_ORDEM_VENDA || '/' || NUMERO_REFERENCIA_CLIENTE"
                "  FROM KAVRA_FIN.TITULO_RECEBER_ORDEM_VENDA ORDER BY SEQUENCIAL_TITULO_RECEBER"));
            while (c.next()) rows << c.toString(0);
            return rows.join(u' ');
        };
        {
            auto db = server::openDatabase(path);
            db->execute(QStringLiteral("UPDATE KAVRA_ENGINE SET VALUE = 'anterior' WHERE NAME = 'SCHEMA'"));
            // With its version row gone as well, the database no longer records a schema version.
            db->execute(QStringLiteral("DELETE FROM KAVRA_ENGINE WHERE NAME = 'VERSAO'"));
            // an earlier schema: no triggers, and no table or one with the earlier rule's rows
            QStringList drops;
            {
                // The names are gathered first and the cursor ends with its block, because SQLite
                // can refuse a DROP while a SELECT is still being read.
                db::Cursor triggers = db->query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'"));
                while (triggers.next()) drops << u"DROP TRIGGER "_qs + triggers.toString(0);
            }
            // The table comes after the triggers in the list: SQLite removes a table's triggers
            // along with it, and a later DROP TRIGGER would then fail on a missing name.
            if (!comTabela) drops << QStringLiteral("DROP TABLE KAVRA_FIN__TITULO_RECEBER_ORDEM_VENDA");
            drops << QStringLiteral("DROP VIEW KAVRA_FIN__TITULO_RECEBER_OV_RECALCULO");
            for (const QString &drop : drops)
                ASSERT_EQ(sqlite3_exec(db->handle(), drop.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK) << drop.toStdString();
            // No trigger is left to react to these inserts. Title 1 reaches order 501 through
            // relationship 10, container 701 and invoice 601; title 2 has no relationship;
            // relationship 30 names title 3, which has no row.
            db->executeScript(QStringLiteral(
                "INSERT INTO KAVRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER) VALUES (1);"
                "INSERT INTO KAVRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER) VALUES (2);"
                "INSERT INTO KAVRA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, NUMERO_REFERENCIA_CLIENTE) VALUES (501, 'C1');"
                "INSERT INTO KAVRA_VEN.INVOICE (ID_INVOICE, ID_ORDEM_VENDA) VALUES (601, 501);"
                "INSERT INTO KAVRA_VEN.CONTAINER (SEQUENCIAL_PEDIDO, ID_INVOICE) VALUES (701, 601);"
                "INSERT INTO KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_PEDIDO)"
                " VALUES (10, 1, 701);"
                "INSERT INTO KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_PEDIDO)"
                " VALUES (30, 3, 701);"));
            if (comTabela)   // a row a relationship names, title or not; none for title 2
                db->executeScript(QStringLiteral(
                    "INSERT INTO KAVRA_FIN.TITULO_RECEBER_ORDEM_VENDA (SEQUENCIAL_TITULO_RECEBER, ID_ORDEM_VENDA, NUMERO_REFERENCIA_CLIENTE)"
                    " VALUES (1, 501, 'C1');"
                    "INSERT INTO KAVRA_FIN.TITULO_RECEBER_ORDEM_VENDA (SEQUENCIAL_TITULO_RECEBER, ID_ORDEM_VENDA, NUMERO_REFERENCIA_CLIENTE)"
                    " VALUES (3, 501, 'C1');"));
        }
        auto db = server::openDatabase(path);
        // Title 2 has gained a row with blank values and title 3 has none, whether the table was
        // missing or held the rows for 1 and 3.
        EXPECT_EQ(linhas(*db), u"1:501/C1 2:/");
        // From here the triggers made on opening do the work: the new reference must reach title
        // 1's row, and deleting title 2 must remove its row.
        db->execute(QStringLiteral("UPDATE KAVRA_VEN.ORDEM_VENDA SET NUMERO_REFERENCIA_CLIENTE = 'C2' WHERE ID_ORDEM_VENDA = 501"));
        db->execute(QStringLiteral("DELETE FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 2"));
        EXPECT_EQ(linhas(*db), u"1:501/C2");
    }
}

// Every statement the frame and the remittance jobs run prepares and runs on
// the embedded schema, with each parameter bound to 1.
TEST(Server, RunsEveryStatementOfTheFrameAndRemittance) {
    auto db = server::openDatabase(QStringLiteral(":memory:"));
    server::loadDemoData(*db);   // rows the inserts' foreign keys point at
    // The sorting and filtering examples wrap a placeholder list statement on
    // a table T and filter on its columns.
    db->execute(QStringLiteral("CREATE TABLE T (A NUMBER, X NUMBER, Y NUMBER, Z NUMBER, NOME VARCHAR2(40), VALOR NUMBER)"));
    auto corpus = readCorpus(QStringLiteral(KAVRA_TEST_DATA "/frame_and_remittance.sql"));
    // Without this floor a missing or cut-off corpus would leave the loop with little or nothing
    // to run, and the case would pass.
    ASSERT_GT(corpus.size(), 50);
    for (auto &entry : corpus) {
        // The placeholder list selects A alone, while the statements wrapped around it also sort
        // and filter on the other columns of T, so those have to be in the inner select.
        entry.sql.replace(QStringLiteral("SELECT A FROM T"), QStringLiteral("SELECT A, X, Y, Z, NOME, VALOR FROM T"));
        Params params;
        // A failing statement is recorded under its name and the loop goes on, so one run reports
        // the failures of the whole corpus.
        try {
            for (const QString &name : parameterNames(*db, entry.sql)) params.set(name, 1);
            // The rollback keeps a statement's inserts and deletes from changing the demo rows
            // that the later statements meet.
            db->startTransaction();
            db->execute(entry.sql, params);
            db->rollback();
        } catch (const Exception &e) {
            db->rollback();
            ADD_FAILURE() << entry.name.toStdString() << ": " << e.message().toStdString();
        }
    }
}

// Calls package functions and blocks as the application's SQL does, and checks that they share
// their state with the connection's session object.
TEST(Server, PackagesTheModuleCalls) {
    auto db = server::openDatabase(QStringLiteral(":memory:"));
    // The bind is named by a digit, so its key in the parameters is the string "1".
    const QString erro = QStringLiteral("select kavra.pkg_erro.mensagem_erro(:1) mensagem from dual");
    EXPECT_EQ(db->scalar(erro, {{QStringLiteral("1"), QStringLiteral("ORA-00001: UNIQUE constraint failed: X.ID")}}).toString(),
              u"Registro duplicado: já existe um registro com esta chave.");
    // A message without a recognised error code comes back unchanged.
    EXPECT_EQ(db->scalar(erro, {{QStringLiteral("1"), QStringLiteral("Falha qualquer")}}).toString(), u"Falha qualquer");

    // The value set by the block must be seen both by the package function and in the session's
    // company field.
    db->execute(QStringLiteral("BEGIN KAVRA.PKG_KAVRA.SET_EMPRESA(:empresa); END;"), {{QStringLiteral("empresa"), 7.0}});
    EXPECT_EQ(db->scalar(QStringLiteral("select KAVRA.PKG_KAVRA.Get_Empresa EMPRESA from dual")).toInt(), 7);
    EXPECT_EQ(db->session().company, 7);

    // Here the state goes the other way: a flag set on the session in C++ must be read by the
    // package function as 1, while the insert right, left untouched, reads 0.
    db->session().noDelete = true;
    Cursor rights = db->query(QStringLiteral(
        "SELECT NVL(kavra.pkg_kavra.get_NO_INSERT,0) NO_INSERT, NVL(kavra.pkg_kavra.get_NO_UPDATE,0) NO_UPDATE, "
        "NVL(kavra.pkg_kavra.get_NO_DELETE,0) NO_DELETE from DUAL"));
    ASSERT_TRUE(rights.next());
    EXPECT_EQ(rights.value(0).toInt(), 0);
    EXPECT_EQ(rights.value(2).toInt(), 1);

    // Emptying the settings first means the decimal comma can only come from the block that
    // follows.
    db->session().nls.clear();
    db->execute(QStringLiteral("BEGIN KAVRA.SET_NLS_PARAMETERS; END;"));
    EXPECT_EQ(db->session().decimalChar(), u',');
}

TEST(Server, ReceivableNumberAndDueDateRelease) {
    auto db = server::openDatabase(QStringLiteral(":memory:"));
    // The statement below selects from CONFIG_KAVRA instead of DUAL, so without a row there it
    // would return nothing at all.
    db->execute(QStringLiteral("INSERT INTO KAVRA.CONFIG_KAVRA (VALIDAR_CNPJ_CPF) VALUES (1)"));
    const QString format = QStringLiteral(
        " select\nkavra_fin.pkg_titulo_receber.formatanumerotituloreceber(:p_codigo_empresa,\n:p_numero_titulo,\n"
        ":p_parcela,\n:p_separador,\n:p_formato) retorno\n from kavra.config_kavra");
    // Formats installment 3 of title 1234 for company 1; only the separator and the format vary.
    auto number = [&](const QString &sep, const QString &fmt) {
        return db->scalar(format, {{QStringLiteral("p_codigo_empresa"), 1.0}, {QStringLiteral("p_numero_titulo"), QStringLiteral("1234")},
                                   {QStringLiteral("p_parcela"), 3.0}, {QStringLiteral("p_separador"), sep},
                                   {QStringLiteral("p_formato"), fmt}}).toString();
    };
    EXPECT_EQ(number(QStringLiteral("/"), QStringLiteral("00")), u"1234/03");
    // With neither argument given and no PARAMETROS row for the company, the result falls back to
    // a hyphen and an unpadded installment.
    EXPECT_EQ(number({}, {}), u"1234-3");
    // Once company 1 has its own settings, the same empty arguments take them: "." and "000" turn
    // 1234 and 3 into 1234.003.
    db->execute(QStringLiteral("INSERT INTO KAVRA_FIN.PARAMETROS (CODIGO_EMPRESA, SEPARADOR_SUFIXO_PARCELA, FORMATO_SUFIXO_PARCELA) "
                               "VALUES (1, '.', '000')"));
    EXPECT_EQ(number({}, {}), u"1234.003");

    const QString release = QStringLiteral(
        "select kavra_fin.pkg_titulo_pagar.LiberacaoVencimentoPagar(:codigo_empresa,\n:codigo_fornecedor,\n"
        ":numero_titulo,\n:usuario_liberado,\n:data_vencimento )liberacao\nfrom kavra.dual");
    // The due date carries a further 15 after the day and the user is in capitals, while the row
    // stored later has the bare day and 'maria ' with a space. The two must still match.
    const Params title{{QStringLiteral("codigo_empresa"), 1.0}, {QStringLiteral("codigo_fornecedor"), 10.0},
                       {QStringLiteral("numero_titulo"), QStringLiteral("NF-55")}, {QStringLiteral("usuario_liberado"), QStringLiteral("MARIA")},
                       {QStringLiteral("data_vencimento"), QVariant::fromValue(DateTime::encode(2026, 12, 20, 15))}};
    // No release has been stored yet, so the answer is 0; the same parameters give 1 after the
    // insert.
    EXPECT_EQ(db->scalar(release, title).toInt(), 0);
    db->execute(QStringLiteral("INSERT INTO KAVRA_FIN.LIBERACAO_VENCIMENTO_PAGAR (CODIGO_EMPRESA, CODIGO_FORNECEDOR, "
                               "NUMERO_TITULO, USUARIO_LIBERADO, DATA_VENCIMENTO) VALUES (1, 10, 'NF-55', 'maria ', "
                               "TO_DATE('20/12/2026', 'DD/MM/YYYY'))"));
    EXPECT_EQ(db->scalar(release, title).toInt(), 1);
}

// A title's amounts come from its receipts, cancellations and invoice
// settlements; a write shows at once, and a walk over more titles than the
// package keeps gives each its own amounts.
TEST(Server, ReceivableAmountsFollowReceiptsAndWrites) {
    auto db = server::openDatabase(QStringLiteral(":memory:"));
    // Title 1 is worth 100 with 5 of abatement. It has 30 received two days ago, 10 of TIPO C
    // today, and two invoice settlements of yesterday: 4 with write-off type 7 and 6 with no type.
    db->executeScript(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR, ABATIMENTO, DATA_VENCIMENTO) VALUES (1, 100, 5, TRUNC(SYSDATE) + 10);
INSERT INTO KAVRA_FIN.RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, DATA_RECEBIMENTO, TIPO, VALOR) VALUES (1, 1, TRUNC(SYSDATE) - 2, 'R', 30);
INSERT INTO KAVRA_FIN.RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, DATA_RECEBIMENTO, TIPO, VALOR) VALUES (2, 1, TRUNC(SYSDATE), 'C', 10);
INSERT INTO KAVRA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, TIPO) VALUES (7, 'NC');
INSERT INTO KAVRA_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_RECEBIMENTO_FATURA, SEQUENCIAL_TITULO_RECEBER, DATA, CODIGO_TIPO_BAIXA, VALOR_BRUTO) VALUES (1, 1, TRUNC(SYSDATE) - 1, 7, 4);
INSERT INTO KAVRA_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_RECEBIMENTO_FATURA, SEQUENCIAL_TITULO_RECEBER, DATA, CODIGO_TIPO_BAIXA, VALOR_BRUTO) VALUES (2, 1, TRUNC(SYSDATE) - 1, NULL, 6);
)"));
    // Binds both T and D whichever of them the expression uses; D is the day two days ago.
    auto valor = [&](const char *funcao, double chave) {
        return db->scalar(u"SELECT KAVRA_FIN.PKG_TITULO_RECEBER."_qs + QString::fromLatin1(funcao) + u" FROM DUAL"_qs,
                          {{QStringLiteral("T"), chave}, {QStringLiteral("D"), QVariant::fromValue(DateTime::today().addDays(-2))}});
    };
    EXPECT_EQ(valor("VALOR_LIQUIDADO(:T, :D, 1)", 1).toDouble(), 30);   // the receipts up to the day
    // Counting up to now adds yesterday's untyped settlement: 30 + 6.
    EXPECT_EQ(valor("VALOR_LIQUIDADO(:T, SYSDATE, 1)", 1).toDouble(), 36);
    EXPECT_EQ(valor("VALOR_CANCELADO(:T)", 1).toDouble(), 14);          // TIPO C and a write-off type
    EXPECT_EQ(valor("VALOR_ABERTO(:T)", 1).toDouble(), 45);             // 100 - 5 - 36 - 14
    EXPECT_TRUE(valor("VALOR_ABERTO(:T)", 99).isNull());                // no such title

    // The open amount was 45 a moment ago on the same connection, so an amount kept from before
    // the write would show here: a title with DATA_BAIXA set has nothing open.
    db->execute(QStringLiteral("UPDATE KAVRA_FIN.TITULO_RECEBER SET DATA_BAIXA = SYSDATE WHERE SEQUENCIAL_TITULO_RECEBER = 1"));
    EXPECT_EQ(valor("VALOR_ABERTO(:T)", 1).toDouble(), 0);

    // Adds titles 2 to 6000, each with its own key as its value, so the expected open amount can
    // be read from the key. Title 1 breaks that pattern and is left out of the walk.
    db->execute(QStringLiteral("INSERT INTO KAVRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR) "
                               "WITH N (I) AS (SELECT 2 FROM DUAL UNION ALL SELECT I + 1 FROM N WHERE I < 6000) SELECT I, I FROM N"));
    Cursor walk = db->query(QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER, KAVRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(SEQUENCIAL_TITULO_RECEBER) "
                                           "FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER > 1"));
    int titles = 0, wrong = 0;
    // An amount handed to the wrong title differs from that title's key and is counted, which
    // gives one check at the end instead of thousands.
    for (; walk.next(); ++titles) wrong += walk.toDouble(1) != walk.toDouble(0);
    EXPECT_EQ(titles, 5999);
    EXPECT_EQ(wrong, 0);
}

// The demo data has to hold exactly one company; for the other two tables it is enough that they
// are filled.
TEST(Server, DemoDataLoads) {
    auto db = server::openDatabase(QStringLiteral(":memory:"));
    server::loadDemoData(*db);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIS.EMPRESA")).toInt(), 1);
    EXPECT_GT(db->scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_MAT.FORNECEDOR")).toInt(), 0);
    EXPECT_GT(db->scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO")).toInt(), 0);
}

// The master database: attached from the site setting, written through
// obj@MASTER in the same transaction as the local tables.
TEST(MasterDatabase, SettingAttachesItAndOneTransactionCoversBoth) {
    QTemporaryDir dir;
    const QString main = dir.filePath(QStringLiteral("local.db"));
    {
        auto c = server::openDatabase(main);
        // The setting is stored in the local database and looked for after reopening, which is
        // when the master is expected to be attached.
        server::setMasterDatabase(*c, QStringLiteral("master.db"));
    }
    auto c = server::openDatabase(main);
    // The bare file name is resolved against the directory of the local database.
    EXPECT_EQ(server::masterDatabase(*c), dir.filePath(QStringLiteral("master.db")));
    ASSERT_TRUE(c->attachedDatabases().contains(QStringLiteral("MASTER")));

    // Both the row and its key come from the master: NEXTVAL@MASTER draws on the master's
    // sequence, whose first number here is 1001.
    c->execute(QStringLiteral("INSERT INTO KAVRA_VEN.ITEM_PEDIDO_LOTE@MASTER (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, PESO) "
                              "VALUES (KAVRA_VEN.SQ_ITEM_PEDIDO_LOTE.NEXTVAL@MASTER, 1, 10)"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT ID_ITEM_PEDIDO_LOTE FROM KAVRA_VEN.ITEM_PEDIDO_LOTE@MASTER")).toInt(), 1001);
    // The local table of the same name must not receive the row.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_VEN.ITEM_PEDIDO_LOTE")).toInt(), 0);

    // A move that fails midway leaves neither side changed.
    c->holdTransaction();
    // Copies the master's row into the local table under key 5, deletes it on the master and
    // commits, all while the transaction is held.
    c->execute(QStringLiteral("BEGIN KAVRA.PKG_RPL.ENABLE_REPLICATION_MODE@MASTER; "
                              "INSERT INTO KAVRA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, PESO) "
                              "SELECT 5, 2, PESO FROM KAVRA_VEN.ITEM_PEDIDO_LOTE@MASTER; "
                              "DELETE FROM KAVRA_VEN.ITEM_PEDIDO_LOTE@MASTER; COMMIT; END;"));
    // The block's COMMIT ends the inner transaction, so this reads false, yet the hold stands: the
    // release further down can still undo the whole move.
    EXPECT_FALSE(c->inTransaction()) << "a block's COMMIT does not end a held transaction";
    c->startTransaction();   // someone else's step: a savepoint
    c->execute(QStringLiteral("DELETE FROM KAVRA_VEN.ITEM_PEDIDO_LOTE"));
    // Takes back the DELETE alone. The copied row must be there again, so the count is 1 and not
    // 0.
    c->rollback();
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_VEN.ITEM_PEDIDO_LOTE")).toInt(), 1);
    // The insert leaves out columns that the others supply and must throw; the error may not end
    // the hold either.
    EXPECT_THROW(c->execute(QStringLiteral("INSERT INTO KAVRA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE) VALUES (6)")),
                 DatabaseError);
    // Releasing with false undoes both databases together: the row is back on the master and the
    // local copy is gone, in spite of the COMMIT in the block.
    c->releaseTransaction(false);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_VEN.ITEM_PEDIDO_LOTE@MASTER")).toInt(), 1);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_VEN.ITEM_PEDIDO_LOTE")).toInt(), 0);

    c->holdTransaction();
    c->execute(QStringLiteral("DELETE FROM KAVRA_VEN.ITEM_PEDIDO_LOTE@MASTER"));
    // Releasing with true keeps the work, so this time the master's row stays deleted.
    c->releaseTransaction(true);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_VEN.ITEM_PEDIDO_LOTE@MASTER")).toInt(), 0);
}

namespace {

// The package functions on the demo data (the same cases the server's own
// functions answer in PostgresServerTest).
TEST(Server, PackageFunctionsAnswerTheirCases) {
    QTemporaryDir dir;
    auto db = server::openDatabase(dir.filePath(QStringLiteral("demo.db")));
    server::loadDemoData(*db);
    // A fatal assertion inside one of these helpers returns from that helper alone, so the ones
    // after it still run.
    server::testing::expectPackageCases(*db);
    server::testing::expectPackageFailureCarriesItsCode(*db);
    server::testing::expectSessionPackageFollowsTheSession(*db);
}

} // namespace
