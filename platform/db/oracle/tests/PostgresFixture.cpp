/*
 * Gives each test its own PostgreSQL database, copied from a template and dropped afterwards.
 * SetUp creates it over a separate connection, then sets the session values, adds schemas and
 * functions, and runs the translated table and row scripts with a catalog refresh before each.
 * rows() translates Oracle SQL against that catalog, while exec() sends its text as it stands;
 * both throw the server's message when a command fails.
 */
#include "platform/db/oracle/tests/PostgresFixture.h"

#include "platform/db/oracle/Dialect.h"
#include "platform/db/oracle/tests/RowCases.h"

#include <QUuid>

#include <stdexcept>

namespace kavra::db::oracle::testing {
namespace {

// Numbers as the embedded engine shows them: 200 for 200.00, 100.5 for 100.50.
QString columnText(const PGresult *r, int row, int col) {
    // PQgetvalue gives an empty string for NULL, so NULL has to be asked for first.
    if (PQgetisnull(r, row, col)) return QStringLiteral("NULL");
    const QString text = QString::fromUtf8(PQgetvalue(r, row, col));
    switch (PQftype(r, col)) {
    case 1700:   // numeric
    case 700:    // float4
    case 701:    // float8
        return QString::number(text.toDouble(), 'g', 15);
    default: return text;
    }
}

// Reads the connection's latest error, so call it before the next command on db; PQclear on the
// result does not disturb it.
std::runtime_error failure(PGconn *db, const QString &sql) {
    return std::runtime_error(std::string(PQerrorMessage(db)) + " in: " + sql.toStdString());
}

} // namespace

PGconn *PostgresFixture::connect(const QString &database) {
    const QByteArray socket = qgetenv("KAVRA_PG_SOCKET");
    const QByteArray info = "host='" + socket + "' user=kavra dbname=" + database.toUtf8();
    PGconn *c = PQconnectdb(info.constData());
    if (PQstatus(c) != CONNECTION_OK) {
        // A failed connection still returns an object, which holds the message and must be freed.
        const std::string m = PQerrorMessage(c);
        PQfinish(c);
        throw std::runtime_error("no test server (KAVRA_PG_SOCKET): " + m);
    }
    return c;
}

void PostgresFixture::startSession(PGconn *c) {
    // PQexec stops at the first failing statement, so a good last result means the whole string
    // ran. Naming pg_catalog second lets kavra_ora_ops be searched before it; left out, it would
    // come first. These settings belong to one session, so a second one needs them too.
    PGresult *r = PQexec(c, "SET search_path = kavra_ora_ops, pg_catalog, public;"
                            "SET kavra.sysdate = '2024-05-17 14:30:15'; SET kavra.user_name = 'KAVRA';"
                            "SET kavra.user_id = '1'; SET client_min_messages = warning");
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    if (!ok) throw failure(c, QStringLiteral("SET"));
}

// Close it before TearDown: PostgreSQL does not drop a database that still has connections.
PGconn *PostgresFixture::secondSession() {
    PGconn *c = connect(m_database);
    startSession(c);
    return c;
}

void PostgresFixture::exec(const QString &sql) {
    PGresult *r = PQexec(db, sql.toUtf8().constData());
    // A query counts as success too; its rows are discarded.
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    PQclear(r);
    if (!ok) throw failure(db, sql);
}

void PostgresFixture::refreshCatalog() {
    catalog = Catalog::standard();
    catalog.tableSynonyms.insert(QStringLiteral("TITULO"), QStringLiteral("KAVRA_FIN"));
    catalog.packageSchemas.insert(QStringLiteral("PKG_TESTE"), QStringLiteral("KAVRA_FIN"));
    // The server stores unquoted names in lower case, hence the lower-case pattern and the upper()
    // calls. Ordering by ordinal_position keeps columnOrder as declared, under keys such as
    // KAVRA_FIN.TITULO.
    PGresult *r = PQexec(db, "SELECT upper(table_schema), upper(table_name), upper(column_name), upper(data_type) "
                             "FROM information_schema.columns WHERE table_schema LIKE 'kavra%' "
                             "ORDER BY table_schema, table_name, ordinal_position");
    for (int i = 0; i < PQntuples(r); ++i) {
        const QString table = columnText(r, i, 0) + u'.' + columnText(r, i, 1);
        const QString column = columnText(r, i, 2);
        catalog.tables.insert(table);
        catalog.columnTypes[table].insert(column, columnText(r, i, 3));
        catalog.columnOrder[table].append(column);
    }
    PQclear(r);
}

void PostgresFixture::SetUp() {
    // Id128 gives 32 hex digits without braces or hyphens. With t_ in front the name starts with a
    // letter and has 34 characters, so it needs no quotes and stays under PostgreSQL's limit of
    // 63.
    m_database = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128);
    PGconn *admin = connect(QStringLiteral("postgres"));
    PGresult *r = PQexec(admin, ("CREATE DATABASE " + m_database + " TEMPLATE kavra_template").toUtf8().constData());
    const bool made = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    if (!made) {
        // Built before PQfinish, because the message is read from admin.
        const std::runtime_error e = failure(admin, QStringLiteral("CREATE DATABASE"));
        PQfinish(admin);
        throw e;
    }
    PQfinish(admin);
    db = connect(m_database);
    startSession(db);
    for (const QString &schema : Catalog::standard().schemas) exec(QStringLiteral("CREATE SCHEMA ") + schema);
    // The test's package functions, as the fixture of the embedded engine has them.
    exec(QStringLiteral(
        "CREATE FUNCTION KAVRA.PKG_KAVRA__GET_EMPRESA() RETURNS numeric LANGUAGE sql AS 'SELECT 7::numeric';"
        "CREATE FUNCTION KAVRA.PKG_KAVRA__SET_EMPRESA(numeric) RETURNS void LANGUAGE sql AS '';"
        "CREATE FUNCTION KAVRA_FIN.PKG_TESTE__DOBRO(numeric) RETURNS numeric LANGUAGE sql AS 'SELECT 2 * $1';"
        "CREATE FUNCTION KAVRA.SET_NLS_PARAMETERS() RETURNS void LANGUAGE sql AS ''"));
    refreshCatalog();
    rows(fixtureTables());
    refreshCatalog();
    rows(fixtureRows());
}

