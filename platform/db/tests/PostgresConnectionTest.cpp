// The connection on a PostgreSQL server (tools/pg-test-server, socket folder
// in KAVRA_PG_SOCKET): each test has a database of its own.
#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "platform/db/Connection.h"
#include "platform/db/PostgresConnection.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/tests/ConnectionCases.h"
#include "platform/db/tests/DataSetRows.h"
#include "platform/db/tests/PostgresTestServer.h"

#include <QUuid>
#include <gtest/gtest.h>
#include <libpq-fe.h>

using namespace kavra;
using namespace kavra::db;
using kavra::db::testing::errorOf;
using kavra::db::testing::serverExec;
using kavra::db::testing::serverUrl;

namespace {

class PostgresConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        database = QStringLiteral("c_") + QUuid::createUuid().toString(QUuid::Id128);
        serverExec("CREATE DATABASE " + database.toUtf8() + " TEMPLATE kavra_template");
        serverExec("CREATE SCHEMA KAVRA_FIN", database.toUtf8());
        db = Connection::open(serverUrl(database));
        db->executeScript(kavra::db::testing::accountTables());
    }
    void TearDown() override {
        db.reset();
        if (!database.isEmpty()) serverExec("DROP DATABASE IF EXISTS " + database.toUtf8() + " WITH (FORCE)");
    }
    int count(const QString &table) { return db->scalar(u"SELECT COUNT(*) FROM "_qs + table).toInt(); }
    double saldo() { return db->scalar(QStringLiteral("SELECT SALDO FROM KAVRA_FIN.CONTA WHERE ID = 1")).toDouble(); }

    QString database;
    std::unique_ptr<Connection> db;
};

} // namespace

// Columns come back in the data set's types: NUMBER(p,s) read exactly,
// small whole numbers as integers, dates as day counts, bytes as bytes; the
// types are known even when no row comes back.
TEST_F(PostgresConnectionTest, ReadsColumnsIntoTheEmbeddedEnginesTypes) {
    const DateTime opened = DateTime::encode(2026, 12, 16, 10, 30, 15);
    const QByteArray photo("\x00\x01\xff kavra", 9);
    db->execute(QStringLiteral("INSERT INTO KAVRA_FIN.CONTA (ID, NOME, SALDO, ABERTURA, AGENCIA, TAXA, FOTO) "
                               "VALUES (:ID, :NOME, :SALDO, :ABERTURA, :AGENCIA, :TAXA, :FOTO)"),
                {{QStringLiteral("ID"), 2}, {QStringLiteral("NOME"), QStringLiteral("Banco Ação")},
                 {QStringLiteral("SALDO"), 9999999999999.99}, {QStringLiteral("ABERTURA"), QVariant::fromValue(opened)},
                 {QStringLiteral("AGENCIA"), QStringLiteral("1234")}, {QStringLiteral("TAXA"), 0.125},
                 {QStringLiteral("FOTO"), photo}});
    const QString select = QStringLiteral("SELECT ID, NOME, SALDO, ABERTURA, AGENCIA, TAXA, FOTO, COUNT(*) OVER () N "
                                          "FROM KAVRA_FIN.CONTA WHERE ID = :ID");
    Cursor c = db->query(select, {{QStringLiteral("ID"), QStringLiteral("2")}});   // a number as text compares as a number
    ASSERT_TRUE(c.next());
    const ColumnType types[] = {ColumnType::Float,   ColumnType::Text,  ColumnType::Float, ColumnType::Date,
                                ColumnType::Integer, ColumnType::Float, ColumnType::Blob,  ColumnType::Integer};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(c.columnType(i), types[i]) << i;
    EXPECT_EQ(c.columnName(1), u"NOME");
    EXPECT_EQ(c.value(1).toString(), u"Banco Ação");
    EXPECT_EQ(c.value(2).userType(), QMetaType::Double);
    EXPECT_EQ(c.value(2).toDouble(), 9999999999999.99);
    EXPECT_EQ(c.value(3).value<DateTime>(), opened);
    EXPECT_EQ(c.toDouble(3), opened.days());
    EXPECT_EQ(c.value(4).userType(), QMetaType::LongLong);
    EXPECT_EQ(c.value(4).toLongLong(), 1234);
    EXPECT_EQ(c.value(5).toDouble(), 0.125);
    EXPECT_EQ(c.value(6).toByteArray(), photo);
    EXPECT_TRUE(c.isNumber(2) && c.isInteger(4) && !c.isInteger(5) && c.isText(1) && !c.isText(3));
    EXPECT_FALSE(c.next());

    Cursor empty = db->query(select, {{QStringLiteral("ID"), 99}});
    EXPECT_FALSE(empty.next());
    EXPECT_EQ(empty.columnType(3), ColumnType::Date);
    EXPECT_EQ(empty.columnType(2), ColumnType::Float);
}

