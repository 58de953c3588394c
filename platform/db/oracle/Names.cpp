/*
 * Turns the table, column, sequence and function names of an Oracle statement into the names the
 * target dialect uses. markTables has to run first: it flags the names that stand where a table
 * would, and records aliases and unaliased tables in the Context. resolveNames then reads those
 * records to tell a column from a package or schema function, and rewrites the nodes in place.
 * Both recurse into parenthesised groups with the same Context, so an alias seen in a subquery
 * counts for the whole statement.
 */
#include "platform/db/oracle/Rewrite.h"

namespace kavra::db::oracle {
namespace {

// Only one-part names are tested, and a quoted name keeps its quotes in parts, so a column written
// as "ORDER" is not taken for the keyword. In FROM EMP WHERE the test keeps WHERE from being read
// as the alias of EMP.
bool isReserved(const Node &n) {
    static const QSet<QString> words = {
        QStringLiteral("WHERE"), QStringLiteral("GROUP"), QStringLiteral("ORDER"), QStringLiteral("HAVING"),
        QStringLiteral("UNION"), QStringLiteral("MINUS"), QStringLiteral("INTERSECT"), QStringLiteral("EXCEPT"),
        QStringLiteral("CONNECT"), QStringLiteral("START"), QStringLiteral("SET"), QStringLiteral("VALUES"),
        QStringLiteral("SELECT"), QStringLiteral("ON"), QStringLiteral("USING"), QStringLiteral("FOR"),
        QStringLiteral("LEFT"), QStringLiteral("RIGHT"), QStringLiteral("INNER"), QStringLiteral("FULL"),
        QStringLiteral("CROSS"), QStringLiteral("NATURAL"), QStringLiteral("OUTER"), QStringLiteral("JOIN"),
        QStringLiteral("WITH"), QStringLiteral("RETURNING"), QStringLiteral("LIMIT"), QStringLiteral("PARTITION"),
        QStringLiteral("WINDOW"), QStringLiteral("DEFAULT"), QStringLiteral("AS"), QStringLiteral("FROM")};
    return n.kind == Node::Name && n.parts.size() == 1 && words.contains(n.parts[0]);
}

// JOIN, ON and USING are reserved but do not end the list, so in FROM A JOIN B ON A.X = B.X, C the
// comma still announces a table.
bool endsFromList(const Node &n) {
    return n.isWord("WHERE") || n.isWord("GROUP") || n.isWord("ORDER") || n.isWord("HAVING")
           || n.isWord("UNION") || n.isWord("MINUS") || n.isWord("INTERSECT") || n.isWord("EXCEPT")
           || n.isWord("CONNECT") || n.isWord("START") || n.isWord("SET") || n.isWord("VALUES")
           || n.isWord("SELECT") || n.isWord("FOR") || n.isWord("RETURNING");
}

// An empty result means the catalog does not know the name, which can be one defined by WITH. A
// schema-qualified name is accepted on its schema alone; the table itself is not looked up. A bare
// name finds its schema through tableSynonyms.
QString storedFor(const QStringList &parts, const Context &ctx) {
    if (parts.size() == 2 && ctx.catalog.schemas.contains(parts[0]))
        return parts[1] == u"DUAL" ? parts[1] : ctx.dialect.objectName(parts[0], parts[1]);
    if (parts.size() == 1) {
        if (parts[0] == u"DUAL") return parts[0];
        const QString schema = ctx.catalog.tableSynonyms.value(parts[0]);
        if (!schema.isEmpty()) return ctx.dialect.objectName(schema, parts[0]);
    }
    return QString();
}

// How the text names a table of the catalog: a session table by the name the
// engine keeps it under.
QString nameInText(const QString &stored, const Context &ctx) {
    return ctx.catalog.sessionTables.contains(stored) ? ctx.dialect.sessionTableName(stored) : stored;
}

} // namespace

bool isAliasCandidate(const Node &n) {
    if (n.kind != Node::Name || n.parts.size() != 1) return false;
    return n.parts[0].startsWith(u'"') || !isReserved(n);
}

void markTables(Nodes &nodes, Context &ctx) {
    bool expectTable = false, fromMode = false;
    // In CREATE INDEX I ON T both INDEX and ON are followed by a name to be marked as a table; in
    // other statements ON starts a join condition and must not.
    const bool indexStatement = !nodes.empty() && nodes[0].isWord("CREATE") && containsWord(nodes, "INDEX", false);
    for (size_t i = 0; i < nodes.size(); ++i) {
        Node &n = nodes[i];
        if (n.kind == Node::Group) {
            markTables(n.kids, ctx);
            if (expectTable) expectTable = false;   // a derived table (its alias is an alias)
            else continue;
            if (i + 1 < nodes.size() && nodes[i + 1].kind == Node::Name && !isReserved(nodes[i + 1])
                && nodes[i + 1].parts.size() == 1)
                ctx.aliases.insert(nodes[i + 1].parts[0]);
            continue;
        }
        if (n.isWord("DUAL") && !expectTable) continue;
        if (n.isWord("FROM")) { expectTable = true; fromMode = true; continue; }
        if (n.isWord("JOIN")) { expectTable = true; continue; }
        // TABLE(f(...)) as a FROM item: the call stands where a table would.
        if (n.isWord("TABLE") && expectTable && i + 1 < nodes.size() && nodes[i + 1].isGroup()) continue;
        // Clearing fromMode keeps a comma after the table named here from announcing another one.
        // The TABLE( case above leaves expectTable set, so the group after it is handled as a
        // derived table.
        if (n.isWord("INTO") || n.isWord("UPDATE") || n.isWord("TABLE") || n.isWord("REFERENCES")
            || n.isWord("VIEW") || n.isWord("DELETE") || (indexStatement && (n.isWord("INDEX") || n.isWord("ON")))) {
            expectTable = true;
            fromMode = false;
            continue;
        }
        if (endsFromList(n)) { fromMode = false; expectTable = false; continue; }
        if (fromMode && n.isOp(",")) { expectTable = true; continue; }
        if (!expectTable || n.kind != Node::Name || isReserved(n)) continue;

        expectTable = false;
        n.tableRef = true;
        size_t a = i + 1;
        if (a < nodes.size() && nodes[a].isWord("AS")) ++a;
        const bool aliased = a < nodes.size() && nodes[a].kind == Node::Name && nodes[a].parts.size() == 1
                             && !isReserved(nodes[a]);
        if (aliased) ctx.aliases.insert(nodes[a].parts[0]);
        const QString stored = storedFor(n.parts, ctx);
        if (stored.isEmpty()) continue;
        if (n.parts.size() == 2) ctx.schemaTablesUsed.insert(n.nameText());
        // An alias hides the table's own name, so only unaliased tables are entered. With the
        // unlinked PostgresDialect, FROM HR.EMP stores HR.EMP under EMP, and a later EMP.ID
        // becomes HR.EMP.ID.
        if (!aliased) ctx.exposedBare.insert(n.parts.last(), nameInText(stored, ctx));
        if (aliased) i = a;
    }
}

void resolveNames(Nodes &nodes, Context &ctx, bool callStatement) {
    const Catalog &cat = ctx.catalog;
    for (size_t i = 0; i < nodes.size(); ++i) {
        Node &n = nodes[i];
        if (n.kind == Node::Group) {
            resolveNames(n.kids, ctx, false);
            continue;
        }
        if (n.kind != Node::Name) continue;
        const QStringList parts = n.parts;
        const bool call = callStatement && i == 0;
        const bool nextIsGroup = i + 1 < nodes.size() && nodes[i + 1].isGroup() && !nodes[i + 1].isOuterMark();
        // Oracle lets a function without arguments be called without parentheses, so they are
        // added when no group follows. With PostgresDialect HR.PKG_A.F alone becomes
        // HR.PKG_A__F().
        auto makeFunction = [&](const QStringList &fparts) {
            const QString name = n.link.isEmpty() ? ctx.dialect.functionName(fparts)
                                                  : ctx.dialect.linkedFunctionName(fparts, n.link);
            n = Node::raw(nextIsGroup ? name : name + QStringLiteral("()"), n.pos, n.end);
        };
        if (n.tableRef) {
            const QString stored = storedFor(parts, ctx);
            if (!stored.isEmpty() && n.link.isEmpty() && cat.sessionTables.contains(stored)) {
                n.parts = QStringList{nameInText(stored, ctx)};
                ctx.sessionTablesNamed.insert(n.nameText(), stored);
            } else if (!stored.isEmpty())
                n.parts = QStringList{n.link.isEmpty() ? stored : ctx.dialect.linkedObjectName(n.link, stored)};
            else if (!n.link.isEmpty()) ctx.fail(QStringLiteral("Unknown table %1@%2").arg(n.nameText(), n.link), n.pos);
            continue;
        }
        // Has to come before the schema test, or HR.SEQ.NEXTVAL would be taken for a function or a
        // column of HR. The schema is dropped and a link kept: that name gives SEQ, and with link
        // L it gives L.SEQ.
        if (parts.size() >= 2 && (parts.last() == u"NEXTVAL" || parts.last() == u"CURRVAL")) {
            const QString seq = n.link.isEmpty() ? parts[parts.size() - 2] : n.link + u'.' + parts[parts.size() - 2];
            n = Node::raw(parts.last() == u"NEXTVAL" ? ctx.dialect.nextval(seq) : ctx.dialect.currval(seq), n.pos,
                          n.end);
            continue;
        }
        if (parts.size() == 1) {
            if (call) makeFunction(parts);
            else if (!nextIsGroup && parts[0] == u"SYSDATE")
                n = Node::raw(ctx.dialect.sysdate(), n.pos, n.end, Node::Sysdate);
            else if (!nextIsGroup && parts[0] == u"USER") n = Node::raw(ctx.dialect.user(), n.pos, n.end);
            else if (!nextIsGroup && parts[0] == u"UID") n = Node::raw(ctx.dialect.uid(), n.pos, n.end);
            continue;
        }
        // Three parts can be a column, SCHEMA.TABLE.COLUMN, or a package function called without
        // parentheses. It is a column when the statement names that table, or when the catalog has
        // it and its name lacks the PKG_ prefix; otherwise it becomes a call.
        if (cat.schemas.contains(parts[0])) {
            if (parts.size() == 3 && !nextIsGroup && !call) {
                const QString stored = ctx.dialect.objectName(parts[0], parts[1]);
                const bool usedAsTable = ctx.schemaTablesUsed.contains(parts[0] + u'.' + parts[1]);
                if (usedAsTable || (cat.tables.contains(stored) && !parts[1].startsWith(QLatin1String("PKG_")))) {
                    n.parts = QStringList{nameInText(stored, ctx), parts[2]};
                    continue;
                }
            }
            if (parts.last() != u"*") makeFunction(parts);
            continue;
        }
        // From here on the first part is no known schema. An alias wins over a package of the same
        // name, and so does a table named without an alias.
        if (ctx.aliases.contains(parts[0])) continue;
        const QString pkgSchema = cat.packageSchemas.value(parts[0]);
        if (!pkgSchema.isEmpty() && !ctx.exposedBare.contains(parts[0])) {
            makeFunction(QStringList{pkgSchema} + parts);
            continue;
        }
        const auto bare = ctx.exposedBare.constFind(parts[0]);
        if (bare != ctx.exposedBare.constEnd()) {
            n.parts[0] = bare.value();
            continue;
        }
        if (call) makeFunction(parts);
    }
}

} // namespace kavra::db::oracle
