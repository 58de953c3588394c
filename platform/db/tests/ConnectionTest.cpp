/*
 * Tests the embedded engine's Connection, with gtest, from binding and error texts to
 * transactions, cached statements and the catalog of columns. Tests on the fixture start from a
 * new in-memory database holding the account tables, and several of them hand it to the shared
 * cases. Tests that need more than one session on the same data open a file in a temporary
 * directory instead, since each session has to reach the same database. Errors are caught with
 * errorOf and then compared part by part: Oracle code, user's message, engine's words and
 * statement.
 */
#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "platform/db/Connection.h"
#include "platform/db/tests/ConnectionCases.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kavra;
using namespace kavra::db;
using kavra::db::testing::errorOf;

namespace {

// A parameter is found by its name whatever the case it is written in.
TEST(Params, NamesMatchWithoutRegardToCase) {
    // Letters with accents fold their case too, so CÓDIGO finds Código, but the accent itself
    // counts and CODIGO finds nothing. The whole name must match: SEQUENCIA and SEQUENCIAIS, one
    // shorter and one longer, are not found.
    const Params p{{QStringLiteral("sequencial"), 1}, {QStringLiteral("Código"), 2}, {QStringLiteral("DATA"), 3}};
    const struct {
        const char16_t *name;
        int value;   // 0: not found
    } cases[] = {{u"SEQUENCIAL", 1}, {u"Sequencial", 1}, {u"CÓDIGO", 2}, {u"código", 2}, {u"DATA", 3},
                 {u"data", 3}, {u"Data", 3}, {u"SEQUENCIA", 0}, {u"SEQUENCIAIS", 0}, {u"CODIGO", 0}};
    for (const auto &c : cases) {
        const QString name = QString::fromUtf16(c.name);
        const QVariant *v = p.find(name);
        // A name that is not found gives a null pointer, shown here as 0. No parameter holds 0, so
        // the two cannot be confused.
        EXPECT_EQ(v ? v->toInt() : 0, c.value) << name.toStdString();
    }
}

class ConnectionTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so what one test writes is never seen by the next.
    // The shared cases depend on this, as they expect the script's rows and no others.
    void SetUp() override {
        db = Connection::open(QStringLiteral(":memory:"));
        db->executeScript(kavra::db::testing::accountTables());
    }
    // The table's name is joined into the SQL as it stands, since a name cannot be bound as a
    // parameter; the tests pass literals.
    int count(const QString &table) { return db->scalar(u"SELECT COUNT(*) FROM "_qs + table).toInt(); }

    std::unique_ptr<Connection> db;
};

} // namespace

TEST_F(ConnectionTest, BindsByNameWithOracleValueRules) {
    const DateTime opened = DateTime::encode(2026, 12, 16, 10, 30);
    // The names are spelled differently in the statement and in the list (:id and ID, :Nome and
    // nome), so the row is written only if they are matched without regard to case.
    db->execute(QStringLiteral("INSERT INTO KAVRA_FIN.CONTA (ID, NOME, SALDO, ABERTURA) VALUES (:id, :Nome, :saldo, :abertura)"),
                {{QStringLiteral("ID"), 2}, {QStringLiteral("nome"), QStringLiteral("Banco")},
                 {QStringLiteral("SALDO"), 10.25}, {QStringLiteral("ABERTURA"), QVariant::fromValue(opened)}});
    Cursor c = db->query(QStringLiteral("SELECT ID, NOME, SALDO, ABERTURA FROM KAVRA_FIN.CONTA WHERE ID = :ID"),
                         {{QStringLiteral("id"), QStringLiteral("2")}});   // number as text compares as number
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.columnName(1), u"NOME");
    EXPECT_EQ(c.columnType(0), ColumnType::Float);   // keys of ten digits are floating point, as in the ERP
    EXPECT_EQ(c.columnType(2), ColumnType::Float);
    EXPECT_EQ(c.columnType(3), ColumnType::Date);
    EXPECT_EQ(c.value(1).toString(), u"Banco");
    EXPECT_DOUBLE_EQ(c.value(2).toDouble(), 10.25);
    EXPECT_EQ(c.value(3).value<DateTime>(), opened);
    // The key selects one row, so a second step must report the end.
    EXPECT_FALSE(c.next());

    // Empty text binds as NULL, so it violates NOT NULL as in Oracle.
    const auto e = errorOf([&] {
        db->execute(QStringLiteral("INSERT INTO KAVRA_FIN.CONTA (ID, NOME) VALUES (3, :NOME)"),
                    {{QStringLiteral("NOME"), QString()}});
    });
    // The Oracle code is what the program tests for, while the engine's own message still names
    // the table and column that refused the value.
    EXPECT_EQ(e.oraCode(), u"ORA-01400");
    EXPECT_TRUE(e.engineMessage().contains(u"KAVRA_FIN.CONTA.NOME")) << e.engineMessage().toStdString();
}

