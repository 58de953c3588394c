/*
 * Checks queries, cached edits, parameters, stored procedures and the database object against a
 * small bank schema built anew for each fixture test. Edits travel in steps: post() puts a change
 * in the data set's cache, applyUpdates() sends it through the update object's statements, the
 * database commit makes it permanent, and commitUpdates() then clears the cache. The tests stop at
 * different points on that path and compare what the data set shows with what a direct read on the
 * connection finds. Other tests cover how parameter names are parsed, how a detail query follows
 * its master, and how a database connects itself or borrows a host's connection.
 */
#include "platform/core/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"
#include "platform/db/server/tests/FreshDatabase.h"
#include "platform/db/UpdateSql.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kavra;
using namespace kavra::db;

namespace {

// Queries built without naming a database work on this fixture's one, so most tests declare a
// plain Query and open it.
class DataSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        connection = Connection::open(kavra::db::testing::freshDatabase(QStringLiteral(":memory:"), false));
        // The rows are chosen for the counts the tests expect: bank 1 has two accounts, 237 has
        // one and 341 none. Changing them shifts the detail test (2, 1, 0 rows) and every count
        // that starts from three banks.
        connection->executeScript(QStringLiteral(R"(
CREATE TABLE KAVRA_FIN.BANCO (CODIGO_BANCO NUMBER(5) PRIMARY KEY, NOME VARCHAR2(40) NOT NULL);
CREATE TABLE KAVRA_FIN.CONTA (SEQUENCIAL NUMBER(10) PRIMARY KEY, CODIGO_BANCO NUMBER(5) NOT NULL,
  NUMERO VARCHAR2(20), SALDO NUMBER(15,2), ABERTURA DATE, FOTO BLOB);
INSERT INTO KAVRA_FIN.BANCO VALUES (1, 'Banco do Brasil');
INSERT INTO KAVRA_FIN.BANCO VALUES (237, 'Bradesco');
INSERT INTO KAVRA_FIN.BANCO VALUES (341, 'Itaú');
INSERT INTO KAVRA_FIN.CONTA VALUES (10, 1, '1234-5', 100.5, TO_DATE('01/02/2020','DD/MM/YYYY'), NULL);
INSERT INTO KAVRA_FIN.CONTA VALUES (11, 1, '9999-0', 0, NULL, NULL);
INSERT INTO KAVRA_FIN.CONTA VALUES (20, 237, '55-1', -3.25, NULL, NULL);
)"));
        database.attach(connection.get());
    }

    // Reads straight from the connection, past any data set, so it shows what the database holds
    // and not what is waiting in a cache.
    int count(const QString &sql) { return connection->scalar(sql).toInt(); }

    // A query on the banks with cached updates through an update object.
    void openBanks(Query &q) {
        q.sql().setText(QStringLiteral("SELECT CODIGO_BANCO, NOME FROM KAVRA_FIN.BANCO ORDER BY CODIGO_BANCO"));
        q.cachedUpdates = true;
        q.updateObject = &update;
        // A plain parameter name takes the field's current value and an OLD_ name the value as
        // read. That is why the WHERE clauses use OLD_CODIGO_BANCO: with a key edited from 1 to 2,
        // the row in the table is still found under 1.
        update.insertSql = QStringLiteral("INSERT INTO KAVRA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (:CODIGO_BANCO, :NOME)");
        update.modifySql = QStringLiteral("UPDATE KAVRA_FIN.BANCO SET CODIGO_BANCO = :CODIGO_BANCO, NOME = :NOME "
                                          "WHERE CODIGO_BANCO = :OLD_CODIGO_BANCO");
        update.deleteSql = QStringLiteral("DELETE KAVRA_FIN.BANCO WHERE CODIGO_BANCO = :OLD_CODIGO_BANCO");
        q.open();
    }

    // Declared before the database, which is given only a raw pointer to it: members are destroyed
    // in reverse order, so the connection outlives the database attached to it.
    std::unique_ptr<Connection> connection;
    Database database{QStringLiteral("Data_Base")};
    UpdateSql update;
};

} // namespace

