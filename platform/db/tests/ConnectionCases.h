#pragma once
// Cases every engine's connection passes the same way: the embedded one
// (ConnectionTest) and a PostgreSQL server's (PostgresConnectionTest).
#include "platform/db/Connection.h"

namespace kavra::db::testing {

// KAVRA_FIN.CONTA and KAVRA_FIN.LANCAMENTO (foreign key to CONTA), the
// sequence SQ_LANCAMENTO from 10, and one account: 1, 'Caixa', 100.5.
QString accountTables();

DatabaseError errorOf(const std::function<void()> &f);

// Key, NOT NULL and foreign-key failures carry the Oracle code the system's
// error texts know; the statement goes to the technician, not the user.
void expectConstraintFailuresCarryOracleCodes(Connection &db);
// A failure in the middle of a block leaves nothing of it; a COMMIT inside
// one commits the caller's earlier work too and ends the transaction.
void expectBlockIsAtomicUpToItsCommit(Connection &db);
// A global temporary table made while the session runs, named bare or with
// its schema, takes values as a stored table of its types does, and a list
// read on demand over it reads this session's rows.
void expectTemporaryTablesMadeAtRunTimeAreTheSessions(Connection &db);
// A column a statement casts has the cast's type, also when no row holds a
// value (a result shaped by CAST(NULL AS ...) FROM DUAL).
void expectCastColumnsHaveTheirTypes(Connection &db);
// A whole number past 64 bits reads as a real, never as a wrapped integer.
void expectHugeWholeNumbersReadAsReals(Connection &db);
// A parameter used in places of different types (a text column's value and a
// comparison with a text, a number column and a sum, a test of NULL alone)
// takes the type of each place.
void expectParametersTakeTheTypeOfEachPlace(Connection &db);

// A session lock is one session's: another session of the same database
// is refused it at once, and gets it once the holder releases it or closes.
// `open` gives a new session of the database.
void expectSessionLocksAreOneSessions(const std::function<std::unique_ptr<Connection>()> &open);

} // namespace kavra::db::testing