TEST_F(ConnectionTest, ConstraintFailuresCarryOracleCodes) {
    kavra::db::testing::expectConstraintFailuresCarryOracleCodes(*db);
    // A missing sequence has its own code, different from that of a missing table, and is tried
    // here in addition to the shared cases.
    EXPECT_EQ(errorOf([&] { db->execute(QStringLiteral("SELECT KAVRA_FIN.SQ_NAO_EXISTE.NEXTVAL FROM DUAL")); }).oraCode(),
              u"ORA-02289");
}

TEST_F(ConnectionTest, FailuresReadPortugueseAndKeepTheEngineWordsForTheTechnician) {
    db->execute(QStringLiteral("CREATE TABLE KAVRA_FIN.FAIXA (V NUMBER CHECK (V > 0))"));
    // A function is registered under its schema, package and name joined by double underscores,
    // and SQL calls it with dots: KAVRA_FIN.PKG_TESTE.FALHA. The 0 is its number of arguments.
    db->registerFunction(QStringLiteral("KAVRA_FIN__PKG_TESTE__FALHA"), 0, [](Connection &, const QVariantList &) -> QVariant {
        // An exception of the program's own type, thrown inside a running statement. It must reach
        // the caller as a DatabaseError, the only type errorOf catches, with its text unchanged as
        // the user's message.
        throw kavra::Exception(QStringLiteral("Título já baixado."));
    });
    struct Case { const char *sql; const char16_t *user; const char *engine; };
    // Here the user's message must match in full, not just at its start, while the engine's words
    // need only appear somewhere in the technical text. February 2024 has 29 days, so the 31st
    // fits the format and still is no date.
    const Case cases[] = {
        {"SELEC * FROM DUAL", u"Instrução SQL inválida.", "SELEC"},
        {"INSERT INTO KAVRA_FIN.FAIXA (V) VALUES (-1)", u"A operação viola uma regra de integridade do banco de dados.",
         "CHECK constraint failed"},
        {"SELECT KAVRA_FIN.PKG_TESTE.FALHA FROM DUAL", u"Título já baixado.", "Título já baixado."},
        {"SELECT TO_DATE('31/02/2024', 'DD/MM/YYYY') FROM DUAL", u"Data ou hora inválida: verifique o valor e o formato.",
         "ORA-01839"},
    };
    for (const Case &c : cases) {
        const auto e = errorOf([&] { db->execute(QString::fromUtf8(c.sql)); });
        EXPECT_EQ(e.message(), QString::fromUtf16(c.user)) << c.sql;
        EXPECT_TRUE(e.technicalText().contains(QString::fromUtf8(c.engine))) << e.technicalText().toStdString();
        EXPECT_TRUE(e.technicalText().contains(QString::fromUtf8(c.sql)));
    }
    // Transactions do not nest: the second start is refused. The rollback that follows ends the
    // first one, so the connection is left outside a transaction.
    db->startTransaction();
    EXPECT_EQ(errorOf([&] { db->startTransaction(); }).message(), u"Já existe uma transação ativa nesta conexão."_qs);
    db->rollback();
    // The folder does not exist, so the file cannot be created either. The message names the path
    // and the reason, because the user can act on both.
    const auto missing = errorOf([] { Connection::open(u"/nao/existe/kavra.db"_qs); });
    EXPECT_EQ(missing.message().toStdString(),
              "O arquivo do banco de dados /nao/existe/kavra.db não pôde ser aberto: a pasta não existe.");
    EXPECT_TRUE(missing.technicalText().contains(u"/nao/existe/kavra.db"_qs));
}