TEST_F(DataSetTest, OpensIteratesAndLocates) {
    Query q(QStringLiteral("data_base"));   // the name is found without regard to case
    q.sql().add(QStringLiteral("select sequencial, numero, saldo, abertura"));
    q.sql().add(QStringLiteral("  from kavra_fin.conta where codigo_banco = :banco order by sequencial"));
    q.paramByName(QStringLiteral("BANCO")).setAsInteger(1);
    q.open();
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_TRUE(q.bof());
    QStringList numbers;
    for (q.first(); !q.eof(); q.next()) numbers << q.fieldByName(QStringLiteral("Numero")).asString();
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("1234-5"), QStringLiteral("9999-0")}));
    // Stepping past the end sets eof() but leaves the last row current, so the position is 2 and
    // not 3.
    EXPECT_EQ(q.recNo(), 2);

    EXPECT_FALSE(q.locate(QStringLiteral("NUMERO"), QStringLiteral("1234"))) << "partial keys need the option";
    EXPECT_TRUE(q.locate(QStringLiteral("NUMERO"), QStringLiteral("1234"), {.partialKey = true}));
    EXPECT_EQ(q.fieldByName(QStringLiteral("SEQUENCIAL")).asInteger(), 10);
    // Text uses a decimal comma: the stored 100.5 reads as "100,5".
    EXPECT_EQ(q.fieldByName(QStringLiteral("SALDO")).asString(), u"100,5");
    EXPECT_EQ(q.fieldByName(QStringLiteral("ABERTURA")).asDateTime(), DateTime::encode(2020, 2, 1));
    const auto mark = q.bookmark();
    q.last();
    EXPECT_TRUE(q.eof());
    q.gotoBookmark(mark);
    EXPECT_EQ(q.fieldByName(QStringLiteral("SEQUENCIAL")).asInteger(), 10);
    EXPECT_TRUE(q.fieldByName(QStringLiteral("ABERTURA")).isNull() == false);

    // Account 12 also belongs to bank 1, the value still held by the parameter, so the new reading
    // finds 10, 11 and 12.
    connection->execute(QStringLiteral("INSERT INTO KAVRA_FIN.CONTA VALUES (12, 1, '7777-7', 1, NULL, NULL)"));
    q.refresh();
    EXPECT_EQ(q.recordCount(), 3) << "refresh reads again";
    EXPECT_EQ(q.fieldByName(QStringLiteral("SEQUENCIAL")).asInteger(), 10) << "and stays on the row it was on";

    // The new text spells the parameter in lower case; it still matches the old BANCO, whose value
    // 1 selects Banco do Brasil below.
    q.sql().setText(QStringLiteral("select nome from kavra_fin.banco where codigo_banco = :banco"));
    EXPECT_FALSE(q.isActive()) << "changing the text closes the query";
    EXPECT_EQ(q.paramByName(QStringLiteral("banco")).asInteger(), 1) << "a parameter that stays keeps its value";
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("NOME")).asString(), u"Banco do Brasil");
}

// With no row to look at, the field types must come from the declared columns: NUMBER(5) gives an
// integer, while NUMBER(10), whose ten digits can pass the range of a 32-bit int, gives a float.
TEST_F(DataSetTest, EmptyResultStillHasTypedFields) {
    Query q;
    q.sql().setText(QStringLiteral("SELECT C.*, 0 SELECIONADO FROM KAVRA_FIN.CONTA C WHERE 1 = 2"));
    q.open();
    EXPECT_TRUE(q.isEmpty());
    EXPECT_TRUE(q.eof() && q.bof());
    EXPECT_EQ(q.fieldByName(QStringLiteral("SEQUENCIAL")).dataType(), FieldType::Float);
    EXPECT_EQ(q.fieldByName(QStringLiteral("CODIGO_BANCO")).dataType(), FieldType::Integer);
    EXPECT_EQ(q.fieldByName(QStringLiteral("NUMERO")).dataType(), FieldType::String);
    EXPECT_EQ(q.fieldByName(QStringLiteral("ABERTURA")).dataType(), FieldType::DateTime);
    EXPECT_EQ(q.fieldByName(QStringLiteral("FOTO")).dataType(), FieldType::Blob);
    // Reading a field with no current row gives null, whereas asking for a name the result does
    // not have throws.
    EXPECT_TRUE(q.fieldByName(QStringLiteral("NUMERO")).isNull());
    EXPECT_THROW(q.fieldByName(QStringLiteral("NAO_EXISTE")), Exception);
}