// A data set over the server's rows: typed fields, also of an empty result.
TEST_F(PostgresConnectionTest, DataSetReadsTheServersRowsIntoTypedFields) {
    db->execute(QStringLiteral("INSERT INTO KAVRA_FIN.CONTA (ID, NOME, SALDO, ABERTURA, AGENCIA) "
                               "VALUES (2, 'Banco', 10.25, TO_DATE('16/12/2026', 'DD/MM/YYYY'), 77)"));
    Database base(QStringLiteral("Data_Base_Servidor"));
    base.attach(db.get());
    Query q(&base);
    q.sql().setText(QStringLiteral("SELECT ID, NOME, SALDO, ABERTURA, AGENCIA FROM KAVRA_FIN.CONTA ORDER BY ID"));
    q.open();
    const FieldType types[] = {FieldType::Float, FieldType::String, FieldType::Float, FieldType::DateTime,
                               FieldType::Integer};
    const char *names[] = {"ID", "NOME", "SALDO", "ABERTURA", "AGENCIA"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(q.fieldByName(QLatin1String(names[i])).dataType(), types[i]) << names[i];
    EXPECT_EQ(q.recordCount(), 2);
    q.next();
    EXPECT_EQ(q.fieldByName(QStringLiteral("NOME")).asString(), u"Banco");
    EXPECT_EQ(q.fieldByName(QStringLiteral("SALDO")).asFloat(), 10.25);
    EXPECT_EQ(q.fieldByName(QStringLiteral("ABERTURA")).asDateTime(), DateTime::encode(2026, 12, 16));
    EXPECT_EQ(q.fieldByName(QStringLiteral("AGENCIA")).asInteger(), 77);
    q.close();
    q.sql().setText(QStringLiteral("SELECT ABERTURA FROM KAVRA_FIN.CONTA WHERE ID = 99"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("ABERTURA")).dataType(), FieldType::DateTime);
    EXPECT_TRUE(q.eof());
}

// Columns holding one value on every row (a literal, a setting, always
// null) keep it once, as from the embedded engine, and read back that value
// on every row, also once a later row brings another: a list repeats its
// parameters on every title.
TEST_F(PostgresConnectionTest, AColumnOfOneValueHoldsItOnce) {
    serverExec("INSERT INTO kavra_fin.conta (id, nome, saldo, abertura, agencia) SELECT g, 'igual', 2.5, "
               "DATE '2026-12-16', 77 FROM generate_series(2, 10001) g",
               database.toUtf8());
    serverExec("UPDATE kavra_fin.conta SET nome = 'outro', saldo = 3, abertura = NULL, agencia = 78 WHERE id = 10001",
               database.toUtf8());
    Database base(QStringLiteral("Data_Base_Servidor"));
    base.attach(db.get());
    Query q(&base);
    q.sql().setText(QStringLiteral("SELECT ID, NOME, SALDO, ABERTURA, AGENCIA, 'eco' E, NULL VAZIO FROM KAVRA_FIN.CONTA "
                                   "WHERE ID >= 2 ORDER BY ID"));
    q.open();
    ASSERT_EQ(q.recordCount(), 10000);
    for (const int row : {0, 1, 5000, 9998, 9999}) {
        SCOPED_TRACE(row);
        const bool last = row == 9999;
        EXPECT_EQ(q.valueAt(row, 0).toInt(), row + 2);
        EXPECT_EQ(q.valueAt(row, 1).toString(), last ? u"outro"_qs : u"igual"_qs);
        EXPECT_EQ(q.valueAt(row, 2).toDouble(), last ? 3 : 2.5);
        EXPECT_EQ(q.valueAt(row, 3).isValid(), !last);
        EXPECT_EQ(q.valueAt(row, 4).toInt(), last ? 78 : 77);
        EXPECT_EQ(q.valueAt(row, 5).toString(), u"eco");
        EXPECT_FALSE(q.valueAt(row, 6).isValid());
    }
    EXPECT_EQ(q.valueAt(0, 3).value<DateTime>(), DateTime::encode(2026, 12, 16));
    q.close();
#if !defined(__SANITIZE_ADDRESS__)
    using kavra::db::test::heapInUse;
    q.sql().setText(QStringLiteral("SELECT NOME, SALDO, ABERTURA, AGENCIA, 'eco' E, NULL VAZIO FROM KAVRA_FIN.CONTA "
                                   "WHERE ID BETWEEN 2 AND 10000"));
    q.open();   // caches warm
    q.close();
    const size_t closed = heapInUse();
    q.open();
    EXPECT_EQ(q.recordCount(), 9999);
    EXPECT_LT(heapInUse(), closed + 10000) << "a byte a row would be 10,000";
#endif
}

// An amount keeps its declared decimals on the server: sums are exact and a
// third of a cent is no amount.
TEST_F(PostgresConnectionTest, AmountsAreHeldToTheirDecimals) {
    db->execute(QStringLiteral("UPDATE KAVRA_FIN.CONTA SET SALDO = :V WHERE ID = 1"), {{QStringLiteral("V"), 0.004}});
    EXPECT_EQ(saldo(), 0.0);
    for (int i = 0; i < 10; ++i)
        db->execute(QStringLiteral("UPDATE KAVRA_FIN.CONTA SET SALDO = SALDO + :V WHERE ID = 1"), {{QStringLiteral("V"), 0.1}});
    EXPECT_EQ(count(QStringLiteral("KAVRA_FIN.CONTA WHERE SALDO = 1")), 1);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT SUM(SALDO) + 0.2 FROM KAVRA_FIN.CONTA")).toDouble(), 1.2);
}

TEST_F(PostgresConnectionTest, ConstraintFailuresCarryOracleCodes) {
    kavra::db::testing::expectConstraintFailuresCarryOracleCodes(*db);
}

// A failed statement undoes only itself, as in Oracle: the transaction goes
// on and its earlier work stays until the caller ends it.
TEST_F(PostgresConnectionTest, AFailedStatementLeavesTheTransactionUsable) {
    db->startTransaction();
    db->execute(QStringLiteral("UPDATE KAVRA_FIN.CONTA SET SALDO = 1 WHERE ID = 1"));
    EXPECT_THROW(db->execute(QStringLiteral("INSERT INTO KAVRA_FIN.CONTA (ID, NOME) VALUES (1, 'Outra')")), DatabaseError);
    EXPECT_TRUE(db->inTransaction());
    db->execute(QStringLiteral("UPDATE KAVRA_FIN.CONTA SET SALDO = SALDO + 1 WHERE ID = 1"));
    db->commit();
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(saldo(), 2.0);

    db->startTransaction();
    db->execute(QStringLiteral("DELETE KAVRA_FIN.CONTA WHERE ID = 1"));
    EXPECT_EQ(count(QStringLiteral("KAVRA_FIN.CONTA")), 0);
    db->rollback();
    EXPECT_EQ(count(QStringLiteral("KAVRA_FIN.CONTA")), 1);
}

TEST_F(PostgresConnectionTest, ParametersTakeTheTypeOfEachPlace) {
    kavra::db::testing::expectParametersTakeTheTypeOfEachPlace(*db);
}

TEST_F(PostgresConnectionTest, BlockIsAtomicUpToItsCommit) {
    kavra::db::testing::expectBlockIsAtomicUpToItsCommit(*db);
}

TEST_F(PostgresConnectionTest, CastColumnsHaveTheirTypes) { kavra::db::testing::expectCastColumnsHaveTheirTypes(*db); }

TEST_F(PostgresConnectionTest, HugeWholeNumbersReadAsReals) {
    kavra::db::testing::expectHugeWholeNumbersReadAsReals(*db);
}

// A wizard's held transaction: the others' transactions are savepoints
// inside it, and only its owner ends it.
TEST_F(PostgresConnectionTest, HeldTransactionEndsOnlyWithItsOwner) {
    db->holdTransaction();
    db->startTransaction();
    db->execute(QStringLiteral("UPDATE KAVRA_FIN.CONTA SET SALDO = 1 WHERE ID = 1"));
    db->commit();
    db->startTransaction();
    db->execute(QStringLiteral("UPDATE KAVRA_FIN.CONTA SET SALDO = 2 WHERE ID = 1"));
    db->rollback();
    EXPECT_EQ(saldo(), 1.0);
    db->releaseTransaction(false);
    EXPECT_EQ(saldo(), 100.5);
}

TEST_F(PostgresConnectionTest, SessionValuesReachTheServer) {
    Clock::setFixed(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    db->session().userName = QStringLiteral("MARIA");
    db->session().uid = 42;
    Cursor c = db->query(QStringLiteral("SELECT SYSDATE \"Data\", USER, UID, TRUNC(SYSDATE) - 1 FROM DUAL"));
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.columnName(0), u"Data");
    EXPECT_EQ(c.value(0).value<DateTime>(), DateTime::encode(2026, 12, 16, 9));
    EXPECT_EQ(c.value(1).toString(), u"MARIA");
    EXPECT_EQ(c.value(2).toInt(), 42);
    EXPECT_EQ(c.value(3).value<DateTime>(), DateTime::encode(2026, 12, 15));
    Clock::set({});
}

// A long list comes from a cursor on the server a batch at a time: one is
// open while the rows are walked, none is left once they are read or
// dropped, the connection writes meanwhile without changing what is read,
// and a transaction ending under an open reading leaves its rows readable.
TEST_F(PostgresConnectionTest, LongListsAreReadInBatchesFromAServerCursor) {
    serverExec("INSERT INTO kavra_fin.conta (id, nome, saldo) SELECT g, 'c' || g, g FROM generate_series(2, 4500) g",
               database.toUtf8());
    const auto serverCursors = [&] {
        PGresult *r = PQexec(static_cast<PostgresConnection &>(*db).server(), "SELECT count(*) FROM pg_cursors");
        const int n = PQresultStatus(r) == PGRES_TUPLES_OK ? std::atoi(PQgetvalue(r, 0, 0)) : -1;
        PQclear(r);
        return n;
    };
    const QString list = QStringLiteral("SELECT ID, SALDO FROM KAVRA_FIN.CONTA ORDER BY ID");
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "inside a transaction" : "outside a transaction");
        if (inTransaction) db->startTransaction();
        Cursor c = db->query(list);
        int rows = 0;
        double ids = 0, saldos = 0;
        while (c.next()) {
            ++rows;
            ids += c.toDouble(0);
            saldos += c.toDouble(1);
            if (rows == 10) {
                EXPECT_EQ(serverCursors(), 1);
                db->execute(QStringLiteral("UPDATE KAVRA_FIN.CONTA SET SALDO = 0 WHERE ID = 4400"));
                // Many short queries leave no cursors behind: each is
                // closed with the statement after it.
                for (int i = 0; i < 30; ++i) db->scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.CONTA"));
                EXPECT_EQ(serverCursors(), 2);
                if (inTransaction) db->commit();
            }
        }
        EXPECT_EQ(rows, 4500);
        EXPECT_EQ(ids, 4500.0 * 4501 / 2);
        EXPECT_EQ(saldos, 4500.0 * 4501 / 2 - 1 + 100.5) << "rows as of the cursor's opening";
        db->execute(QStringLiteral("UPDATE KAVRA_FIN.CONTA SET SALDO = ID WHERE ID = 4400"));
        EXPECT_EQ(serverCursors(), 0);
    }

    std::optional<Cursor> dropped(db->query(list));
    ASSERT_TRUE(dropped->next());
    dropped.reset();
    EXPECT_EQ(db->execute(QStringLiteral("UPDATE KAVRA_FIN.CONTA SET NOME = 'Caixa' WHERE ID = 1")), 1);
    EXPECT_EQ(serverCursors(), 0);

    // Rolled back to a savepoint under an open reading: its rows stay readable.
    db->startTransaction();
    Cursor open = db->query(list);
    ASSERT_TRUE(open.next());
    db->savepoint("ANTES");
    db->execute(QStringLiteral("DELETE KAVRA_FIN.CONTA WHERE ID > 10"));
    db->rollbackToSavepoint("ANTES");
    int rest = 1;
    while (open.next()) ++rest;
    EXPECT_EQ(rest, 4500);
    db->rollback();
}

