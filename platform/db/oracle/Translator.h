#pragma once
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace kavra::db::oracle {

// What the translator must know of the database to resolve names: which
// words are schemas, which bare names are synonyms of schema tables, and which
// bare package names stand for which schema.
struct Catalog {
    QSet<QString> schemas;                    // "KAVRA", "KAVRA_FIN", ... (upper case)
    QHash<QString, QString> tableSynonyms;    // "TITULO_PAGAR" -> "KAVRA_FIN"
    QHash<QString, QString> packageSchemas;   // "PKG_ERRO" -> "KAVRA"
    QSet<QString> tables;                     // stored names, "KAVRA_FIN__TITULO_PAGAR"
    // Stored names of the global temporary tables where the engine keeps
    // them apart from the schema's (Dialect::sessionTableName).
    QSet<QString> sessionTables;

    // Declared column types of stored tables, Oracle type names as written
    // ("NUMBER(10,2)", "DATE", "VARCHAR2(40)"), upper case. Used for the
    // implicit conversions of text into NUMBER/DATE columns, for result
    // columns that carry dates, and to place unqualified columns of (+) joins.
    QHash<QString, QHash<QString, QString>> columnTypes;   // stored table -> column -> type
    // Optional: the columns in declared order, so a "*" can be counted when
    // telling which result columns carry dates.
    QHash<QString, QStringList> columnOrder;               // stored table -> columns

    static Catalog standard();                // the ERP's schemas, nothing else
};

enum class StatementKind {
    Query,        // returns rows
    Dml,          // INSERT / UPDATE / DELETE / DDL: run, count rows
    Call,         // a procedure call of a block, run as SELECT f(...)
    Commit,       // COMMIT inside a block or alone
    Rollback,
    SetRole,      // SET ROLE: recorded on the session, nothing run
    Ddl
};

struct Statement {
    StatementKind kind = StatementKind::Dml;
    QString sql;            // SQLite text; parameters written as ?1, ?2, ...
    QStringList params;     // params[i] is the Oracle name bound to ?(i+1), upper case, no colon
    QString role;           // for SetRole: the role name only (never the password)
    QList<int> dateColumns; // result columns known to carry dates (SYSDATE, TO_DATE, ...)
    QHash<int, QString> castColumns; // result columns typed by CAST(... AS type): the type's first word
};

// One Oracle text: a single statement, or an anonymous block that is a list
// of statements. A block runs atomically up to a COMMIT inside it.
struct Translation {
    QList<Statement> statements;
    bool block = false;
};

class TranslateError : public std::runtime_error {
public:
    explicit TranslateError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Pure text to text; throws TranslateError on what it cannot read.
Translation translate(const QString &oracleSql, const Catalog &catalog);

class Dialect;
// The same for another target engine (see Dialect.h); the overload above
// targets SQLite.
Translation translate(const QString &oracleSql, const Catalog &catalog, const Dialect &dialect);

// Stored name of a schema object: KAVRA_FIN.TITULO_PAGAR -> KAVRA_FIN__TITULO_PAGAR.
QString storedName(const QString &schema, const QString &object);

} // namespace kavra::db::oracle