// A name is listed once, in order of first use and as first written: ":a", ":B", ":a" gives a, B.
// Colons inside single or double quotes and doubled colons name nothing, but those inside comments
// do count, so a commented-out condition still asks for its parameter.
TEST(ParamParsing, FindsNamesWhereTheLegacyEngineDid) {
    struct Case { const char *sql; QStringList names; };
    const Case cases[] = {
        {"select * from t where a = :a and b = :B and c = :a", {QStringLiteral("a"), QStringLiteral("B")}},
        {"select ':naoe' from t where x = :x", {QStringLiteral("x")}},
        {"select \"a:b\" from t", {}},
        {"select * from t /* :comentario */ where y = :y", {QStringLiteral("comentario"), QStringLiteral("y")}},
        {"select * from t -- :linha\nwhere z = :z", {QStringLiteral("linha"), QStringLiteral("z")}},
        {"select to_char(d, 'hh24:mi') || '::' from t where h = :1", {QStringLiteral("1")}},
        {"select a::b from t", {}},
        {"select 'it''s :not' from t where p = :p_1", {QStringLiteral("p_1")}},
    };
    for (const auto &c : cases) EXPECT_EQ(parseParamNames(QString::fromUtf8(c.sql)), c.names) << c.sql;
}

TEST(ParamValues, TypeAndValueInEitherOrder) {
    Param a(QStringLiteral("A"));
    a.setValue(QStringLiteral("12,5"));
    EXPECT_EQ(a.dataType(), FieldType::String);
    // Setting the type after the value converts the text already there, reading "12,5" with a
    // decimal comma as 12.5. Below, the type comes first and the text is then read as
    // day/month/year.
    a.setDataType(FieldType::Float);
    EXPECT_DOUBLE_EQ(a.value().toDouble(), 12.5);

    Param b(QStringLiteral("B"));
    b.setDataType(FieldType::DateTime);
    b.setValue(QStringLiteral("16/12/2026"));
    EXPECT_EQ(b.asDateTime(), DateTime::encode(2026, 12, 16));
    b.setValue(QString());
    EXPECT_TRUE(b.isNull()) << "empty text is null, as the database has it";
}

// One insert, one edit and one delete go through the whole path, each checked in the table
// afterwards.
TEST_F(DataSetTest, InsertPostApplyCommitWritesTheRow) {
    Query q;
    openBanks(q);
    database.startTransaction();
    q.append();
    q.fieldByName(QStringLiteral("CODIGO_BANCO")).setAsInteger(33);
    q.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Santander"));
    q.post();
    EXPECT_TRUE(q.updatesPending());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.BANCO")), 3) << "posting only caches";
    q.first();
    q.edit();
    q.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("BB"));
    q.post();
    // The cache now holds 1, 237, 341 and the appended 33. Removing 341 leaves three rows and
    // makes 33 current.
    ASSERT_TRUE(q.locate(QStringLiteral("CODIGO_BANCO"), 341));
    q.remove();   // deleted in the cache
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_EQ(q.fieldByName(QStringLiteral("CODIGO_BANCO")).asInteger(), 33) << "the next row becomes current";
    // The order matters: the cache is cleared only after the database has committed, so a failure
    // in either earlier step leaves the changes still pending.
    q.applyUpdates();
    database.commit();
    q.commitUpdates();
    EXPECT_FALSE(q.updatesPending());
    EXPECT_EQ(connection->scalar(QStringLiteral("SELECT NOME FROM KAVRA_FIN.BANCO WHERE CODIGO_BANCO = 33")).toString(), u"Santander");
    EXPECT_EQ(connection->scalar(QStringLiteral("SELECT NOME FROM KAVRA_FIN.BANCO WHERE CODIGO_BANCO = 1")).toString(), u"BB");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.BANCO WHERE CODIGO_BANCO = 341")), 0);
}

