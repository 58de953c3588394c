/*
 * Gives a test its own throwaway PostgreSQL database when KAVRA_TEST_SERVER is set, hands the
 * embedded name back unchanged otherwise, and plants triggers that make writes to a table fail or
 * lose their session. New databases are cloned from a template over short-lived libpq connections
 * and noted in one process-wide record, which drops them as the process ends. Planted triggers go
 * through the caller's own Connection, held by pointer, so that connection must outlive the object
 * that planted them.
 */
#include "platform/db/server/tests/FreshDatabase.h"

#include "platform/core/Exception.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/PostgresConnection.h"
#include "platform/db/oracle/Dialect.h"
#include "platform/db/server/Server.h"

#include <QFileInfo>
#include <cassert>
#include <QHash>
#include <QUuid>

#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <utility>

namespace kavra::db::testing {
namespace {

QByteArray socketFolder() { return qgetenv("KAVRA_TEST_SERVER"); }

// A failed connection needs no check of its own: PQexec then yields a null result, whose status
// counts as a fatal error. Statements that return rows, and empty text, are reported as failures
// too.
void serverExec(const QByteArray &database, const QByteArray &sql) {
    const QByteArray info = "host='" + socketFolder() + "' user=kavra dbname=" + database;
    PGconn *c = PQconnectdb(info.constData());
    PGresult *r = PQexec(c, sql.constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    const QString message = QString::fromUtf8(PQerrorMessage(c));
    PQclear(r);
    PQfinish(c);
    if (!ok) throw Exception(u"Servidor de testes: "_qs + message + u" em: "_qs + QString::fromUtf8(sql));
}

// The databases this process made, dropped as it ends. A child forked by a
// test shares them and leaves them to its parent.
struct Made {
    // Taken at the first call of made(), so a child that makes that first call itself owns its own
    // record.
    pid_t owner = ::getpid();
    QByteArrayList names;
    QHash<QString, QString> forFile;   // a file's database, the same for every opening
    ~Made() {
        if (::getpid() != owner) return;
        for (const QByteArray &name : std::as_const(names)) {
            // An exception leaving a destructor would end the process, and one failed drop must
            // not keep the rest from being tried. FORCE ends sessions still connected, which would
            // otherwise block the drop.
            try {
                serverExec("postgres", "DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
            } catch (const Exception &) {
                // the server goes with its folder at the end of the run
            }
        }
    }
};
Made &made() {
    static Made m;
    return m;
}

// A server run's one environment setting (CTest passes a test only one):
// screens are headless there as in the embedded run.
const bool g_headless = [] {
    // A platform the caller has already chosen is kept.
    if (!socketFolder().isEmpty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
}();

// The table's name in the engine: SCHEMA.TABLE as the connection's dialect
// stores it, reached through its link for SCHEMA.TABLE@LINK.
QString storedTable(const Connection &connection, const QString &table) {
    // "fin.titulo@filial" gives the name FIN.TITULO and the link FILIAL; without an @ the link is
    // empty.
    const QString name = table.section(u'@', 0, 0).toUpper(), link = table.section(u'@', 1).toUpper();
    const oracle::Dialect &dialect = connection.dialect();
    const QString stored = dialect.objectName(name.section(u'.', 0, 0), name.section(u'.', 1));
    return link.isEmpty() ? stored : dialect.linkedObjectName(link, stored);
}

QString sqlText(QString text) { return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\''; }

void runEngineSql(Connection &connection, const QString &sql) {
    if (auto *server = dynamic_cast<PostgresConnection *>(&connection)) return server->runServerScript(sql);
    char *error = nullptr;
    if (sqlite3_exec(connection.handle(), sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error);
        sqlite3_free(error);
        throw DatabaseError(message, sql);
    }
}

} // namespace

// The event and the condition go into the SQL as written, so they must suit the engine in use;
// only the message is quoted. A condition NEW.VALOR > 100 becomes WHEN (NEW.VALOR > 100), and an
// empty one fails every row.
PlantedFailure::PlantedFailure(Connection &connection, const QString &table, const QString &event, const QString &when,
                               const QString &message)
    : m_connection(&connection), m_table(storedTable(connection, table)) {
    static int serial = 0;
    m_name = QStringLiteral("KAVRA_FALHA_%1").arg(++serial);
    const QString condition = when.isEmpty() ? QString() : u" WHEN ("_qs + when + u')';
    if (dynamic_cast<PostgresConnection *>(&connection)) {
        // The message is an argument of RAISE, not its format, so a percent sign in it stays plain
        // text. The error leaves a PostgreSQL transaction unusable until a rollback, while
        // SQLite's ABORT undoes just the statement.
        runEngineSql(connection, u"CREATE FUNCTION public.%1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                 "RAISE EXCEPTION '%', %2; END $$; "
                                 "CREATE TRIGGER %1 BEFORE %3 ON %4 FOR EACH ROW%5 EXECUTE FUNCTION public.%1()"_qs
                                     .arg(m_name, sqlText(message), event, m_table, condition));
    } else {
        // A temporary trigger may watch a table of an attached file.
        runEngineSql(connection, u"CREATE TEMP TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW%4 "
                                 "BEGIN SELECT RAISE(ABORT, %5); END"_qs
                                     .arg(m_name, event, m_table, condition, sqlText(message)));
    }
}

PlantedFailure::~PlantedFailure() {
    try {
        remove();
    } catch (const Exception &) {
        // the test's database goes with it
    }
}

void PlantedFailure::remove() {
    if (!m_connection) return;
    // The pointer is cleared before the drop, so a later call, the destructor's included, does
    // nothing even when the drop throws.
    Connection &connection = *std::exchange(m_connection, nullptr);
    // The trigger goes first, because PostgreSQL refuses to drop a function that a trigger still
    // depends on.
    if (dynamic_cast<PostgresConnection *>(&connection))
        runEngineSql(connection, u"DROP TRIGGER %1 ON %2; DROP FUNCTION public.%1()"_qs.arg(m_name, m_table));
    else
        runEngineSql(connection, u"DROP TRIGGER temp.%1"_qs.arg(m_name));
}

void endOtherSessions(Connection &by) {
    // Waits up to 5000 ms for each session to end; the caller's own is left out.
    runEngineSql(by, QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity "
                                    "WHERE datname = current_database() AND pid <> pg_backend_pid()"));
}

PlantedLoss::PlantedLoss(Connection &by, const QString &table, bool atCommit)
    : m_by(&by), m_table(storedTable(by, table)) {
    assert(dynamic_cast<PostgresConnection *>(&by));
    static int serial = 0;
    m_name = QStringLiteral("KAVRA_PERDA_%1").arg(++serial);
    // The session that writes a row ends itself, at the statement or, when deferred, at the
    // commit. The writes must therefore come from a session other than the planting one, which is
    // still needed to drop the trigger.
    runEngineSql(by, u"CREATE FUNCTION public.%1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                     "PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NULL; END $$; "
                     "CREATE CONSTRAINT TRIGGER %1 AFTER INSERT OR UPDATE OR DELETE ON %2 %3 "
                     "FOR EACH ROW EXECUTE FUNCTION public.%1()"_qs
                         .arg(m_name, m_table, atCommit ? u"DEFERRABLE INITIALLY DEFERRED"_qs : QString()));
}

PlantedLoss::~PlantedLoss() {
    try {
        runEngineSql(*m_by, u"DROP TRIGGER %1 ON %2; DROP FUNCTION public.%1()"_qs.arg(m_name, m_table));
    } catch (const Exception &) {
        // the test's database goes with it
    }
}

bool onServer() { return !socketFolder().isEmpty(); }

QString freshDatabase(const QString &embedded, bool withSchema) {
    if (!onServer() || Connection::isServerUrl(embedded)) return embedded;
    const bool file = !embedded.isEmpty() && embedded != u":memory:";
    // A file opened again gets its first database, whatever withSchema says this time; an empty
    // name or :memory: gets a new one on each call.
    if (file && made().forFile.contains(embedded)) return made().forFile.value(embedded);
    const QByteArray name = "t_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    serverExec("postgres", "CREATE DATABASE " + name + " TEMPLATE " + (withSchema ? "kavra_schema" : "kavra_template"));
    // Noted before the schemas are created, so the database is dropped even if that step fails.
    made().names << name;
    if (!withSchema) {
        QByteArray schemas;
        for (const QString &file : server::schemaFiles())
            schemas += "CREATE SCHEMA " + QFileInfo(file).completeBaseName().toLatin1() + "; ";
        serverExec(name, schemas);
    }
    const QString url =
        QStringLiteral("postgresql://kavra@/%1?host=%2").arg(QString::fromLatin1(name), QString::fromUtf8(socketFolder()));
    if (file) made().forFile.insert(embedded, url);
    return url;
}

} // namespace kavra::db::testing
