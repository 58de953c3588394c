#pragma once
// Internals of the translator: the token tree and the rewriting passes.
#include "platform/db/oracle/Dialect.h"
#include "platform/db/oracle/Tokenizer.h"
#include "platform/db/oracle/Translator.h"

#include <QHash>
#include <QSet>

#include <vector>

namespace kavra::db::oracle {

// Tokens grouped by parentheses, dotted names joined. Rewrites replace nodes
// with Raw text (already in the target dialect) or new groups.
struct Node {
    enum Kind { Name, String, Number, Param, Op, Group, Raw };
    enum Tag { None, Sysdate, DateFunction };
    Kind kind = Raw;
    QString text;            // String/Number/Op/Raw text; Param name
    QStringList parts;       // Name: upper-case words or "quoted" names
    std::vector<Node> kids;  // Group contents
    int pos = 0;             // span in the source text
    int end = 0;
    Tag tag = None;
    bool tableRef = false;   // Name standing where a table is named
    QString link;            // Name: the database link after '@' (upper case), empty for local

    bool isWord(const char *w) const {
        return kind == Name && parts.size() == 1 && parts[0] == QLatin1String(w);
    }
    bool isOp(const char *o) const { return kind == Op && text == QLatin1String(o); }
    bool isGroup() const { return kind == Group; }
    bool isOuterMark() const { return kind == Group && kids.size() == 1 && kids[0].isOp("+"); }
    bool isSubquery() const {
        return kind == Group && !kids.empty() && (kids[0].isWord("SELECT") || kids[0].isWord("WITH"));
    }
    QString nameText() const { return parts.join(u'.'); }

    static Node raw(const QString &text, int pos, int end, Tag tag = None) {
        Node n;
        n.kind = Raw;
        n.text = text;
        n.pos = pos;
        n.end = end;
        n.tag = tag;
        return n;
    }
    static Node group(std::vector<Node> kids, int pos, int end) {
        Node n;
        n.kind = Group;
        n.kids = std::move(kids);
        n.pos = pos;
        n.end = end;
        return n;
    }
    static Node name(const QString &word, int pos, int end) {
        Node n;
        n.kind = Name;
        n.parts = QStringList{word};
        n.pos = pos;
        n.end = end;
        return n;
    }
};
using Nodes = std::vector<Node>;

// A table visible at one query level: the name columns are qualified with
// (alias, or the stored name when unaliased) and the stored table.
struct ScopeTable {
    QString exposed;
    QString stored;
    const Node *derived = nullptr;   // the subquery of a derived table
};
using Scope = std::vector<ScopeTable>;

struct Context {
    const QString &source;
    const Catalog &catalog;
    const Dialect &dialect;
    Statement *statement = nullptr;
    // Whole statement: aliases given to tables, and bare names of unaliased
    // schema tables (which Oracle lets qualify columns) -> stored name.
    QSet<QString> aliases;
    QHash<QString, QString> exposedBare;
    QSet<QString> schemaTablesUsed;   // "SCHEMA.TABLE" written as table references
    // The name a session table is given in the text -> its catalog name.
    QHash<QString, QString> sessionTablesNamed;

    // The catalog's name of a table as the text now names it.
    QString catalogName(const QString &table) const { return sessionTablesNamed.value(table, table); }
    [[noreturn]] void fail(const QString &what, int pos) const;
};

Nodes buildTree(const std::vector<Token> &tokens, const QString &source);
// Parameters are numbered by `params` (name -> number), or, where the dialect
// binds each use apart (Dialect::bindsEachUse), in the order they are
// written, each use's name appended to `uses`.
QString emitSql(const Nodes &nodes, const QHash<QString, int> &params, const Dialect &dialect,
                QStringList *uses = nullptr);
// Parameter names in order of first appearance.
void collectParams(const Nodes &nodes, QStringList &names);

// Splits at top-level separators (',' or a keyword such as AND).
std::vector<Nodes> splitOnOp(const Nodes &nodes, const char *op);
std::vector<Nodes> splitOnWord(const Nodes &nodes, const char *word);
Nodes joinWith(const std::vector<Nodes> &parts, const Node &separator);
bool containsWord(const Nodes &nodes, const char *word, bool intoSubqueries);
// Oracle's column heading of an unaliased expression: its text upper case
// outside quotes, without blanks.
QString oracleHeading(const QString &source, int pos, int end);

// Passes (Names.cpp)
// A word that may follow a table or an expression as its alias.
bool isAliasCandidate(const Node &n);
void markTables(Nodes &nodes, Context &ctx);
void resolveNames(Nodes &nodes, Context &ctx, bool callStatement);

// Passes (Expressions.cpp)
void rewriteFunctions(Nodes &nodes, Context &ctx);
void rewriteConcat(Nodes &nodes, Context &ctx, const Scope &scope);
void convertComparisons(Nodes &nodes, Context &ctx, const Scope &scope);
QString columnType(const Node &column, const Context &ctx, const Scope &scope);
bool isDateExpression(const Nodes &expr, const Context &ctx, const Scope &scope);
// What a select item gives, as far as its text tells.
enum class ValueKind { Unknown, Null, TextLiteral, Text, Number, Date };
ValueKind valueKind(const Nodes &expr, const Context &ctx, const Scope &scope);
Node wrapCall(const QString &function, Node arg);

// Passes (Queries.cpp)
void processQuery(Nodes &nodes, Context &ctx, bool top);
void processSubqueries(Nodes &nodes, Context &ctx);
// A function in FROM written TABLE(f(...)): the call alone, which both
// engines take as a table of its rows (lateral to the tables before it).
void unwrapTableFunctions(Nodes &nodes);
Scope scopeOf(const std::vector<Nodes> &fromItems);
bool hasOuterMark(const Nodes &nodes);
Node opNode(const char *op);
Node wordNode(const char *word);

} // namespace kavra::db::oracle