TEST_F(DataSetTest, ApplyErrorKeepsTheCacheAndTheRecord) {
    Query q;
    openBanks(q);
    database.startTransaction();
    q.edit();
    q.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Primeiro"));
    q.post();
    q.append();
    // Posting does not check the key against the table; the clash with Bradesco shows only when
    // the insert is applied.
    q.fieldByName(QStringLiteral("CODIGO_BANCO")).setAsInteger(237);   // already there
    q.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Duplicado"));
    q.post();
    try {
        q.applyUpdates();
        FAIL() << "a duplicate key must fail";
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.oraCode(), u"ORA-00001");
    }
    // Undoes whatever the failed apply had already sent, so bank 1 must have its old name again,
    // while the cache keeps both changes: three banks plus the appended one make four.
    database.rollback();
    EXPECT_TRUE(q.updatesPending());
    EXPECT_EQ(q.recordCount(), 4);
    EXPECT_EQ(q.fieldByName(QStringLiteral("NOME")).asString(), u"Duplicado");
    EXPECT_EQ(connection->scalar(QStringLiteral("SELECT NOME FROM KAVRA_FIN.BANCO WHERE CODIGO_BANCO = 1")).toString(),
              u"Banco do Brasil");

    // After the user mends the key, the same cache applies.
    q.edit();
    q.fieldByName(QStringLiteral("CODIGO_BANCO")).setAsInteger(399);
    q.post();
    q.applyUpdates();
    q.commitUpdates();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.BANCO")), 4);
}

// Covers the three kinds of change at once: bank 1 renamed, 237 removed and 1000 appended. The new
// row has no NOME although the column is NOT NULL, which is accepted because posting writes
// nothing to the table.
TEST_F(DataSetTest, CancelUpdatesRevertsEveryChange) {
    Query q;
    openBanks(q);
    q.edit();
    q.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Mudado"));
    q.post();
    q.next();
    q.remove();
    q.append();
    q.fieldByName(QStringLiteral("CODIGO_BANCO")).setAsInteger(1000);
    q.post();
    q.cancelUpdates();
    EXPECT_FALSE(q.updatesPending());
    QStringList names;
    for (q.first(); !q.eof(); q.next()) names << q.fieldByName(QStringLiteral("NOME")).asString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Banco do Brasil"), QStringLiteral("Bradesco"), QStringLiteral("Itaú")}));
}

TEST_F(DataSetTest, UpdateThatReachesNoRowIsAnError) {
    Query q;
    openBanks(q);
    // Moves the key behind the data set's back. The update then looks for the old key 1 and
    // matches nothing; this must be reported, or the user's edit would be lost silently.
    connection->execute(QStringLiteral("UPDATE KAVRA_FIN.BANCO SET CODIGO_BANCO = 2 WHERE CODIGO_BANCO = 1"));
    q.edit();
    q.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Outro"));
    q.post();
    EXPECT_THROW(q.applyUpdates(), DatabaseError);
    EXPECT_TRUE(q.updatesPending());
}