// A list read on demand steps on its own snapshot: the connection writes
// meanwhile without reading the list to its end, the list shows its rows as
// they were when opened, and the rest comes as it scrolls.
TEST_F(PostgresConnectionTest, DataSetOnDemandIsNotReadToItsEndByAWrite) {
    serverExec("INSERT INTO kavra_fin.conta (id, nome, saldo) SELECT g, 'c' || g, g FROM generate_series(2, 45) g",
               database.toUtf8());
    Database base(QStringLiteral("Data_Base_Servidor"));
    base.attach(db.get());
    Query q(&base);
    q.sql().setText(QStringLiteral("SELECT ID, SALDO FROM KAVRA_FIN.CONTA ORDER BY ID"));
    q.fetchOnDemand = true;
    q.fetchSize = 10;
    q.open();
    EXPECT_EQ(q.fetchedCount(), 10);
    db->execute(QStringLiteral("UPDATE KAVRA_FIN.CONTA SET SALDO = -1 WHERE ID = 40"));
    EXPECT_FALSE(q.allFetched());
    double total = 0;
    int rows = 0;
    for (q.first(); !q.eof(); q.next(), ++rows) total += q.fieldByName(QStringLiteral("SALDO")).asFloat();
    EXPECT_EQ(rows, 45);
    EXPECT_EQ(total, 45.0 * 46 / 2 - 1 + 100.5);
}

