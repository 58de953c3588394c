#pragma once
#include <QString>

namespace kavra::db::testing {

// Where a test's fresh database is. On the embedded engine that is
// `embedded` itself (a file in the test's folder, or ":memory:"). In a run
// against the test server (KAVRA_TEST_SERVER names its socket folder) it is
// the URL of a new database of that server, made from the template with
// every schema (`withSchema`) or from the one with only the engine's rules
// and the ERP's empty schemas; it is dropped when the process that made it
// ends. Every call for one file gives the same database (so processes
// forked by a test share it); each call for ":memory:" a new one; a server
// URL is given back as it is.
QString freshDatabase(const QString &embedded = QStringLiteral(":memory:"), bool withSchema = true);

// True in a run against the test server.
bool onServer();

} // namespace kavra::db::testing