// An Abort thrown by a before event reaches the caller and leaves the state as it was: a refused
// post stays in Insert, so the record can be completed and posted again, and a refused insert
// stays in Browse.
TEST_F(DataSetTest, BeforeEventAbortStopsTheActionAndKeepsTheState) {
    Query q;
    openBanks(q);
    q.beforePost = [](DataSet &ds) {
        if (ds.fieldByName(QStringLiteral("NOME")).isNull()) throw Abort();
    };
    q.append();
    EXPECT_THROW(q.post(), Abort);
    EXPECT_EQ(q.state(), DataSetState::Insert);
    // Key 1 is already taken, but this test never applies its updates, so the duplicate does no
    // harm.
    q.fieldByName(QStringLiteral("CODIGO_BANCO")).setAsInteger(1);
    q.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Com nome"));
    q.post();
    EXPECT_EQ(q.state(), DataSetState::Browse);

    int newRecords = 0;
    q.onNewRecord = [&](DataSet &ds) { ++newRecords; ds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Padrão")); };
    q.beforeInsert = [](DataSet &) { throw Abort(); };
    EXPECT_THROW(q.insert(), Abort);
    EXPECT_EQ(q.state(), DataSetState::Browse);
    q.beforeInsert = nullptr;
    q.insert();
    // One, not two: the insert that beforeInsert refused never got as far as onNewRecord.
    EXPECT_EQ(newRecords, 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("NOME")).asString(), u"Padrão");
    q.cancel();
    // The three banks and the record posted earlier; the cancelled one is gone.
    EXPECT_EQ(q.recordCount(), 4);
}

TEST_F(DataSetTest, DetailFollowsItsMaster) {
    Query banks;
    banks.sql().setText(QStringLiteral("SELECT CODIGO_BANCO, NOME FROM KAVRA_FIN.BANCO ORDER BY CODIGO_BANCO"));
    DataSource source(&banks);
    Query accounts;
    // The parameter has the name of a master field and is given no value here: it takes the
    // master's current CODIGO_BANCO, and each move of the master reads the detail again.
    accounts.sql().setText(QStringLiteral("SELECT NUMERO FROM KAVRA_FIN.CONTA WHERE CODIGO_BANCO = :CODIGO_BANCO"));
    accounts.setMasterSource(&source);
    banks.open();
    accounts.open();
    EXPECT_EQ(accounts.recordCount(), 2);
    banks.next();
    EXPECT_EQ(accounts.recordCount(), 1);
    EXPECT_EQ(accounts.fieldByName(QStringLiteral("NUMERO")).asString(), u"55-1");
    banks.next();
    EXPECT_TRUE(accounts.isEmpty());
    banks.close();
    EXPECT_FALSE(accounts.isActive());
}

