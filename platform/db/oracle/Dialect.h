#pragma once
#include <QString>
#include <QStringList>

namespace kavra::db::oracle {

// What differs between target engines. The translator reads Oracle, decides
// what each construct means, and asks the dialect how to write it; a second
// target is a second implementation of this interface.
class Dialect {
public:
    virtual ~Dialect() = default;

    // Schema objects: KAVRA_FIN.TITULO_PAGAR -> KAVRA_FIN__TITULO_PAGAR.
    virtual QString objectName(const QString &schema, const QString &object) const = 0;
    // Package function or standalone procedure: parts as written, upper case.
    virtual QString functionName(const QStringList &parts) const = 0;
    // The same called through a database link (PKG.F@MASTER): a function of its own.
    virtual QString linkedFunctionName(const QStringList &parts, const QString &link) const {
        return functionName(parts) + QStringLiteral("_AT_") + link;
    }
    // A table of a linked database (obj@MASTER), from its stored local name.
    virtual QString linkedObjectName(const QString &link, const QString &stored) const {
        return link + u'.' + stored;
    }
    // An Oracle built-in called by its name (TO_CHAR, TRUNC, ...): the name
    // written in the target, where the engine's own function has other rules.
    virtual QString builtinFunction(const QString &name) const { return name; }
    // A column type of a CREATE TABLE or CAST, name upper case and its
    // arguments as written ("10,2", or empty); empty keeps the Oracle text.
    virtual QString columnType(const QString &name, const QString &args) const {
        Q_UNUSED(name);
        Q_UNUSED(args);
        return QString();
    }
    // Wraps each non-date operand of || before the concat function, where the
    // target's function does not take any type as text; empty for none.
    virtual QString concatOperandFunction() const { return QString(); }
    // Whether the ON of a LEFT JOIN sees only the tables joined before it
    // (not those listed with commas), so a (+) join lists its other tables
    // with CROSS JOIN.
    virtual bool outerJoinsSeeOnlyJoinedTables() const { return false; }
    // Whether a subquery in FROM must have an alias.
    virtual bool namesDerivedTables() const { return false; }
    // Equality that matches NULL with NULL (DECODE).
    virtual QString nullSafeEqual() const { return QStringLiteral("IS"); }
    // Where a session's own copy of a global temporary table lives, from its
    // stored name (Catalog::sessionTables).
    virtual QString sessionTableName(const QString &stored) const { return stored; }
    // Whether CREATE TABLE keeps a temporary table's ON COMMIT rule.
    virtual bool keepsOnCommit() const { return false; }
    // What closes a CREATE TABLE ... ORGANIZATION INDEX (rows stored in the
    // primary key's order); empty where the engine has no such table.
    virtual QString indexOrganizedTable() const { return QString(); }
    // The name a CREATE INDEX gives, from the stored name of the index.
    virtual QString indexName(const QString &stored) const { return stored; }
    // Whether a CROSS JOIN gives its rows in the order of its left side's
    // (the engine loops over that side first), so rows read by keys listed in
    // order need no ORDER BY of their own.
    virtual bool crossJoinKeepsLeftOrder() const { return false; }
    // Whether a SQL function returning a table, joined beside each row of a
    // statement, is written into the statement's own plan (the server runs
    // its query with the statement's rather than once per row).
    virtual bool inlinesTableFunctions() const { return false; }
    // Whether SELECT ... FOR UPDATE is kept: a server with many writers locks
    // the rows; one writer needs no locks.
    virtual bool locksRows() const { return false; }
    // Placeholder of the n-th parameter (1-based): the n-th distinct name, or
    // where each use is bound apart, the n-th use.
    virtual QString parameter(int n) const = 0;
    // Whether each use of a parameter is bound as a parameter of its own. A
    // server that gives a parameter the type of the place it stands in would
    // otherwise find two types for one used as a text column's value and
    // compared with a text.
    virtual bool bindsEachUse() const { return false; }
    // The same, for a use whose place gives it no type (:X IS NULL).
    virtual QString untypedParameter(int n) const { return parameter(n); }

    virtual QString sysdate() const = 0;
    virtual QString user() const = 0;
    virtual QString uid() const = 0;
    virtual QString nextval(const QString &sequence) const = 0;
    virtual QString currval(const QString &sequence) const = 0;
    // A sequence's name in the engine, from its name as written (SQ_X, or LINK.SQ_X).
    virtual QString sequenceName(const QString &sequence) const { return sequence; }
    virtual QString rowNumber() const = 0;          // ROWNUM as a select column
    // ROWNUM as a column of a plain top-level select (no grouping, no
    // compound, not a subquery), where a per-run counter will do.
    virtual QString rowCounter() const { return rowNumber(); }
    virtual QString concatFunction() const = 0;     // Oracle || (NULL as empty)
    virtual QString minusOperator() const = 0;      // MINUS
    // Implicit conversions of text written into NUMBER/DATE, and of dates
    // written into text.
    virtual QString asNumberFunction() const = 0;
    virtual QString asDateFunction() const = 0;
    virtual QString dateToCharFunction() const = 0;

    virtual QString createSequence(const QString &name, qint64 start, qint64 increment) const = 0;
    virtual QString dropSequence(const QString &name) const = 0;
};

// The embedded engine.
const Dialect &sqliteDialect();
// A PostgreSQL server: ERP schemas as its schemas, Oracle's rules in the
// KAVRA_ORA schema the server's set-up script creates.
const Dialect &postgresDialect();
// The same server, for a connection that builds and fills the MASTER
// database, whose schemas the main database reaches as obj@MASTER.
const Dialect &postgresLinkedDialect();

} // namespace kavra::db::oracle