TEST_F(ConnectionTest, MalformedSqlIsAClearErrorAndChangesNothing) {
    // One fault of each kind: an unknown verb, a quote left open, a parenthesis left open and a
    // value left out. An open quote runs to the end of the text, so reading the statement must
    // stop there and report it.
    for (const char *sql : {"SELEC * FROM DUAL", "SELECT 'aberto FROM DUAL", "SELECT (1 FROM DUAL",
                            "UPDATE KAVRA_FIN.CONTA SET SALDO = WHERE ID = 1"}) {
        const auto e = errorOf([&] { db->execute(QString::fromUtf8(sql)); });
        EXPECT_EQ(e.statement(), QString::fromUtf8(sql));
        EXPECT_FALSE(e.engineMessage().isEmpty());
    }
    // Only the last statement aims at the balance; the value from the script shows that no part of
    // it was carried out.
    EXPECT_DOUBLE_EQ(db->scalar(QStringLiteral("SELECT SALDO FROM KAVRA_FIN.CONTA WHERE ID = 1")).toDouble(), 100.5);
}

TEST_F(ConnectionTest, ParametersTakeTheTypeOfEachPlace) {
    kavra::db::testing::expectParametersTakeTheTypeOfEachPlace(*db);
}

// Counts the rows of LANCAMENTO from zero, which holds because SetUp has just created the table.
TEST_F(ConnectionTest, BlockIsAtomicUpToItsCommit) { kavra::db::testing::expectBlockIsAtomicUpToItsCommit(*db); }

TEST_F(ConnectionTest, TemporaryTablesMadeAtRunTimeAreTheSessions) {
    kavra::db::testing::expectTemporaryTablesMadeAtRunTimeAreTheSessions(*db);
}

TEST_F(ConnectionTest, CastColumnsHaveTheirTypes) { kavra::db::testing::expectCastColumnsHaveTheirTypes(*db); }

TEST_F(ConnectionTest, HugeWholeNumbersReadAsReals) { kavra::db::testing::expectHugeWholeNumbersReadAsReals(*db); }

TEST_F(ConnectionTest, RollbackUndoesTheTransaction) {
    db->startTransaction();
    EXPECT_TRUE(db->inTransaction());
    // The refused start must leave the running transaction as it was: the DELETE below still
    // belongs to it and is undone by the rollback.
    EXPECT_THROW(db->startTransaction(), DatabaseError);
    db->execute(QStringLiteral("DELETE KAVRA_FIN.CONTA WHERE ID = 1"));
    // The session sees its own uncommitted change, so the later count of 1 comes from the rollback
    // and not from a DELETE that did nothing.
    EXPECT_EQ(count(QStringLiteral("KAVRA_FIN.CONTA")), 0);
    db->rollback();
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(count(QStringLiteral("KAVRA_FIN.CONTA")), 1);
}

