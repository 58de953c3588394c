#pragma once
// The suite's PostgreSQL server (tools/pg-test-server), its socket folder in
// KAVRA_PG_SOCKET.
#include <QByteArray>
#include <QString>

namespace kavra::db::testing {

// postgresql://USER@/DATABASE on the test server's socket.
QString serverUrl(const QString &database, const QString &user = QStringLiteral("kavra"));
// Runs statements as the server's owner, in `database`; a failure fails the test.
void serverExec(const QByteArray &sql, const QByteArray &database = "postgres");

} // namespace kavra::db::testing
