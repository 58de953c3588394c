#pragma once
#include <QString>

struct sqlite3;

namespace kavra::db {

struct Session;

// Registers on a raw connection the Oracle functions that translated SQL calls:
// SYSDATE/USER/UID stand-ins, sequences, TO_CHAR/TO_DATE/TO_NUMBER, date and
// text functions with Oracle's rules (an empty text is NULL), and the implicit
// conversions. Built-ins with Oracle's names but other rules (SUBSTR, ROUND,
// TRIM, ...) are replaced. 'session' must outlive the connection. Sequences
// wait up to busyTimeoutMs for another writer of their store.
void registerOracleFunctions(sqlite3 *db, Session *session, int busyTimeoutMs = 5000);

// Oracle's text of a number (TO_CHAR without mask): "5", "1,5", ",25".
QString oracleNumberText(double value, QChar decimal);

} // namespace kavra::db
