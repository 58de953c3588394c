#include "platform/db/Connection.h"
#include "platform/db/oracle/Dialect.h"
#include "platform/db/oracle/tests/PostgresFixture.h"
#include "platform/db/oracle/tests/RowCases.h"

#include <QDir>
#include <QFile>

using namespace kavra::db::oracle;
using namespace kavra::db::oracle::testing;

namespace {

// The constructs of the embedded engine's table, on a PostgreSQL server.
class PostgresRowTest : public PostgresFixture, public ::testing::WithParamInterface<RowCase> {};

TEST_P(PostgresRowTest, GivesOracleRows) {
    expectRows(
        GetParam(), [this](const QString &sql, const QVariantMap &params) { return rows(sql, params); },
        [this](const QString &sql) { return translate(sql, catalog, postgresDialect()).statements.value(0).sql; });
}

INSTANTIATE_TEST_SUITE_P(Constructs, PostgresRowTest, ::testing::ValuesIn(rowCases()),
                         [](const ::testing::TestParamInfo<RowCase> &info) {
                             return rowCaseName(info.param, info.index);
                         });

} // namespace

namespace {

class PostgresStatements : public PostgresFixture {
protected:
    QString value(const char *oracle) { return rows(QString::fromUtf8(oracle)).value(0); }
};

// The server keeps what the embedded engine cannot: values of a sequence are
// never handed out again, even after a rollback.
TEST_F(PostgresStatements, SequenceValuesAreNotReusedAfterRollback) {
    EXPECT_EQ(value("SELECT KAVRA_FIN.SQ_TITULO.NEXTVAL FROM DUAL"), u"100");
    exec(QStringLiteral("BEGIN"));
    EXPECT_EQ(value("SELECT KAVRA_FIN.SQ_TITULO.NEXTVAL FROM DUAL"), u"105");
    exec(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(value("SELECT KAVRA_FIN.SQ_TITULO.NEXTVAL FROM DUAL"), u"110");
    EXPECT_EQ(value("SELECT KAVRA_FIN.SQ_TITULO.CURRVAL FROM DUAL"), u"110");
    PGconn *other = secondSession();
    PGresult *r = PQexec(other, translate(QStringLiteral("SELECT SQ_TITULO.CURRVAL FROM DUAL"), catalog,
                                          postgresDialect()).statements[0].sql.toUtf8().constData());
    EXPECT_EQ(PQresultStatus(r), PGRES_FATAL_ERROR) << "CURRVAL before NEXTVAL in a session";
    PQclear(r);
    PQfinish(other);
}

// A number column keeps its declared decimals: 0.004 is no amount of NUMBER(15,2).
TEST_F(PostgresStatements, NumberColumnsHoldTheirDeclaredDecimals) {
    rows(QStringLiteral("UPDATE KAVRA_FIN.TITULO SET VALOR = :V WHERE ID = 1"), {{"V", "0,004"}});
    EXPECT_EQ(value("SELECT VALOR FROM KAVRA_FIN.TITULO WHERE ID = 1"), u"0");
    rows(QStringLiteral("UPDATE KAVRA_FIN.TITULO SET VALOR = 0.1 + 0.2 WHERE ID = 1"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM KAVRA_FIN.TITULO WHERE VALOR = 0.3"), u"1");
    EXPECT_EQ(value("SELECT data_type || ' ' || numeric_precision || ',' || numeric_scale "
                    "FROM information_schema.columns WHERE table_name = 'titulo' AND column_name = 'valor'"),
              u"numeric 15,2");
    EXPECT_EQ(value("SELECT data_type FROM information_schema.columns "
                    "WHERE table_name = 'titulo' AND column_name = 'vencimento'"),
              u"timestamp without time zone");
}

// A function returning a table, written TABLE(f(...)) in FROM, is joined
// beside each row before it, as an ANSI join or after a comma.
TEST_F(PostgresStatements, TableFunctionJoinsBesideEachRow) {
    exec(QStringLiteral("CREATE FUNCTION KAVRA_FIN.PKG_TESTE__METADE(v numeric) RETURNS TABLE (METADE numeric) "
                        "LANGUAGE sql STABLE AS $$ SELECT trunc(v / 2) WHERE v IS NOT NULL $$"));
    EXPECT_EQ(rows(QStringLiteral("SELECT T.ID, M.METADE FROM KAVRA_FIN.TITULO T "
                                  "LEFT JOIN TABLE(KAVRA_FIN.PKG_TESTE.METADE(T.VALOR + :MAIS)) M ON 1 = 1 ORDER BY T.ID"),
                   {{"MAIS", 1}}),
              (QStringList{QStringLiteral("1|50"), QStringLiteral("2|100"), QStringLiteral("3|NULL"), QStringLiteral("4|25")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT M.METADE, T.NUMERO FROM TABLE(PKG_TESTE.METADE(7)) M, KAVRA_FIN.TITULO T "
                                  "WHERE T.ID = M.METADE - 2")),
              QStringList{QStringLiteral("3|A1")});
}

// SELECT ... FOR UPDATE NOWAIT of a row another clerk holds fails at once,
// and takes the row once the first clerk's transaction ends.
TEST_F(PostgresStatements, SecondClerkCannotLockAHeldRow) {
    const QString lock = translate(QStringLiteral("SELECT NUMERO FROM KAVRA_FIN.TITULO WHERE ID = 1 FOR UPDATE NOWAIT"),
                                   catalog, postgresDialect()).statements[0].sql;
    exec(QStringLiteral("BEGIN"));
    exec(lock);
    PGconn *other = secondSession();
    PGresult *r = PQexec(other, lock.toUtf8().constData());
    ASSERT_EQ(PQresultStatus(r), PGRES_FATAL_ERROR);
    EXPECT_STREQ(PQresultErrorField(r, PG_DIAG_SQLSTATE), "55P03");   // lock_not_available
    PQclear(r);
    exec(QStringLiteral("COMMIT"));
    r = PQexec(other, lock.toUtf8().constData());
    EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK);
    PQclear(r);
    PQfinish(other);
}

} // namespace

namespace {

// The ERP's schema files, as the embedded server applies them, create their
// tables, columns, indexes and sequences on the server through the same
// translation. Views wait for the server packages some of them call.
TEST_F(PostgresStatements, ErpSchemaFilesCreateOnTheServer) {
    for (const QString &schema : Catalog::standard().schemas)
        exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE; CREATE SCHEMA %1").arg(schema));
    exec(QStringLiteral("DROP SEQUENCE IF EXISTS SQ_TITULO"));
    refreshCatalog();
    const QDir dir(QStringLiteral(KAVRA_SCHEMA_DIR));
    int statements = 0;
    for (const QString &file : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        for (const QString &statement : kavra::db::Connection::splitScript(QString::fromUtf8(f.readAll()))) {
            // A session's own tables are made by each session; views wait (above).
            const QString head = statement.simplified().toUpper();
            if (head.startsWith(u"CREATE GLOBAL TEMPORARY TABLE ") || head.startsWith(u"CREATE VIEW ")
                || head.startsWith(u"CREATE OR REPLACE VIEW "))
                continue;
            ++statements;
            try {
                rows(statement);
            } catch (const std::exception &e) {
                ADD_FAILURE() << file.toStdString() << ": " << e.what();
            }
        }
        refreshCatalog();
    }
    EXPECT_GT(statements, 400);
}

} // namespace