void PostgresFixture::TearDown() {
    // db is still null if SetUp threw before connecting. It is closed first, since an open session
    // would block the drop.
    if (db) PQfinish(db);
    db = nullptr;
    if (m_database.isEmpty()) return;
    PGconn *admin = connect(QStringLiteral("postgres"));
    PQclear(PQexec(admin, ("DROP DATABASE IF EXISTS " + m_database).toUtf8().constData()));
    PQfinish(admin);
}

QStringList PostgresFixture::rows(const QString &oracleSql, const QVariantMap &params) {
    const Translation tr = translate(oracleSql, catalog, postgresDialect());
    QStringList out;
    for (const Statement &s : tr.statements) {
        if (s.kind == StatementKind::Commit || s.kind == StatementKind::Rollback || s.kind == StatementKind::SetRole)
            continue;
        // Values go as text for the server to read by where they stand; an
        // empty text is NULL, as in Oracle.
        std::vector<QByteArray> texts;
        // These pointers lead into texts, which therefore has to stay alive until PQexecParams
        // returns.
        std::vector<const char *> values;
        for (const QString &name : s.params) {
            const QVariant v = params.value(name);
            // A default QByteArray is null, not just empty, and becomes a null pointer below,
            // which libpq sends as SQL NULL. A name missing from params ends up the same way.
            texts.push_back(v.isNull() || v.toString().isEmpty() ? QByteArray() : v.toString().toUtf8());
        }
        for (const QByteArray &t : texts) values.push_back(t.isNull() ? nullptr : t.constData());
        const QByteArray sql = s.sql.toUtf8();
        // PQexecParams accepts one command per call, which suits the loop over statements. The
        // null type list leaves parameter types to the server, and the final 0 asks for results as
        // text, the form columnText parses.
        PGresult *r = PQexecParams(db, sql.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(r);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            PQclear(r);
            throw failure(db, s.sql);
        }
        for (int row = 0; row < PQntuples(r); ++row) {
            QStringList cols;
            for (int c = 0; c < PQnfields(r); ++c) cols << columnText(r, row, c);
            out << cols.join(u'|');
        }
        PQclear(r);
    }
    return out;
}

} // namespace kavra::db::oracle::testing
