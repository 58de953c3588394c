#include "platform/db/server/SchemaUpgrade.h"
#include "platform/db/PostgresConnection.h"
#include "platform/db/oracle/Dialect.h"

#include <sqlite3.h>
#include <libpq-fe.h>

#include <QRegularExpression>

#include <algorithm>
#include <iterator>
#include <optional>

namespace kavra::db::server {

Q_LOGGING_CATEGORY(lcSchema, "kavra.db.schema")

namespace {

// Tables the triggers keep, brought into line with their sources: a database
// made before them, or before they held a row for every title, gets the rows
// it lacks and loses those of titles gone.
void alignTitlesSalesOrders(Connection &connection) {
    connection.execute(QStringLiteral(
        "DELETE FROM KAVRA_FIN.TITULO_RECEBER_ORDEM_VENDA WHERE SEQUENCIAL_TITULO_RECEBER NOT IN "
        "(SELECT SEQUENCIAL_TITULO_RECEBER FROM KAVRA_FIN.TITULO_RECEBER)"));
    connection.execute(QStringLiteral(
        "INSERT INTO KAVRA_FIN.TITULO_RECEBER_ORDEM_VENDA (SEQUENCIAL_TITULO_RECEBER, ID_ORDEM_VENDA, "
        "NUMERO_REFERENCIA_FRIGORIFICO, NUMERO_REFERENCIA_CLIENTE) "
        "SELECT V.SEQUENCIAL_TITULO_RECEBER, V.ID_ORDEM_VENDA, V.NUMERO_REFERENCIA_FRIGORIFICO, V.NUMERO_REFERENCIA_CLIENTE "
        "FROM KAVRA_FIN.V_TITULO_RECEBER_ORDEM_VENDA V WHERE NOT EXISTS "
        "(SELECT 1 FROM KAVRA_FIN.TITULO_RECEBER_ORDEM_VENDA D WHERE D.SEQUENCIAL_TITULO_RECEBER = V.SEQUENCIAL_TITULO_RECEBER)"));
}

// Reservations of remittance files name the workstation writing them (the
// columns come from the declaration). Nothing stored changes: an earlier
// program's reservation names none and is settled as before. The step is in
// its number: a program older than it, which would drop a file published on
// another workstation and send the batch again, refuses the database.
void reservationsNameTheirWorkstation(Connection &) {}

// The changes of stored rows, numbered; a new one goes at the end with the next number.
struct Step {
    int version;
    const char *description;
    void (*apply)(Connection &);
};
const Step kSteps[] = {
    {1, "ordens de venda dos títulos a receber alinhadas aos títulos", alignTitlesSalesOrders},
    {2, "reservas de arquivo de remessa com a estação que grava o arquivo", reservationsNameTheirWorkstation},
};

struct DeclaredColumn {
    QString name, type, definition;   // type as written, without spaces: "NUMBER(15,2)"
    bool inCreateTable = true;        // else added by an ALTER TABLE of the scripts
};
struct DeclaredObject {
    QString schema, name;
    QList<DeclaredColumn> columns;   // a table's
    QString statement;
};

QString withoutComments(const QString &statement) {
    static const QRegularExpression comment(QStringLiteral("--[^\n]*"));
    return QString(statement).remove(comment);
}

// The items of a parenthesised list, split at its own commas.
QStringList listItems(const QString &text, qsizetype open) {
    QStringList items;
    QString current;
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'(' && depth++ == 0) continue;
        if (c == u')' && --depth == 0) {
            items << current.trimmed();
            return items;
        }
        if (c == u',' && depth == 1) {
            items << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    return items;
}

// What ALTER TABLE ... ADD can take for a column of rows already stored: no
// key of its own, and NOT NULL only when a default fills the stored rows.
QString addableDefinition(const QString &definition) {
    static const QRegularExpression key(QStringLiteral("\\b(PRIMARY\\s+KEY|UNIQUE)\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression notNull(QStringLiteral("\\bNOT\\s+NULL\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression hasDefault(QStringLiteral("\\bDEFAULT\\b"), QRegularExpression::CaseInsensitiveOption);
    QString out = QString(definition).remove(key);
    if (!hasDefault.match(out).hasMatch()) out.remove(notNull);
    return out.simplified();
}

std::optional<DeclaredObject> declaredTable(const QString &statement) {
    static const QRegularExpression head(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(\\w+)\\.(\\w+)\\s*\\("),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression type(QStringLiteral("^\\w+\\s+(\\w+\\s*(\\([^)]*\\))?)"));
    static const QStringList constraints = {u"CONSTRAINT"_qs, u"PRIMARY"_qs, u"UNIQUE"_qs, u"FOREIGN"_qs, u"CHECK"_qs};
    const QString text = withoutComments(statement);
    const QRegularExpressionMatch m = head.match(text);
    if (!m.hasMatch()) return std::nullopt;
    DeclaredObject table{m.captured(1).toUpper(), m.captured(2).toUpper(), {}, statement};
    for (const QString &item : listItems(text, m.capturedEnd() - 1)) {
        const QString first = item.section(u' ', 0, 0).simplified().toUpper();
        if (first.isEmpty() || constraints.contains(first)) continue;
        const QString declared = type.match(item.simplified()).captured(1);
        table.columns.append({first, QString(declared).remove(u' ').toUpper(), item.simplified()});
    }
    return table;
}

// A column an ALTER TABLE ... ADD of the scripts declares: table and column.
std::optional<std::pair<QString, DeclaredColumn>> declaredAddedColumn(const QString &statement) {
    static const QRegularExpression add(QStringLiteral("^\\s*ALTER\\s+TABLE\\s+(\\w+\\.\\w+)\\s+ADD\\s+((\\w+)\\s+(\\w+\\s*(\\([^)]*\\))?).*)$"),
                                        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = add.match(withoutComments(statement).simplified());
    if (!m.hasMatch()) return std::nullopt;
    return std::pair{m.captured(1).toUpper(),
                     DeclaredColumn{m.captured(3).toUpper(), m.captured(4).remove(u' ').toUpper(), m.captured(2), false}};
}

std::optional<DeclaredObject> declaredView(const QString &statement) {
    static const QRegularExpression head(QStringLiteral("^\\s*CREATE\\s+(OR\\s+REPLACE\\s+)?VIEW\\s+(\\w+)\\.(\\w+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(withoutComments(statement));
    if (!m.hasMatch()) return std::nullopt;
    return DeclaredObject{m.captured(2).toUpper(), m.captured(3).toUpper(), {}, statement};
}

QString oracleName(const DeclaredObject &o) { return o.schema + u'.' + o.name; }

// The server's own name of a declared type, as its catalog prints it (with
// sizes), for the types the schema uses; empty for one it does not know.
QString serverTypeName(const QString &declared) {
    static const QRegularExpression parts(QStringLiteral("^(\\w+)(?:\\((\\d+)(?:,(\\d+))?\\))?$"));
    const QRegularExpressionMatch m = parts.match(declared);
    if (!m.hasMatch()) return {};
    const QString name = m.captured(1), size = m.captured(2), scale = m.captured(3);
    const QString sized = size.isEmpty() ? QString() : u'(' + size + u')';
    if (name == u"VARCHAR2" || name == u"NVARCHAR2" || name == u"VARCHAR") return u"CHARACTER VARYING"_qs + sized;
    if (name == u"CHAR" || name == u"NCHAR") return u"CHARACTER"_qs + sized;
    if (name == u"NUMBER" || name == u"NUMERIC" || name == u"DECIMAL")
        return size.isEmpty() ? u"NUMERIC"_qs : u"NUMERIC(%1,%2)"_qs.arg(size, scale.isEmpty() ? u"0"_qs : scale);
    if (name == u"DATE") return QStringLiteral("TIMESTAMP(0) WITHOUT TIME ZONE");
    if (name == u"BLOB" || name == u"RAW") return QStringLiteral("BYTEA");
    if (name == u"CLOB" || name == u"NCLOB" || name == u"LONG") return QStringLiteral("TEXT");
    if (name == u"FLOAT") return QStringLiteral("DOUBLE PRECISION");
    return {};
}

// The stored tables' column types with sizes: table -> column -> type.
QHash<QString, QHash<QString, QString>> serverColumnTypes(PostgresConnection &server) {
    const QByteArray prefix = server.linkedPrefix().toLower().toLatin1();
    const QByteArray sql = "SELECT upper(n.nspname) || '.' || upper(c.relname), upper(a.attname), "
                           "upper(format_type(a.atttypid, a.atttypmod)) FROM pg_class c "
                           "JOIN pg_namespace n ON n.oid = c.relnamespace "
                           "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
                           "WHERE c.relkind = 'r' AND n.nspname LIKE '" + prefix + "kavra%'";
    PGresult *r = PQexec(server.server(), sql.constData());
    QHash<QString, QHash<QString, QString>> out;
    if (PQresultStatus(r) == PGRES_TUPLES_OK)
        for (int i = 0; i < PQntuples(r); ++i)
            out[QString::fromUtf8(PQgetvalue(r, i, 0))].insert(QString::fromUtf8(PQgetvalue(r, i, 1)),
                                                               QString::fromUtf8(PQgetvalue(r, i, 2)));
    const QString error = QString::fromUtf8(PQerrorMessage(server.server()));
    PQclear(r);
    if (out.isEmpty() && !error.isEmpty()) throw DatabaseError(error, QString::fromLatin1(sql));
    return out;
}

void runEmbedded(Connection &connection, const QString &sql) {
    char *error = nullptr;
    if (sqlite3_exec(connection.handle(), sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString why = QString::fromUtf8(error ? error : sqlite3_errmsg(connection.handle()));
        sqlite3_free(error);
        throw DatabaseError(why, sql, {}, sqlite3_extended_errcode(connection.handle()));
    }
}

// The embedded engine changes a column's type only by making the table
// again: the old one set aside under another name (the rows of other tables
// that name it keep naming the table to come), the new one made from its
// declaration, the rows copied over, the old one dropped (its indexes come
// back with the scripts, its triggers with theirs).
void remakeEmbeddedTable(Connection &connection, const DeclaredObject &table, const QStringList &storedColumns,
                         const QHash<QString, QString> &storedTypes) {
    const QString stored = connection.dialect().objectName(table.schema, table.name);
    const QString old = stored + u"__ANTIGA"_qs;
    runEmbedded(connection, u"PRAGMA legacy_alter_table = ON; ALTER TABLE %1 RENAME TO %2; PRAGMA legacy_alter_table = OFF"_qs
                                .arg(stored, old));
    connection.refreshCatalog();
    connection.execute(withoutComments(table.statement));
    // the columns ALTER TABLE declares, and those no longer declared (their rows' values kept too)
    for (const QString &column : storedColumns) {
        const auto declared = std::find_if(table.columns.cbegin(), table.columns.cend(),
                                           [&](const DeclaredColumn &c) { return c.name == column; });
        if (declared == table.columns.cend())
            runEmbedded(connection, u"ALTER TABLE %1 ADD COLUMN %2 %3"_qs.arg(stored, column, storedTypes.value(column)));
        else if (!declared->inCreateTable)
            connection.execute(u"ALTER TABLE "_qs + oracleName(table) + u" ADD "_qs + addableDefinition(declared->definition));
    }
    runEmbedded(connection, u"INSERT INTO %1 (%3) SELECT %3 FROM %2; DROP TABLE %2"_qs.arg(stored, old, storedColumns.join(u", "_qs)));
    connection.refreshCatalog();
}

void dropDeclaredViews(Connection &connection, const QList<DeclaredObject> &views) {
    const oracle::Catalog catalog = connection.catalog();
    // a view reads only what was declared before it: the later ones go first
    for (auto v = views.crbegin(); v != views.crend(); ++v)
        if (catalog.tables.contains(connection.dialect().objectName(v->schema, v->name).toUpper()))
            connection.execute(u"DROP VIEW "_qs + oracleName(*v));
    connection.refreshCatalog();
}

void addMissingColumns(Connection &connection, const QList<DeclaredObject> &tables) {
    const oracle::Catalog catalog = connection.catalog();
    for (const DeclaredObject &table : tables) {
        const auto stored = catalog.columnTypes.constFind(connection.dialect().objectName(table.schema, table.name).toUpper());
        if (stored == catalog.columnTypes.cend()) continue;   // a new table: the scripts make it whole
        for (const DeclaredColumn &column : table.columns) {
            if (stored->contains(column.name)) continue;
            connection.execute(u"ALTER TABLE "_qs + oracleName(table) + u" ADD "_qs + addableDefinition(column.definition));
            qCInfo(lcSchema).noquote() << u"Coluna %1.%2 acrescentada."_qs.arg(oracleName(table), column.name);
        }
    }
    connection.refreshCatalog();
}

void convertChangedColumns(Connection &connection, const QList<DeclaredObject> &tables) {
    auto *server = dynamic_cast<PostgresConnection *>(&connection);
    const oracle::Catalog catalog = connection.catalog();
    const QHash<QString, QHash<QString, QString>> serverTypes = server ? serverColumnTypes(*server) : decltype(serverTypes)();
    for (const DeclaredObject &table : tables) {
        const QString stored = connection.dialect().objectName(table.schema, table.name).toUpper();
        const QHash<QString, QString> types = server ? serverTypes.value(stored) : catalog.columnTypes.value(stored);
        if (types.isEmpty()) continue;
        QStringList changed;
        for (const DeclaredColumn &column : table.columns) {
            const QString want = server ? serverTypeName(column.type) : column.type;
            const QString have = QString(types.value(column.name)).remove(u' ');
            if (want.isEmpty() || QString(want).remove(u' ') == have) continue;
            changed << column.name;
            if (server) {
                const QString type = server->dialect().columnType(column.type.section(u'(', 0, 0),
                                                                  column.type.section(u'(', 1).chopped(column.type.contains(u'(') ? 1 : 0));
                server->runServerScript(u"ALTER TABLE %1 ALTER COLUMN %2 TYPE %3 USING %2::%3"_qs.arg(stored, column.name, type));
            }
            qCInfo(lcSchema).noquote()
                << u"Coluna %1.%2 convertida de %3 para %4."_qs.arg(oracleName(table), column.name, types.value(column.name), column.type);
        }
        if (!changed.isEmpty() && !server) remakeEmbeddedTable(connection, table, catalog.columnOrder.value(stored), types);
    }
    connection.refreshCatalog();
}

} // namespace

int schemaVersion() { return std::prev(std::end(kSteps))->version; }

int storedSchemaVersion(Connection &connection) {
    return connection.scalar(QStringLiteral("SELECT VALUE FROM KAVRA_ENGINE WHERE NAME = 'VERSAO'")).toInt();
}

void refuseNewerDatabase(Connection &connection) {
    const int stored = storedSchemaVersion(connection);
    if (stored > schemaVersion())
        throw Exception(u"O banco de dados está na versão %1 do esquema, mais nova que a deste programa (%2). "
                        "Instale a versão atual do programa para abri-lo."_qs
                            .arg(stored)
                            .arg(schemaVersion()));
}

void prepareUpgrade(Connection &connection, const QStringList &scripts) {
    QList<DeclaredObject> tables, views;
    for (const QString &script : scripts)
        for (const QString &statement : Connection::splitScript(script)) {
            if (auto table = declaredTable(statement)) tables << *table;
            else if (auto view = declaredView(statement)) views << *view;
            else if (auto added = declaredAddedColumn(statement))
                for (DeclaredObject &table : tables)
                    if (oracleName(table) == added->first) table.columns << added->second;
        }
    dropDeclaredViews(connection, views);
    addMissingColumns(connection, tables);
    convertChangedColumns(connection, tables);
}

void applySteps(Connection &connection, int from) {
    for (const Step &step : kSteps) {
        if (step.version <= from) continue;
        step.apply(connection);
        qCInfo(lcSchema).noquote() << u"Passo %1 do esquema: %2."_qs.arg(step.version).arg(QString::fromUtf8(step.description));
    }
}

void recordSchemaVersion(Connection &connection) {
    connection.execute(QStringLiteral("DELETE FROM KAVRA_ENGINE WHERE NAME = 'VERSAO'"));
    connection.execute(QStringLiteral("INSERT INTO KAVRA_ENGINE (NAME, VALUE) VALUES ('VERSAO', :v)"),
                       {{QStringLiteral("v"), QString::number(schemaVersion())}});
}

ForeignKeysOff::ForeignKeysOff(Connection &connection) {
    if (!connection.handle()) return;
    runEmbedded(connection, QStringLiteral("PRAGMA foreign_keys = OFF"));
    m_connection = &connection;
}

ForeignKeysOff::~ForeignKeysOff() {
    if (m_connection) sqlite3_exec(m_connection->handle(), "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
}

void ForeignKeysOff::checkAll() {
    if (!m_connection) return;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(m_connection->handle(), "PRAGMA foreign_key_check", -1, &st, nullptr);
    const bool broken = sqlite3_step(st) == SQLITE_ROW;
    const QString table = broken ? QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))) : QString();
    sqlite3_finalize(st);
    if (broken) throw DatabaseError(u"FOREIGN KEY constraint failed in "_qs + table, QStringLiteral("PRAGMA foreign_key_check"));
}

} // namespace kavra::db::server
