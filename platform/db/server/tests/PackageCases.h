#pragma once
// The server package functions' cases, on the demo data: the embedded
// engine's C++ functions (ServerTest) and a PostgreSQL server's own
// functions, or the C++ twins of calls made alone (PostgresServerTest),
// answer each the same.
#include "platform/db/Connection.h"

namespace kavra::db::server::testing {

struct PackageCase {
    const char *name;
    const char *sql;       // one row, one column
    QVariant expected;     // a number, a text, or null
};
const std::vector<PackageCase> &packageCases();

// Every case on `db` (a demo database), each failure naming its case.
void expectPackageCases(Connection &db);
// A package's own failure (a title with no collecting bank has no boleto
// number) reaches the caller with its Oracle code and text, the block undone.
void expectPackageFailureCarriesItsCode(Connection &db);
// The session's company and rights flags, read by row queries as screens
// read them, follow every change of the session, a rolled back one too.
void expectSessionPackageFollowsTheSession(Connection &db);

} // namespace kavra::db::server::testing