TEST_F(ConnectionTest, ReadSnapshotEndsWhereItBeganAndLeavesACallersTransactionAlone) {
    {
        // With no transaction open, the snapshot starts one and ends it when the scope closes.
        const Connection::ReadSnapshot snapshot(*db);
        EXPECT_TRUE(db->inTransaction());
        EXPECT_EQ(count(QStringLiteral("KAVRA_FIN.CONTA")), 1);
        db->execute(QStringLiteral("UPDATE KAVRA_FIN.CONTA SET SALDO = 7 WHERE ID = 1"));
    }
    EXPECT_FALSE(db->inTransaction());
    // Would undo the UPDATE if it were still pending. The 7.0 read next shows that the snapshot
    // had ended by keeping the change, not by rolling it back.
    db->rollback();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT SALDO FROM KAVRA_FIN.CONTA")).toDouble(), 7.0)
        << "what ran inside stays as it would have without the snapshot";

    // Now the transaction is there before the snapshot, which must then neither commit nor roll it
    // back at its end.
    db->startTransaction();
    db->execute(QStringLiteral("DELETE KAVRA_FIN.CONTA WHERE ID = 1"));
    { const Connection::ReadSnapshot snapshot(*db); }
    ASSERT_TRUE(db->inTransaction()) << "the caller's transaction is the caller's to end";
    db->rollback();
    // The account is back, so the DELETE was still pending after the snapshot closed.
    EXPECT_EQ(count(QStringLiteral("KAVRA_FIN.CONTA")), 1);
}

TEST_F(ConnectionTest, CachesStatementsAndAllowsNestedUseOfTheSameText) {
    const QString sql = QStringLiteral("SELECT NOME FROM KAVRA_FIN.CONTA WHERE ID = :ID");
    // Runs the text several times so that its statement is in the cache before the count is taken.
    // The same text run once more must then leave the count unchanged.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(db->scalar(sql, {{QStringLiteral("ID"), 1}}).toString(), u"Caixa"_qs);
    const int cached = db->cachedStatementCount();
    EXPECT_EQ(db->scalar(sql, {{QStringLiteral("ID"), 1}}).toString(), u"Caixa");
    EXPECT_EQ(db->cachedStatementCount(), cached);

    // This cursor stays on its row while the same text runs again with another ID. If both shared
    // one cached statement, the inner run would move the outer one off its row.
    Cursor outer = db->query(sql, {{QStringLiteral("ID"), 1}});
    ASSERT_TRUE(outer.next());
    // No account 2 exists, and a scalar without a row gives an invalid QVariant instead of an
    // error.
    EXPECT_EQ(db->scalar(sql, {{QStringLiteral("ID"), 2}}), QVariant());
    EXPECT_EQ(outer.value(0).toString(), u"Caixa");
}

TEST_F(ConnectionTest, MissingParameterIsReported) {
    // Binding NULL in place of the missing value would match no row and delete nothing, without a
    // sign to the caller. The error is what makes the omission visible.
    const auto e = errorOf([&] { db->execute(QStringLiteral("DELETE KAVRA_FIN.CONTA WHERE ID = :ID")); });
    EXPECT_EQ(e.oraCode(), u"ORA-01008");
    EXPECT_EQ(count(QStringLiteral("KAVRA_FIN.CONTA")), 1);
}

TEST_F(ConnectionTest, SessionValuesAndServerFunctions) {
    // SYSDATE is taken from the program's Clock, so a fixed time makes the value below exact.
    Clock::setFixed(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    db->session().userName = QStringLiteral("MARIA");
    db->session().uid = 42;
    // The quoted aliases keep their case, so the first column is called Data and not DATA. USER
    // and UID come from the session values set above, not from a login.
    Cursor c = db->query(QStringLiteral("SELECT SYSDATE \"Data\", USER \"USER\", UID \"CODIGO_USER\" FROM DUAL"));
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.columnName(0), u"Data");
    EXPECT_EQ(c.value(0).value<DateTime>(), DateTime::encode(2026, 12, 16, 9));
    EXPECT_EQ(c.value(1).toString(), u"MARIA");
    EXPECT_EQ(c.value(2).toInt(), 42);
    // The Clock is static and shared by the tests of this process, so the time fixed above is
    // replaced before going on.
    Clock::set({});

    db->registerFunction(QStringLiteral("KAVRA__PKG_TESTE__DOBRO"), 1,
                         [](Connection &, const QVariantList &a) { return QVariant(a[0].toDouble() * 2); });
    // The call is in lower case and the registered name in upper case, and it is found all the
    // same: 21 * 2 = 42.
    EXPECT_DOUBLE_EQ(db->scalar(QStringLiteral("select kavra.pkg_teste.dobro(21) from dual")).toDouble(), 42);
    // The connection takes SET ROLE itself and notes the role in its session; the list holds the
    // role's name and nothing of the password.
    db->execute(QStringLiteral("SET ROLE KAVRA_USER IDENTIFIED BY segredo"));
    EXPECT_EQ(db->session().roles, QStringList{QStringLiteral("KAVRA_USER")});
}

