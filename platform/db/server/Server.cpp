#include "platform/db/server/Server.h"
#include "platform/db/server/SchemaUpgrade.h"
#include "platform/db/server/SequenceKeys.h"
#include "platform/db/server/packages/Packages.h"
#include "platform/db/PostgresConnection.h"

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

namespace kavra::db::server {
namespace {

QString resourceText(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw Exception(u"Recurso interno ausente: "_qs + path);
    return QString::fromUtf8(f.readAll());
}

QStringList sqlResources(const QString &folder) {
    QStringList files = QDir(u":/kavra/db/"_qs + folder).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (QString &f : files) f = u":/kavra/db/"_qs + folder + u'/' + f;
    return files;
}

// Applying a schema again (a newer build on an older file) creates what is
// missing and passes over what exists.
bool alreadyThere(const DatabaseError &e) {
    return e.engineMessage().contains(u"already exists") || e.engineMessage().contains(u"duplicate column name")
           || e.oraCode() == u"ORA-00001";
}

// The schema's global temporary tables: each connection has its own.
const QStringList &sessionTableStatements() {
    static const QStringList statements = [] {
        QStringList out;
        for (const QString &file : sqlResources(QStringLiteral("schema")))
            for (const QString &statement : Connection::splitScript(resourceText(file)))
                if (statement.simplified().startsWith(u"CREATE GLOBAL TEMPORARY TABLE ", Qt::CaseInsensitive))
                    out << statement;
        return out;
    }();
    return statements;
}

// One script, so the catalog is read again once, not once a table.
void createSessionTables(Connection &connection) {
    static const QString script = sessionTableStatements().join(u";\n"_qs) + u";\n"_qs;
    connection.executeScript(script, alreadyThere);
}

// A list an older schema kept as a stored table, shared by every connection,
// is now each connection's own: the stored copy would only hide stale rows.
void dropStoredCopiesOfSessionTables(Connection &connection) {
    sqlite3 *db = connection.handle();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT t.name FROM temp.sqlite_master t JOIN main.sqlite_master m "
                       "ON m.name = t.name AND m.type = 'table' WHERE t.type = 'table'",
                       -1, &st, nullptr);
    QList<QByteArray> names;
    while (sqlite3_step(st) == SQLITE_ROW) names << QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    for (const QByteArray &name : std::as_const(names)) {
        QByteArray quoted = name;
        quoted.replace('"', "\"\"");
        if (sqlite3_exec(db, "DROP TABLE main.\"" + quoted + "\"", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)), u"DROP TABLE "_qs + QString::fromUtf8(name), {},
                                sqlite3_extended_errcode(db));
    }
    if (!names.isEmpty()) connection.refreshCatalog();
}

bool isView(const QString &statement) {
    const QString head = statement.simplified();
    return head.startsWith(u"CREATE VIEW "_qs, Qt::CaseInsensitive)
           || head.startsWith(u"CREATE OR REPLACE VIEW "_qs, Qt::CaseInsensitive);
}

PostgresConnection *serverOf(Connection &connection) { return dynamic_cast<PostgresConnection *>(&connection); }

// The server's own scripts of the package functions the module's row
// queries call (one per package); the rules script is the connection's.
QStringList serverPackageScripts() {
    QStringList out;
    for (const QString &file : sqlResources(QStringLiteral("postgres")))
        if (!file.endsWith(u"/KAVRA_ORA.sql")) out << resourceText(file);
    return out;
}

// On a server: the ERP's schemas, the functions their views call (bodies
// are checked when called, so their tables may come after), the files'
// tables, and their views last (the server checks a view's tables when it
// is made).
void applyOnServer(PostgresConnection &server, const QStringList &scripts, const QStringList &serverScripts,
                   const std::function<bool(const DatabaseError &)> &skip) {
    const QString prefix = server.linkedPrefix();
    const QSet<QString> schemas = oracle::Catalog::standard().schemas;
    for (const QString &schema : schemas) server.runServerScript(u"CREATE SCHEMA IF NOT EXISTS "_qs + prefix + schema);
    if (prefix.isEmpty()) {   // a linked database's views call the main one's
        server.runServerScript(QStringLiteral("SET LOCAL check_function_bodies = off"));
        for (const QString &script : serverScripts) server.runServerScript(script);
    }
    QStringList tables, views;
    for (const QString &script : scripts)
        for (const QString &statement : Connection::splitScript(script))
            (isView(statement) ? views : tables) << statement + u";\n"_qs;
    server.executeScript(tables.join(QString()), skip);
    server.executeScript(views.join(QString()), skip);
}