TEST_F(PostgresConnectionTest, TemporaryTablesMadeAtRunTimeAreTheSessions) {
    kavra::db::testing::expectTemporaryTablesMadeAtRunTimeAreTheSessions(*db);
}

// Opening a list on demand costs its first rows, not all of them: a row far
// down that cannot be computed fails where the reading reaches it, not at the
// opening, and the clerk writes meanwhile.
TEST_F(PostgresConnectionTest, DataSetOnDemandComputesOnlyTheRowsRead) {
    serverExec("INSERT INTO kavra_fin.conta (id, nome, saldo) SELECT g, 'c' || g, g FROM generate_series(2, 4500) g",
               database.toUtf8());
    Database base(QStringLiteral("Data_Base_Servidor"));
    base.attach(db.get());
    Query q(&base);
    q.sql().setText(QStringLiteral("SELECT ID, 1 / (ID - 4000) INVERSO FROM KAVRA_FIN.CONTA ORDER BY ID"));
    q.fetchOnDemand = true;
    q.fetchSize = 20;
    ASSERT_NO_THROW(q.open());
    EXPECT_EQ(q.fieldByName(QStringLiteral("ID")).asInteger(), 1);
    EXPECT_EQ(db->execute(QStringLiteral("UPDATE KAVRA_FIN.CONTA SET NOME = 'Caixa' WHERE ID = 1")), 1);
    int rows = 1;
    try {
        for (q.next(); !q.eof(); q.next()) ++rows;
        ADD_FAILURE() << "no failure at the row that cannot be computed";
    } catch (const DatabaseError &) {
    }
    EXPECT_GE(rows, 2000);
    EXPECT_LT(rows, 4000);

    // The first batch is about a screen: a row a hundred down is not
    // computed by the opening.
    q.sql().setText(QStringLiteral("SELECT ID, 1 / (ID - 100) INVERSO FROM KAVRA_FIN.CONTA ORDER BY ID"));
    ASSERT_NO_THROW(q.open());
    EXPECT_EQ(q.fetchedCount(), 20);
}