// A failed statement is kept for the technician without a role's password.
TEST(DatabaseErrorText, RolePasswordsNeverKept) {
    // The second statement tries the harder form: lower case, several spaces between the words and
    // a quoted password that contains a space.
    for (const char *sql : {"SET ROLE KAVRA_USER IDENTIFIED BY segredo9", "set role kavra_user identified   by \"segredo9 x\""}) {
        // The error is built directly, without a connection, so the masking belongs to
        // DatabaseError and covers errors however they arise.
        const DatabaseError e(QStringLiteral("near \"ROLE\": syntax error"), QString::fromLatin1(sql));
        EXPECT_FALSE(e.statement().contains(u"segredo9"_qs)) << e.statement().toStdString();
        EXPECT_FALSE(e.technicalText().contains(u"segredo9"_qs)) << e.technicalText().toStdString();
        // The mask must be there, which shows that the statement was kept with the password
        // replaced and not simply left out.
        EXPECT_TRUE(e.technicalText().contains(u"***"_qs));
    }
}

TEST(ConnectionFile, LockedDatabaseFailsCleanly) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lock.db"));
    auto first = Connection::open(path);
    first->execute(QStringLiteral("CREATE TABLE KAVRA.T (ID NUMBER(5))"));
    // A short wait, so that the refusals below come quickly instead of after the default time.
    auto second = Connection::open(path, OpenOptions{.busyTimeoutMs = 20});
    first->startTransaction();
    // The first session now holds an uncommitted write, which keeps the second from writing until
    // the rollback further down.
    first->execute(QStringLiteral("INSERT INTO KAVRA.T (ID) VALUES (1)"));
    const auto e = errorOf([&] { second->execute(QStringLiteral("INSERT INTO KAVRA.T (ID) VALUES (2)")); });
    EXPECT_EQ(e.oraCode(), u"ORA-00054");
    EXPECT_TRUE(e.message().contains(u"Outro usuário está gravando"_qs) && e.message().contains(u"nada foi gravado"_qs))
        << e.message().toStdString();
    // Opening the file while another holds it: the same text, never a vague one.
    const auto opening = errorOf([&] { Connection::open(path, OpenOptions{.busyTimeoutMs = 20}); });
    EXPECT_TRUE(opening.message().contains(u"Outro usuário está gravando"_qs)) << opening.message().toStdString();
    // Once the lock is gone the second session works again without being reopened. It counts 0
    // rows, as the first INSERT was undone and its own was refused, and its next INSERT succeeds
    // and is seen by the first.
    first->rollback();
    EXPECT_EQ(second->scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA.T")).toInt(), 0);
    second->execute(QStringLiteral("INSERT INTO KAVRA.T (ID) VALUES (2)"));
    EXPECT_EQ(first->scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA.T")).toInt(), 1);
}

// Sessions of one file, as processes sharing it are.
TEST(ConnectionFile, SessionLocksAreOneSessions) {
    QTemporaryDir dir;
    // A file on disk, so that each call of the function opens another session on the same
    // database.
    const QString path = dir.filePath(QStringLiteral("travas.db"));
    kavra::db::testing::expectSessionLocksAreOneSessions([&] { return Connection::open(path); });
}

// The columns the catalog gives after a change another session made, or one
// this session took back: never those of an earlier read.
TEST(ConnectionFile, CatalogFollowsEveryChangeOfATable) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("catalogo.db"));
    auto db = Connection::open(path);
    db->execute(QStringLiteral("CREATE TABLE KAVRA.T (ID NUMBER(5))"));
    // Refreshes before reading, as a change made by another session is not announced to this one.
    // The catalog's key joins schema and table by a double underscore.
    const auto columns = [&] {
        db->refreshCatalog();
        return db->catalog().columnOrder.value(QStringLiteral("KAVRA__T"));
    };
    EXPECT_EQ(columns(), QStringList{u"ID"_qs});
    // A temporary connection makes the change and closes at the end of the statement, so this
    // session learns of it only by reading the catalog again.
    Connection::open(path)->execute(QStringLiteral("ALTER TABLE KAVRA.T ADD A NUMBER(5)"));
    EXPECT_EQ(columns(), (QStringList{u"ID"_qs, u"A"_qs}));
    // Read inside a transaction that is then rolled back: the next change
    // brings the schema back to the same version number.
    db->startTransaction();
    db->execute(QStringLiteral("ALTER TABLE KAVRA.T ADD B NUMBER(5)"));
    EXPECT_EQ(columns(), (QStringList{u"ID"_qs, u"A"_qs, u"B"_qs}));
    db->rollback();
    // If the schema stands at version n after column A, adding B makes it n + 1, the rollback
    // returns it to n, and adding C makes it n + 1 again. A catalog that compared the number alone
    // would still answer with B.
    db->execute(QStringLiteral("ALTER TABLE KAVRA.T ADD C NUMBER(5)"));
    EXPECT_EQ(columns(), (QStringList{u"ID"_qs, u"A"_qs, u"C"_qs}));
    // A session table made meanwhile is known beside it.
    db->execute(QStringLiteral("CREATE GLOBAL TEMPORARY TABLE KAVRA.L (N NUMBER(5)) ON COMMIT PRESERVE ROWS"));
    // Read without a refresh: a table this session creates enters its catalog at once. The line
    // after it checks that the refresh keeps the stored table's columns as they were.
    EXPECT_EQ(db->catalog().columnOrder.value(QStringLiteral("KAVRA__L")), QStringList{u"N"_qs});
    EXPECT_EQ(columns(), (QStringList{u"ID"_qs, u"A"_qs, u"C"_qs}));
}

