#pragma once
#include <QString>

namespace kavra::db {
class Connection;
}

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

// A write that fails, for a test of what a failure midway leaves behind:
// every `event` ("INSERT", "UPDATE OF SITUACAO", "DELETE") on `table`, named
// as the system writes it (SCHEMA.TABLE or SCHEMA.TABLE@LINK), of a row where
// `when` holds (over NEW. or OLD. columns; empty for every row) fails with
// `message`. No statement of the system makes such a trigger, so it is
// written in each engine's own SQL. It goes with the object.
class PlantedFailure {
public:
    PlantedFailure(Connection &connection, const QString &table, const QString &event, const QString &when,
                   const QString &message);
    ~PlantedFailure();
    PlantedFailure(const PlantedFailure &) = delete;
    PlantedFailure &operator=(const PlantedFailure &) = delete;

    void remove();

private:
    Connection *m_connection;
    QString m_name, m_table;
};

// The server lost while a session works, on a test server only. Through
// `by`, a session of the test's own: endOtherSessions ends every other
// session of the database at once, as a server stopping would; a
// PlantedLoss makes the session that writes `table` end itself at that
// write, or (`atCommit`) when its transaction commits, so the commit never
// lands. It goes with the object.
void endOtherSessions(Connection &by);
class PlantedLoss {
public:
    PlantedLoss(Connection &by, const QString &table, bool atCommit);
    ~PlantedLoss();
    PlantedLoss(const PlantedLoss &) = delete;
    PlantedLoss &operator=(const PlantedLoss &) = delete;

private:
    Connection *m_by;
    QString m_name, m_table;
};

} // namespace kavra::db::testing