// An update object with no statements makes a query editable while nothing reaches the table, even
// without cachedUpdates. A literal column such as SELECIONADO can then serve as a tick mark.
TEST_F(DataSetTest, InMemoryEditsWithAnEmptyUpdateObject) {
    UpdateSql none;
    Query q;
    q.sql().setText(QStringLiteral("SELECT 0 SELECIONADO, CODIGO_BANCO, NOME FROM KAVRA_FIN.BANCO ORDER BY CODIGO_BANCO"));
    q.updateObject = &none;
    q.open();
    q.next();
    q.edit();
    q.fieldByName(QStringLiteral("SELECIONADO")).setAsInteger(1);
    q.post();
    int ticked = 0;
    // The column starts at 0 on each row, so a sum of 1 shows that the edit touched only the
    // second bank.
    for (q.first(); !q.eof(); q.next()) ticked += q.fieldByName(QStringLiteral("SELECIONADO")).asInteger();
    EXPECT_EQ(ticked, 1);

    Query empty;
    empty.sql().setText(QStringLiteral("SELECT 0 SEL, NOME FROM KAVRA_FIN.BANCO WHERE 1 = 2"));
    empty.updateObject = &none;
    empty.open();
    empty.append();
    empty.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Escolhido"));
    empty.post();
    EXPECT_EQ(empty.recordCount(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.BANCO")), 3);

    Query readOnly;
    readOnly.sql().setText(QStringLiteral("SELECT NOME FROM KAVRA_FIN.BANCO"));
    readOnly.open();
    // With neither cached updates nor an update object, the query refuses to enter edit.
    EXPECT_THROW(readOnly.edit(), Exception);
}

// The COMMIT inside the block ends the transaction that the database object began, and the object
// must notice: inTransaction() turns false, and the later rollback neither fails nor takes back
// bank 104.
TEST_F(DataSetTest, DatabaseTransactionEndsWithABlockCommit) {
    database.startTransaction();
    Query q;
    q.sql().setText(QStringLiteral("BEGIN\nINSERT INTO KAVRA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (:C, :N);\nCOMMIT;\nEND;"));
    q.paramByName(QStringLiteral("C")).setAsInteger(104);
    q.paramByName(QStringLiteral("N")).setAsString(QStringLiteral("Caixa"));
    q.execSql();
    EXPECT_EQ(q.rowsAffected(), 1);
    EXPECT_FALSE(database.inTransaction());
    database.rollback();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.BANCO WHERE CODIGO_BANCO = 104")), 1);
}

TEST(DatabaseObject, ParametersConnectAndAttach) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("erp.db"));
    // The connection is a temporary, destroyed at the end of this statement, so the table is
    // already in the file when the database object opens it.
    Connection::open(path)->execute(QStringLiteral("CREATE TABLE KAVRA.T (ID NUMBER(5))"));

    Database db(QStringLiteral("Outro_Base"));
    EXPECT_EQ(Database::find(QStringLiteral("OUTRO_BASE")), &db);
    db.setParams({QStringLiteral("DATABASE=") + path, QStringLiteral("DEFAULT COMPANY=3")});
    // Each entry is NAME=value, the name may contain spaces, and lookup ignores case.
    EXPECT_EQ(db.param(QStringLiteral("default company")), u"3");
    int hooks = 0;
    // Runs once the connection is made, so it can fill the session from the parameters: "3"
    // becomes company 3.
    db.afterConnect = [&](Database &d) { ++hooks; d.connection().session().company = d.param(QStringLiteral("DEFAULT COMPANY")).toDouble(); };
    db.connect();
    EXPECT_EQ(hooks, 1);
    EXPECT_EQ(db.connection().session().company, 3);
    EXPECT_THROW(db.setParams({}), Exception) << "parameters are fixed while connected";
    db.disconnect();

    auto host = Connection::open(path);
    db.attach(host.get());
    EXPECT_EQ(hooks, 1) << "attaching a host's connection runs no connect step";
    Query q(&db);
    q.sql().setText(QStringLiteral("SELECT COUNT(*) N FROM KAVRA.T"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("N")).asInteger(), 0);
    db.closeDataSets();
    EXPECT_FALSE(q.isActive());
    // The host connection is declared after the database object and is destroyed before it, so the
    // object must let go of it here.
    db.detach();
    EXPECT_FALSE(db.connected());
}

TEST_F(DataSetTest, StoredProcedureWithOutputs) {
    // The procedure reads and writes its parameters through one map keyed by upper-case names; the
    // calls below use lower case and still reach them.
    connection->registerProcedure(QStringLiteral("KAVRA_VEN.PKG_TESTE.DOBRA"), [](Connection &, QVariantMap &p) {
        p[QStringLiteral("P_SAIDA")] = p.value(QStringLiteral("P_ENTRADA")).toDouble() * 2;
    });
    StoredProc proc;
    proc.storedProcName = QStringLiteral("KAVRA_VEN.PKG_TESTE.DOBRA");
    proc.paramByName(QStringLiteral("p_entrada")).setAsFloat(21);
    // An output needs only its type beforehand; its value, 21 * 2 = 42, is there after execProc().
    proc.paramByName(QStringLiteral("p_saida")).setDataType(FieldType::Float);
    proc.execProc();
    EXPECT_DOUBLE_EQ(proc.paramByName(QStringLiteral("p_saida")).asFloat(), 42);
    // Setting an unknown name is accepted; the error comes when the procedure is run.
    proc.storedProcName = QStringLiteral("KAVRA_VEN.PKG_TESTE.NAO_EXISTE");
    EXPECT_THROW(proc.execProc(), DatabaseError);
}
