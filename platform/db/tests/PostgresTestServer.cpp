/*
 * Builds connection addresses for the tests' PostgreSQL server and runs setup SQL on it, over a
 * fresh connection for each call.
 */
#include "platform/db/tests/PostgresTestServer.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

namespace kavra::db::testing {

QString serverUrl(const QString &database, const QString &user) {
    return QStringLiteral("postgresql://%1@/%2?host=%3").arg(user, database, qEnvironmentVariable("KAVRA_PG_SOCKET"));
}

void serverExec(const QByteArray &sql, const QByteArray &database) {
    const QByteArray info = "host='" + qgetenv("KAVRA_PG_SOCKET") + "' user=kavra dbname=" + database;
    PGconn *c = PQconnectdb(info.constData());
    PGresult *r = PQexec(c, sql.constData());
    // A script whose last statement returns rows counts as failed too.
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    // Copied before PQfinish, which frees the connection's own message text.
    const std::string message = PQerrorMessage(c);
    PQclear(r);
    PQfinish(c);
    ASSERT_TRUE(ok) << message << " in: " << sql.constData();
}

} // namespace kavra::db::testing
