// The server database as `init --demo` makes it on a PostgreSQL server (the
// kavra_demo database of the run): each test works on a copy of its own.
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/server/SequenceKeys.h"
#include "platform/db/server/Server.h"
#include "platform/db/server/tests/PackageCases.h"
#include "platform/db/tests/PostgresTestServer.h"

#include <QUuid>
#include <gtest/gtest.h>

using namespace kavra;
using namespace kavra::db;
using kavra::db::testing::serverExec;
using kavra::db::testing::serverUrl;

namespace {

class PostgresServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        database = QStringLiteral("s_") + QUuid::createUuid().toString(QUuid::Id128);
        serverExec("CREATE DATABASE " + database.toUtf8() + " TEMPLATE kavra_demo");
        db = open();
    }
    void TearDown() override {
        db.reset();
        if (!database.isEmpty()) serverExec("DROP DATABASE IF EXISTS " + database.toUtf8() + " WITH (FORCE)");
    }
    // Another workstation's connection, as the host opens it.
    std::unique_ptr<Connection> open() {
        OpenOptions existing;
        existing.createIfMissing = false;
        return server::openDatabase(serverUrl(database), existing);
    }
    qlonglong number(Connection &c, const QString &sql) { return c.scalar(sql).toLongLong(); }

    QString database;
    std::unique_ptr<Connection> db;
};

TEST_F(PostgresServerTest, PackageFunctionsAnswerTheEmbeddedCases) {
    server::testing::expectPackageCases(*db);
    server::testing::expectPackageFailureCarriesItsCode(*db);
    server::testing::expectSessionPackageFollowsTheSession(*db);
}

// Values of a sequence are never handed out twice: not to two workstations,
// not after a rollback; and the demo's rows left each sequence above the
// keys they took, here and in the MASTER schemas.
TEST_F(PostgresServerTest, SequencesNeverHandOutAValueTwice) {
    auto other = open();
    const QString next = QStringLiteral("SELECT KAVRA_FIN.SQ_TITULO_RECEBER.NEXTVAL FROM DUAL");
    const qlonglong first = number(*db, next);
    db->startTransaction();
    const qlonglong undone = number(*db, next);
    db->rollback();
    const qlonglong second = number(*other, next), third = number(*db, next);
    EXPECT_GT(undone, first);
    EXPECT_GT(second, undone);
    EXPECT_GT(third, second);
    EXPECT_EQ(number(*db, QStringLiteral("SELECT KAVRA_FIN.SQ_TITULO_RECEBER.CURRVAL FROM DUAL")), third);
    EXPECT_EQ(server::alignSequences(*db), 0) << "the demo left a sequence behind its keys";
    EXPECT_GT(number(*db, QStringLiteral("SELECT KAVRA_VEN.SQ_ITEM_PEDIDO_LOTE.NEXTVAL@MASTER FROM DUAL")),
              number(*db, QStringLiteral("SELECT MAX(ID_ITEM_PEDIDO_LOTE) FROM KAVRA_VEN.ITEM_PEDIDO_LOTE@MASTER")));
    // Raised through KAVRA_SEQUENCE, as the embedded engine's file is.
    db->execute(QStringLiteral("UPDATE KAVRA_SEQUENCE SET LAST_VALUE = 500000 WHERE NAME = 'SQ_TITULO_RECEBER'"));
    EXPECT_EQ(number(*other, next), 500001);
}

// A global temporary table's rows are the session's own, kept past a commit
// (ON COMMIT PRESERVE ROWS), never seen by another workstation.
TEST_F(PostgresServerTest, SessionTablesArePrivateToTheirConnection) {
    auto other = open();
    const QString insert = QStringLiteral("INSERT INTO KAVRA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (10, :N)");
    const QString count = QStringLiteral("SELECT COUNT(*) FROM KAVRA.CLAUSULA_IN WHERE CHAVE = 10");
    db->startTransaction();
    db->execute(insert, {{QStringLiteral("N"), 1}});
    db->commit();
    other->execute(insert, {{QStringLiteral("N"), 2}});
    other->execute(insert, {{QStringLiteral("N"), 3}});
    EXPECT_EQ(number(*db, count), 1);
    EXPECT_EQ(number(*other, count), 2);
    EXPECT_EQ(number(*db, QStringLiteral("SELECT SUM(NUMERO) FROM KAVRA.CLAUSULA_IN")), 1);
    EXPECT_EQ(number(*open(), count), 0);
}

// A list read on demand that names the session's own table reads it here,
// not the empty one another connection of the session would have.
TEST_F(PostgresServerTest, ListsOnDemandSeeTheSessionsTables) {
    db->execute(QStringLiteral("INSERT INTO KAVRA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (11, 20)"));
    Database base(QStringLiteral("Data_Base_Sessao"));
    base.attach(db.get());
    Query q(&base);
    q.sql().setText(QStringLiteral("SELECT T.SEQUENCIAL_TITULO_RECEBER FROM KAVRA_FIN.TITULO_RECEBER T, KAVRA.CLAUSULA_IN C "
                                   "WHERE C.CHAVE = 11 AND T.SEQUENCIAL_TITULO_RECEBER = C.NUMERO"));
    q.fetchOnDemand = true;
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.field(0).asInteger(), 20);
}

// Opening again, or applying the schema again over an older version of it,
// creates what is missing and keeps every row.
TEST_F(PostgresServerTest, ApplyingTheSchemaAgainKeepsTheData) {
    const QString titles = QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.TITULO_RECEBER");
    const qlonglong before = number(*db, titles);
    ASSERT_GT(before, 0);
    db->execute(QStringLiteral("UPDATE KAVRA_FIN.TITULO_RECEBER SET OBSERVACAO = 'mantida' WHERE SEQUENCIAL_TITULO_RECEBER = 20"));
    db->execute(QStringLiteral("UPDATE KAVRA_ENGINE SET VALUE = 'versao-antiga' WHERE NAME = 'SCHEMA'"));
    db.reset();
    db = open();
    EXPECT_EQ(number(*db, titles), before);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT OBSERVACAO FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 20"))
                  .toString(),
              u"mantida");
    EXPECT_NE(db->scalar(QStringLiteral("SELECT VALUE FROM KAVRA_ENGINE WHERE NAME = 'SCHEMA'")).toString(), u"versao-antiga");
}

// The MASTER database is reached as obj@MASTER, with the demo's order there.
TEST_F(PostgresServerTest, MasterTablesAreReachedThroughTheLink) {
    EXPECT_EQ(db->attachedDatabases(), QStringList{QStringLiteral("MASTER")});
    EXPECT_EQ(number(*db, QStringLiteral("SELECT COUNT(*) FROM KAVRA_VEN.ITEM_PEDIDO_LOTE@MASTER L, KAVRA_VEN.ITEM_PEDIDO@MASTER I "
                                         "WHERE I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO AND I.SEQUENCIAL_PEDIDO = 7900")),
              2);
    db->execute(QStringLiteral("BEGIN KAVRA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO@MASTER(7901); END;"));
    EXPECT_EQ(number(*db, QStringLiteral("SELECT QUANTIDADE_EXPEDIDO FROM KAVRA_VEN.ITEM_PEDIDO@MASTER "
                                         "WHERE SEQUENCIAL_ITEM_PEDIDO = 7901")),
              2);
    // The local order of the same number is another row.
    EXPECT_EQ(number(*db, QStringLiteral("SELECT COUNT(*) FROM KAVRA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 7900")), 0);
}

} // namespace