// A row another clerk holds is waited for, then refused in the clerk's
// words with nothing written; once it is free the write goes through.
TEST_F(PostgresConnectionTest, ARowAnotherClerkHoldsIsRefusedAfterTheWait) {
    auto other = Connection::open(serverUrl(database), OpenOptions{.busyTimeoutMs = 50});
    db->startTransaction();
    db->execute(QStringLiteral("UPDATE KAVRA_FIN.CONTA SET SALDO = 1 WHERE ID = 1"));
    const auto e = errorOf([&] { other->execute(QStringLiteral("UPDATE KAVRA_FIN.CONTA SET SALDO = 2 WHERE ID = 1")); });
    EXPECT_EQ(e.oraCode(), u"ORA-00054");
    EXPECT_TRUE(e.message().contains(u"Outro usuário está gravando"_qs) && e.message().contains(u"nada foi gravado"_qs))
        << e.message().toStdString();
    db->rollback();
    EXPECT_EQ(other->execute(QStringLiteral("UPDATE KAVRA_FIN.CONTA SET SALDO = 2 WHERE ID = 1")), 1);
    EXPECT_EQ(saldo(), 2.0);
}

TEST_F(PostgresConnectionTest, SessionLocksAreOneSessions) {
    kavra::db::testing::expectSessionLocksAreOneSessions([&] { return Connection::open(serverUrl(database)); });
}