// The engine's own triggers, in its own SQL: made after every table, on
// the main database only (a linked one's tables are written by the other
// site's).
QString triggerScript(const PostgresConnection *server) {
    return resourceText(server ? u":/kavra/db/triggers/postgres.sql"_qs : u":/kavra/db/triggers/embedded.sql"_qs);
}

void applyTriggers(Connection &connection, PostgresConnection *server, const QString &script) {
    if (server) {
        if (server->linkedPrefix().isEmpty()) server->runServerScript(script);
        return;
    }
    sqlite3 *db = connection.handle();
    char *error = nullptr;
    if (sqlite3_exec(db, script.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString why = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
        sqlite3_free(error);
        throw DatabaseError(why, script, {}, sqlite3_extended_errcode(db));
    }
    connection.refreshCatalog();
}

} // namespace

QStringList schemaFiles() { return sqlResources(QStringLiteral("schema")); }

void loadDemoData(Connection &connection, const QString &folder);

void applySchema(Connection &connection) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QStringList scripts;
    for (const QString &file : schemaFiles()) {
        scripts << resourceText(file);
        hash.addData(scripts.last().toUtf8());
    }
    PostgresConnection *server = serverOf(connection);
    const QStringList serverScripts = server ? serverPackageScripts() : QStringList();
    for (const QString &script : serverScripts) hash.addData(script.toUtf8());
    // The Oracle rules are made with the database; a release that adds one
    // brings it to the databases made before.
    const QString rules = server && server->linkedPrefix().isEmpty() ? PostgresConnection::rulesScript() : QString();
    hash.addData(rules.toUtf8());
    const QString triggers = triggerScript(server);
    hash.addData(triggers.toUtf8());
    const QString version = QString::fromLatin1(hash.result().toHex());
    const QString sqlVersion = QStringLiteral("SELECT VALUE FROM KAVRA_ENGINE WHERE NAME = 'SCHEMA'");
    refuseNewerDatabase(connection);
    const QVariant applied = connection.scalar(sqlVersion);
    const int stored = storedSchemaVersion(connection);
    if (applied.toString() == version && stored == schemaVersion()) return;
    // A clerk's role never changes the schema: the owner's init does.
    if (server) server->requireOwner();
    const bool fresh = !applied.isValid();
    std::optional<ForeignKeysOff> keysOff;
    if (!fresh) keysOff.emplace(connection);
    connection.startTransaction();
    try {
        if (!fresh) {
            qCInfo(lcSchema).noquote() << u"Atualizando o esquema do banco da versão %1 para a %2."_qs.arg(stored).arg(schemaVersion());
            prepareUpgrade(connection, scripts);
            if (!rules.isEmpty()) server->runServerScript(rules);
        }
        const auto skip = [fresh](const DatabaseError &e) { return !fresh && alreadyThere(e); };
        if (server) applyOnServer(*server, scripts, serverScripts, skip);
        else
            for (const QString &script : std::as_const(scripts)) connection.executeScript(script, skip);
        applyTriggers(connection, server, triggers);
        if (!fresh) applySteps(connection, stored);
        if (!fresh && !server) dropStoredCopiesOfSessionTables(connection);
        recordSchemaVersion(connection);
        connection.execute(QStringLiteral("DELETE FROM KAVRA_ENGINE WHERE NAME = 'SCHEMA'"));
        connection.execute(QStringLiteral("INSERT INTO KAVRA_ENGINE (NAME, VALUE) VALUES ('SCHEMA', :v)"),
                           {{QStringLiteral("v"), version}});
        if (keysOff) keysOff->checkAll();
        connection.commit();
        if (!fresh) qCInfo(lcSchema).noquote() << u"Esquema do banco atualizado para a versão %1."_qs.arg(schemaVersion());
    } catch (...) {
        connection.rollback();
        throw;
    }
    if (server) grantClerks(connection);
}

void setClerksRole(Connection &connection, const QString &role) {
    PostgresConnection *server = serverOf(connection);
    if (!server) throw Exception(QStringLiteral("Os papéis dos usuários só existem num servidor PostgreSQL."));
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    if (!plain.match(role).hasMatch())
        throw Exception(QStringLiteral("Nome de papel inválido: %1 (letras, dígitos e _).").arg(role));
    server->requireOwner();
    connection.startTransaction();
    try {
        connection.execute(QStringLiteral("DELETE FROM KAVRA_ENGINE WHERE NAME = 'USUARIOS'"));
        connection.execute(QStringLiteral("INSERT INTO KAVRA_ENGINE (NAME, VALUE) VALUES ('USUARIOS', :v)"),
                           {{QStringLiteral("v"), role}});
        connection.commit();
    } catch (...) {
        connection.rollback();
        throw;
    }
    grantClerks(connection);
}

