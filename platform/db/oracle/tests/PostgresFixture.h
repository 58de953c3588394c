#pragma once
// A database of its own on the test server (tools/pg-test-server, socket
// folder in KAVRA_PG_SOCKET), made from the template that holds Oracle's rules,
// with the same tables and rows as OracleFixture, made through translated
// Oracle DDL; statements run as translated for PostgreSQL.
#include "platform/db/oracle/Translator.h"

#include <QVariant>
#include <gtest/gtest.h>
#include <libpq-fe.h>

namespace kavra::db::oracle::testing {

class PostgresFixture : public ::testing::Test {
protected:
    PGconn *db = nullptr;
    Catalog catalog;

    void SetUp() override;
    void TearDown() override;

    // As OracleFixture::rows: every statement of an Oracle text, rows of
    // those that return rows, columns joined by '|', NULL as "NULL".
    QStringList rows(const QString &oracleSql, const QVariantMap &params = {});
    void exec(const QString &sql);
    void refreshCatalog();
    // Another session on the same database, as a second clerk's; the caller
    // closes it with PQfinish.
    PGconn *secondSession();

private:
    QString m_database;
    PGconn *connect(const QString &database);
    void startSession(PGconn *c);
};

} // namespace kavra::db::oracle::testing