// A database read on a connection of its own and then attached: the columns
// that connection read stand for the attached file only while that file and
// its schema version are the ones they were read from.
TEST(ConnectionFile, AnAttachedDatabaseTakesColumnsReadOfItsOwnFileAndVersionOnly) {
    struct Caso {
        const char *nome;
        bool outroArquivo;     // another file, its schema version the same, attached instead
        bool mudouAntes;       // its table changed between the reading and the attaching
        QStringList colunas;   // the attached table's columns then
    };
    // The changed file differs from the reading by its version, the other file by its identity
    // alone. Together they show that both have to be compared before the columns are reused.
    const Caso casos[] = {
        {"the same file, unchanged", false, false, {u"ID"_qs}},
        {"the same file, changed", false, true, {u"ID"_qs, u"A"_qs}},
        {"another file", true, false, {u"OUTRA"_qs}},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        QTemporaryDir dir;
        const QString lido = dir.filePath(u"lido.db"_qs), outro = dir.filePath(u"outro.db"_qs);
        auto proprio = Connection::open(lido);
        proprio->execute(u"CREATE TABLE KAVRA.T (ID NUMBER(5))"_qs);
        // Reads the columns while the table has only ID. This is the reading handed over below,
        // out of date when the file changes afterwards.
        proprio->refreshCatalog();
        // One CREATE TABLE in each file leaves both at the same schema version, which a comparison
        // of versions alone would take for the same schema.
        Connection::open(outro)->execute(u"CREATE TABLE KAVRA.T (OUTRA NUMBER(5))"_qs);
        if (caso.mudouAntes) Connection::open(lido)->execute(u"ALTER TABLE KAVRA.T ADD A NUMBER(5)"_qs);

        auto db = Connection::open(dir.filePath(u"principal.db"_qs));
        db->execute(u"CREATE TABLE KAVRA.P (N NUMBER(5))"_qs);
        // The columns are handed over before the file is attached, under the name it will have,
        // written here in lower case and in upper case for attach.
        db->keepColumnsOf(*proprio, u"ligado"_qs);
        db->attach(caso.outroArquivo ? outro : lido, u"LIGADO"_qs);
        EXPECT_EQ(db->catalog().columnOrder.value(u"LIGADO.KAVRA__T"_qs), caso.colunas);
        // Tables of the main file are listed without a prefix and those of the attached one after
        // its name and a dot. Attaching must leave the main file's entries as they were.
        EXPECT_EQ(db->catalog().columnOrder.value(u"KAVRA__P"_qs), QStringList{u"N"_qs});
        // A change made afterwards is seen at the next reading.
        Connection::open(caso.outroArquivo ? outro : lido)->execute(u"ALTER TABLE KAVRA.T ADD B NUMBER(5)"_qs);
        db->refreshCatalog();
        // Whatever columns were right at attaching, B now follows them. A handed-over list must
        // not outlive a change to the file.
        EXPECT_EQ(db->catalog().columnOrder.value(u"LIGADO.KAVRA__T"_qs), caso.colunas + QStringList{u"B"_qs});
    }
}

