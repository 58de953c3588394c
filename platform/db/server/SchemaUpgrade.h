#pragma once
#include "platform/db/Connection.h"

#include <QLoggingCategory>

namespace kavra::db::server {

// Each upgrade and its steps, as they are made.
Q_DECLARE_LOGGING_CATEGORY(lcSchema)

// The schema's version: the number of its last numbered step. A change of
// tables, columns, indexes, views, triggers, sequences or server functions
// needs no step (opening compares the declared schema with the database's
// and makes what is missing); a change of the rows already stored does, and
// so does a release that older programs must no longer open.
int schemaVersion();

// The version a database was last brought to; 0 before versions were kept.
int storedSchemaVersion(Connection &connection);
// Refuses, before anything is written, a database newer than the program.
void refuseNewerDatabase(Connection &connection);

// An existing database made ready for the schema's scripts to run over it
// again: the declared views dropped (they are made anew from their current
// text), the columns a table's CREATE TABLE declares and the stored table
// lacks added, and columns whose declared type changed converted, rows kept.
void prepareUpgrade(Connection &connection, const QStringList &scripts);
// The numbered steps after `from`, in order, each logged.
void applySteps(Connection &connection, int from);
void recordSchemaVersion(Connection &connection);

// The embedded engine cannot make a table again while it checks foreign
// keys: an upgrade there turns the checks off for its transaction (they can
// change only outside one) and checks every key itself before committing.
class ForeignKeysOff {
public:
    explicit ForeignKeysOff(Connection &connection);
    ~ForeignKeysOff();
    ForeignKeysOff(const ForeignKeysOff &) = delete;
    ForeignKeysOff &operator=(const ForeignKeysOff &) = delete;
    void checkAll();   // throws at the first row whose key names no row

private:
    Connection *m_connection = nullptr;
};

} // namespace kavra::db::server