// Connecting fails with the clerk's words and never leaves an empty
// database behind; the password comes only from the client's own sources.
TEST_F(PostgresConnectionTest, ConnectingFailsInPortuguese) {
    const QString socket = qEnvironmentVariable("KAVRA_PG_SOCKET");
    struct Case {
        QString url;
        const char16_t *starts;
    };
    const Case cases[] = {
        {QStringLiteral("postgresql://kavra:segredo@/%1?host=%2").arg(database, socket),
         u"A senha não pode fazer parte do endereço do banco."},
        {QStringLiteral("postgresql://kavra@/%1?host=%2&password=segredo").arg(database, socket),
         u"A senha não pode fazer parte do endereço do banco."},
        {QStringLiteral("postgresql://kavra@/%1?host=%2&sslpassword=segredo").arg(database, socket),
         u"A senha não pode fazer parte do endereço do banco."},
        {QStringLiteral("postgresql://kavra@/%1?host=%2/nao-existe").arg(database, socket),
         u"Não foi possível conectar ao servidor PostgreSQL"},
        {serverUrl(QStringLiteral("nao_existe")), u"O banco nao_existe não existe no servidor PostgreSQL"},
        {QStringLiteral("postgresql://kavra@/%1?host=%2&porta=1").arg(database, socket),
         u"Endereço do servidor PostgreSQL inválido"},
        // Clear text to a host over the network is refused before connecting
        // (nothing listens there: no connection is ever tried).
        {QStringLiteral("postgresql://kavra@127.0.0.1:1/%1").arg(database),
         u"A conexão com o servidor PostgreSQL por rede precisa ser cifrada"},
        {QStringLiteral("postgresql://kavra@127.0.0.1:1/%1?sslmode=disable").arg(database),
         u"A conexão com o servidor PostgreSQL por rede precisa ser cifrada"},
        {QStringLiteral("postgresql://kavra@/%1?host=%2,127.0.0.1&sslmode=allow").arg(database, socket),
         u"A conexão com o servidor PostgreSQL por rede precisa ser cifrada"},
        {QStringLiteral("postgresql://kavra@/%1?hostaddr=127.0.0.1&port=1&sslmode=prefer").arg(database),
         u"A conexão com o servidor PostgreSQL por rede precisa ser cifrada"},
    };
    for (const Case &c : cases) {
        const auto e = errorOf([&] { Connection::open(c.url); });
        EXPECT_TRUE(e.message().startsWith(QString::fromUtf16(c.starts))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(u"segredo"_qs));
        // The client library's own words are for the log only.
        EXPECT_FALSE(e.message().contains(u"failed"_qs) || e.message().contains(u"running"_qs))
            << e.message().toStdString();
    }
    // Encrypted to a host over the network, or clear text through the local socket, goes on to connect.
    EXPECT_TRUE(errorOf([&] { Connection::open(QStringLiteral("postgresql://kavra@127.0.0.1:1/%1?sslmode=verify-full")
                                                   .arg(database)); })
                    .message()
                    .startsWith(u"Não foi possível conectar ao servidor PostgreSQL"_qs));
    EXPECT_NE(Connection::open(QStringLiteral("postgresql://kavra@/%1?host=%2&sslmode=disable").arg(database, socket)),
              nullptr);

    // A database without the module's tables is refused unless it is being set up.
    const QString bare = QStringLiteral("b_") + QUuid::createUuid().toString(QUuid::Id128);
    serverExec("CREATE DATABASE " + bare.toUtf8() + " TEMPLATE kavra_template");
    OpenOptions existing;
    existing.createIfMissing = false;
    EXPECT_TRUE(errorOf([&] { Connection::open(serverUrl(bare), existing); })
                    .message()
                    .contains(u"não tem o esquema do KAVRA"_qs));
    EXPECT_NE(Connection::open(serverUrl(bare)), nullptr);
    EXPECT_NE(Connection::open(serverUrl(bare), existing), nullptr);
    serverExec("DROP DATABASE " + bare.toUtf8() + " WITH (FORCE)");
}