TEST_F(ConnectionTest, EngineKeepsOracleRules) {
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.CONTA WHERE NOME LIKE 'caixa%'")).toInt(), 0)
        << "LIKE tells case";
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.CONTA WHERE NOME LIKE 'Caixa%'")).toInt(), 1);
    EXPECT_EQ(errorOf([&] { db->scalar(QStringLiteral("SELECT \"NAO_EXISTE\" FROM KAVRA_FIN.CONTA")); }).oraCode(), u"ORA-00904")
        << "an unknown quoted name is an error, never a string";
    EXPECT_FALSE(db->scalar(QStringLiteral("SELECT '' FROM DUAL")).isValid()) << "'' is NULL";
    // DUAL has exactly one row and can be updated like a table. Setting the column to itself
    // changes no data but still counts as one row.
    EXPECT_EQ(db->execute(QStringLiteral("UPDATE DUAL SET DUMMY = DUMMY")), 1);
}

// A cached statement numbers its rows from 1 on every run, also when the
// run before stopped after its first row.
TEST_F(ConnectionTest, RownumStartsAgainOnEveryRun) {
    db->execute(QStringLiteral("INSERT INTO KAVRA_FIN.CONTA (ID, NOME) VALUES (2, 'Banco')"));
    // The same text serves both queries of each run, so the second round works with a statement
    // that the round before left after a single row.
    const QString sql = QStringLiteral("SELECT ROWNUM, NOME FROM KAVRA_FIN.CONTA WHERE ID >= :ID");
    for (int run = 0; run < 2; ++run) {
        Cursor c = db->query(sql, {{QStringLiteral("ID"), 1}});
        QStringList rows;
        while (c.next()) rows << c.value(0).toString() + u'|' + c.value(1).toString();
        EXPECT_EQ(rows, (QStringList{"1|Caixa", "2|Banco"}));
        // Only account 2 matches, so its ROWNUM is 1 although it was 2 in the list above. The
        // cursor is dropped after one step, without reading to the end, and the next round must
        // still begin at 1.
        Cursor first = db->query(sql, {{QStringLiteral("ID"), 2}});
        ASSERT_TRUE(first.next());
        EXPECT_EQ(first.value(0).toInt(), 1);
    }
}