// The clerks' role may read and write the rows of every schema of the
// module and call its functions: no DDL, no TRUNCATE, nothing it could drop.
void grantClerks(Connection &connection) {
    PostgresConnection *server = serverOf(connection);
    if (!server) return;
    server->runServerScript(QStringLiteral(R"sql(DO $grant$
DECLARE
  r text;
  s text;
BEGIN
  SELECT value INTO r FROM public.kavra_engine WHERE name = 'USUARIOS';
  IF r IS NULL THEN
    RETURN;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = r) THEN
    RAISE EXCEPTION 'ORA-20001: O papel % dos usuários não existe no servidor: crie-o (createuser) e rode o init de novo.', r;
  END IF;
  FOR s IN SELECT nspname FROM pg_catalog.pg_namespace
            WHERE nspname LIKE 'kavra%' OR nspname LIKE 'master%' OR nspname = 'public' LOOP
    EXECUTE format('GRANT USAGE ON SCHEMA %I TO %I', s, r);
    EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %I TO %I', s, r);
    EXECUTE format('GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %I TO %I', s, r);
    EXECUTE format('GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA %I TO %I', s, r);
  END LOOP;
END
$grant$)sql"));
}

void loadDemoData(Connection &connection) { loadDemoData(connection, QStringLiteral("demo")); }

void loadDemoData(Connection &connection, const QString &folder) {
    connection.startTransaction();
    try {
        for (const QString &file : sqlResources(folder)) connection.executeScript(resourceText(file));
        alignSequences(connection, false);   // the demo's own keys: nothing to report
        connection.commit();
    } catch (...) {
        connection.rollback();
        throw;
    }
}

void installPackages(Connection &connection) {
    packages::installAll(connection);
    createSessionTables(connection);
}

void setMasterDatabase(Connection &connection, const QString &file) {
    connection.execute(QStringLiteral("DELETE FROM KAVRA_ENGINE WHERE NAME = 'MASTER'"));
    if (!file.isEmpty())
        connection.execute(QStringLiteral("INSERT INTO KAVRA_ENGINE (NAME, VALUE) VALUES ('MASTER', :v)"),
                           {{QStringLiteral("v"), file}});
}

QString masterDatabase(Connection &connection) {
    const QString file = connection.scalar(QStringLiteral("SELECT VALUE FROM KAVRA_ENGINE WHERE NAME = 'MASTER'")).toString();
    if (file.isEmpty() || serverOf(connection)) return file;
    const QString main = connection.path();
    if (QDir::isAbsolutePath(file) || main.isEmpty() || main == u":memory:") return file;
    return QFileInfo(main).absoluteDir().filePath(file);
}

namespace {

// The master database, created or brought to the current schema: a file of
// its own, or on a server its schemas beside the main database's.
std::unique_ptr<Connection> openMaster(Connection &connection, const QString &path) {
    if (!serverOf(connection)) return openDatabase(path);
    auto master = PostgresConnection::openLinked(connection.path(), QStringLiteral("MASTER"));
    applySchema(*master);
    alignSequences(*master);
    return master;
}

} // namespace

void attachMaster(Connection &connection, const QString &path) {
    if (connection.attachedDatabases().contains(QStringLiteral("MASTER"))) return;
    const auto master = openMaster(connection, path);
    connection.keepColumnsOf(*master, QStringLiteral("MASTER"));
    connection.attach(path, QStringLiteral("MASTER"));
}

void loadMasterDemoData(Connection &connection) {
    const QString path = masterDatabase(connection);
    if (path.isEmpty()) throw Exception(QStringLiteral("O banco MASTER não está configurado."));
    auto master = openMaster(connection, path);
    loadDemoData(*master, QStringLiteral("demo_master"));
}

std::unique_ptr<Connection> openDatabase(const QString &path, const OpenOptions &options) {
    auto connection = Connection::open(path, options);
    packages::installAll(*connection);
    applySchema(*connection);
    alignSequences(*connection);
    createSessionTables(*connection);
    const QString master = masterDatabase(*connection);
    if (!master.isEmpty()) attachMaster(*connection, master);
    return connection;
}

} // namespace kavra::db::server