// A role that must give its password: a wrong one is refused in words of
// our own, the right one comes from the environment.
TEST_F(PostgresConnectionTest, PasswordComesFromTheEnvironmentAndAWrongOneIsRefused) {
    serverExec("DO $$ BEGIN CREATE ROLE kavra_senha LOGIN PASSWORD 'certa'; EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$");
    serverExec("GRANT USAGE ON SCHEMA kavra_ora, kavra_ora_ops TO kavra_senha; GRANT SELECT ON dual TO kavra_senha",
               database.toUtf8());
    qputenv("PGPASSWORD", "errada");
    const auto e = errorOf([&] { Connection::open(serverUrl(database, QStringLiteral("kavra_senha"))); });
    EXPECT_TRUE(e.message().startsWith(u"O servidor PostgreSQL recusou a senha do usuário kavra_senha"_qs))
        << e.message().toStdString();
    EXPECT_FALSE(e.technicalText().contains(u"errada"_qs));
    qputenv("PGPASSWORD", "certa");
    OpenOptions existing;
    existing.createIfMissing = false;
    EXPECT_EQ(Connection::open(serverUrl(database, QStringLiteral("kavra_senha")), existing)
                  ->scalar(QStringLiteral("SELECT USER FROM DUAL"))
                  .toString(),
              u"KAVRA");   // the session's user, as the host gives it
    qunsetenv("PGPASSWORD");
}
