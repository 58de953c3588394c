#include "platform/db/server/tests/FreshDatabase.h"

#include "platform/core/Exception.h"
#include "platform/db/server/Server.h"

#include <QFileInfo>
#include <QHash>
#include <QUuid>

#include <libpq-fe.h>
#include <unistd.h>

namespace kavra::db::testing {
namespace {

QByteArray socketFolder() { return qgetenv("KAVRA_TEST_SERVER"); }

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
    pid_t owner = ::getpid();
    QByteArrayList names;
    QHash<QString, QString> forFile;   // a file's database, the same for every opening
    ~Made() {
        if (::getpid() != owner) return;
        for (const QByteArray &name : std::as_const(names)) {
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
    if (!socketFolder().isEmpty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
}();

} // namespace

bool onServer() { return !socketFolder().isEmpty(); }

QString freshDatabase(const QString &embedded, bool withSchema) {
    if (!onServer() || Connection::isServerUrl(embedded)) return embedded;
    const bool file = !embedded.isEmpty() && embedded != u":memory:";
    if (file && made().forFile.contains(embedded)) return made().forFile.value(embedded);
    const QByteArray name = "t_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    serverExec("postgres", "CREATE DATABASE " + name + " TEMPLATE " + (withSchema ? "kavra_schema" : "kavra_template"));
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
