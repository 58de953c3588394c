/*
 * Rewrites Oracle queries, node list by node list, into SQL the target dialect accepts.
 * processQuery is the way in: it sets WITH aside, splits compounds at UNION and its like, and
 * hands each SELECT to processCore. There the inner queries are done first, the SELECT is cut into
 * a Core, its (+) joins, ROWNUM limits, comparisons and headings are changed in turn, and rebuild
 * puts the nodes back together. Tables are found by the tableRef mark, so markTables must have run
 * before. Forms that are not supported end in ctx.fail with their place in the source.
 */
#include "platform/db/oracle/Rewrite.h"

#include <algorithm>
#include <cmath>

namespace kavra::db::oracle {

Node opNode(const char *op) {
    Node n;
    n.kind = Node::Op;
    n.text = QString::fromLatin1(op);
    return n;
}

Node wordNode(const char *word) { return Node::name(QString::fromLatin1(word), 0, 0); }

// Stops at subqueries: a (+) in there belongs to the inner SELECT, which processSubqueries has
// already rewritten when processCore gets to the outer one.
bool hasOuterMark(const Nodes &nodes) {
    for (const Node &n : nodes) {
        if (n.isOuterMark()) return true;
        if (n.kind == Node::Group && !n.isSubquery() && hasOuterMark(n.kids)) return true;
    }
    return false;
}

namespace {

// One SELECT of a query: SELECT [DISTINCT] items FROM from WHERE where tail.
struct Core {
    Nodes head;
    std::vector<Nodes> items;
    bool hasFrom = false;
    // One entry for each comma-separated table, or a single entry with the whole list once ansi is
    // set. Code that works on tables one at a time has to test ansi first.
    std::vector<Nodes> from;
    bool ansi = false;
    std::vector<Nodes> where;
    Nodes tail;
    Nodes lock;   // FOR UPDATE [NOWAIT], where the target locks rows
    bool distinct = false, grouped = false, ordered = false;
};

// Gives the first position holding one of the words, whatever their order in the list, or -1.
// Words inside parentheses are not seen, so a subquery's FROM or ORDER is not mistaken for the
// outer one.
int findTop(const Nodes &nodes, int from, std::initializer_list<const char *> words) {
    for (int i = from; i < int(nodes.size()); ++i)
        for (const char *w : words)
            if (nodes[i].isWord(w)) return i;
    return -1;
}

// Cuts by position. In SELECT A FROM T WHERE X = 1 ORDER BY A the nodes are numbered 0 to 10: FROM
// is at 2, WHERE at 4 and ORDER, the start of the tail, at 8. That gives the item at 1, the table
// at 3, the condition from 5 to 7 and the tail from 8 to the end.
Core parseCore(const Nodes &nodes, Context &ctx) {
    Core c;
    if (nodes.empty() || !nodes[0].isWord("SELECT"))
        ctx.fail(QStringLiteral("Expected SELECT"), nodes.empty() ? 0 : nodes[0].pos);
    int i = 1;
    c.head.push_back(nodes[0]);
    if (i < int(nodes.size()) && (nodes[i].isWord("DISTINCT") || nodes[i].isWord("UNIQUE") || nodes[i].isWord("ALL"))) {
        c.distinct = !nodes[i].isWord("ALL");
        c.head.push_back(c.distinct ? wordNode("DISTINCT") : nodes[i]);
        ++i;
    }
    const int n = int(nodes.size());
    const int conn = findTop(nodes, i, {"CONNECT"});
    if (conn >= 0) ctx.fail(QStringLiteral("CONNECT BY is not supported"), nodes[conn].pos);
    int tailAt = findTop(nodes, i, {"GROUP", "HAVING", "ORDER", "FOR", "WINDOW"});
    int end = n;
    // FOR UPDATE locks rows on a server; with one writer it is dropped. Its
    // OF names columns, which a server that locks by table does not take.
    const int forAt = findTop(nodes, i, {"FOR"});
    if (forAt >= 0 && forAt + 1 < n && nodes[forAt + 1].isWord("UPDATE")) {
        end = forAt;
        if (ctx.dialect.locksRows()) {
            c.lock = {nodes[forAt], nodes[forAt + 1]};
            if (findTop(nodes, forAt, {"NOWAIT"}) >= 0) c.lock.push_back(wordNode("NOWAIT"));
        }
    }
    if (tailAt < 0 || tailAt > end) tailAt = end;
    const int fromAt = findTop(nodes, i, {"FROM"});
    const int itemsEnd = fromAt >= 0 && fromAt < tailAt ? fromAt : tailAt;
    c.items = splitOnOp(Nodes(nodes.begin() + i, nodes.begin() + itemsEnd), ",");
    // An empty item (",," or a comma at an end) is no column and no table:
    // everything after reads an item by its first node.
    for (const Nodes &item : c.items)
        if (item.empty()) ctx.fail(QStringLiteral("Missing expression in the select list"), nodes[0].pos);
    if (fromAt >= 0 && fromAt < tailAt) {
        c.hasFrom = true;
        int whereAt = findTop(nodes, fromAt, {"WHERE"});
        if (whereAt > tailAt) whereAt = -1;
        const int fromEnd = whereAt >= 0 ? whereAt : tailAt;
        const Nodes from(nodes.begin() + fromAt + 1, nodes.begin() + fromEnd);
        c.ansi = containsWord(from, "JOIN", false);
        // Commas and JOINs can be mixed in one list, and a join cannot be cut from its ON, so a
        // list with a JOIN stays whole.
        if (c.ansi) c.from = {from};
        else c.from = splitOnOp(from, ",");
        for (const Nodes &item : c.from)
            if (item.empty()) ctx.fail(QStringLiteral("Missing table in FROM"), nodes[fromAt].pos);
        if (whereAt >= 0) c.where = splitOnWord(Nodes(nodes.begin() + whereAt + 1, nodes.begin() + tailAt), "AND");
    }
    c.tail.assign(nodes.begin() + tailAt, nodes.begin() + end);
    c.grouped = findTop(c.tail, 0, {"GROUP"}) >= 0;
    c.ordered = findTop(c.tail, 0, {"ORDER"}) >= 0;
    return c;
}

// The reverse of parseCore. The lock comes last, after a LIMIT that rewriteRownum may have put at
// the end of the tail, and the conditions get their plain ANDs back without parentheses.
Nodes rebuild(const Core &c) {
    Nodes out = c.head;
    const Nodes items = joinWith(c.items, opNode(","));
    out.insert(out.end(), items.begin(), items.end());
    if (c.hasFrom) {
        out.push_back(wordNode("FROM"));
        const Nodes from = joinWith(c.from, opNode(","));
        out.insert(out.end(), from.begin(), from.end());
        if (!c.where.empty()) {
            out.push_back(wordNode("WHERE"));
            const Nodes where = joinWith(c.where, wordNode("AND"));
            out.insert(out.end(), where.begin(), where.end());
        }
    }
    out.insert(out.end(), c.tail.begin(), c.tail.end());
    out.insert(out.end(), c.lock.begin(), c.lock.end());
    return out;
}

// The key under which the outer join code files a table: its alias, else its name as written, else
// an empty text for a derived table without alias. It has to agree with the names scopeOf gives,
// since tableOf returns those.
QString exposedOf(const Nodes &item) {
    for (size_t i = 0; i < item.size(); ++i) {
        if (!item[i].tableRef && !item[i].isGroup()) continue;
        size_t a = i + 1;
        if (a < item.size() && item[a].isWord("AS")) ++a;
        if (a < item.size() && isAliasCandidate(item[a])) return item[a].parts[0];
        return item[i].isGroup() ? QString() : item[i].nameText();
    }
    return QString();
}

bool topLevelOr(const Nodes &nodes) {
    for (const Node &n : nodes)
        if (n.isWord("OR")) return true;
    return false;
}

// Each condition with (+) has to reach the ON of its own table, so (A.X = B.X(+) AND A.Y = C.Y(+))
// is opened into two. Groups without a mark stay whole. An OR is refused, because its halves
// cannot be placed separately.
void flattenAnd(const Nodes &conj, std::vector<Nodes> &out, Context &ctx) {
    if (conj.size() == 1 && conj[0].isGroup() && !conj[0].isSubquery() && hasOuterMark(conj[0].kids)) {
        if (topLevelOr(conj[0].kids))
            ctx.fail(QStringLiteral("Outer join (+) inside OR is not supported"), conj[0].pos);
        for (const Nodes &c : splitOnWord(conj[0].kids, "AND")) flattenAnd(c, out, ctx);
        return;
    }
    out.push_back(conj);
}

// Qualifier (exposed table name) of a column reference, resolving unqualified
// columns through the catalog.
QString tableOf(const Node &col, const Context &ctx, const Scope &scope) {
    if (col.kind != Node::Name) return QString();
    if (col.parts.size() >= 2) {
        const QString q = QStringList(col.parts.mid(0, col.parts.size() - 1)).join(u'.');
        for (const ScopeTable &t : scope)
            if (t.exposed == q) return q;
        return QString();
    }
    // A bare column counts only when exactly one table in the scope has it in the catalog. A
    // second match returns empty, like no match at all, and outerSides then fails rather than
    // guess.
    QString found;
    for (const ScopeTable &t : scope) {
        const auto it = ctx.catalog.columnTypes.constFind(ctx.catalogName(t.stored));
        if (it == ctx.catalog.columnTypes.constEnd() || !it.value().contains(col.parts[0])) continue;
        if (!found.isEmpty()) return QString();
        found = t.exposed;
    }
    return found;
}

void tablesIn(const Nodes &nodes, QSet<QString> &out, const Context &ctx, const Scope &scope) {
    for (const Node &n : nodes) {
        if (n.kind == Node::Group && !n.isSubquery()) tablesIn(n.kids, out, ctx, scope);
        const QString t = tableOf(n, ctx, scope);
        if (!t.isEmpty()) out.insert(t);
    }
}

// The mark follows its column, so in A.ID = B.ID(+) the node before it names B as the optional
// table. The whole condition is walked, and the caller checks that a single table came out.
void outerSides(const Nodes &nodes, QSet<QString> &out, Context &ctx, const Scope &scope) {
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].kind == Node::Group && !nodes[i].isSubquery() && !nodes[i].isOuterMark())
            outerSides(nodes[i].kids, out, ctx, scope);
        if (!nodes[i].isOuterMark()) continue;
        const QString t = i > 0 ? tableOf(nodes[i - 1], ctx, scope) : QString();
        if (t.isEmpty()) ctx.fail(QStringLiteral("Cannot tell which table (+) applies to"), nodes[i].pos);
        out.insert(t);
    }
}

void stripOuterMarks(Nodes &nodes) {
    for (size_t i = 0; i < nodes.size();) {
        if (nodes[i].isOuterMark()) { nodes.erase(nodes.begin() + long(i)); continue; }
        if (nodes[i].kind == Node::Group && !nodes[i].isSubquery()) stripOuterMarks(nodes[i].kids);
        ++i;
    }
}

// Oracle's (+) joins become LEFT JOINs: conditions naming the optional table
// with (+) go to its ON, ordered so each joined table follows those it names.
void rewriteOuterJoins(Core &c, Context &ctx) {
    bool any = false;
    for (const Nodes &w : c.where) any = any || hasOuterMark(w);
    if (!any) return;
    if (c.ansi) ctx.fail(QStringLiteral("Outer join (+) mixed with JOIN is not supported"), c.where[0][0].pos);
    for (const Nodes &w : c.where)
        if (topLevelOr(w) && hasOuterMark(w))
            ctx.fail(QStringLiteral("Outer join (+) inside OR is not supported"), w[0].pos);
    std::vector<Nodes> conj;
    for (const Nodes &w : c.where) flattenAnd(w, conj, ctx);
    const Scope scope = scopeOf(c.from);

    // Both maps are keyed by the optional table: onConds holds what goes to its ON, and deps the
    // other tables those conditions name, which have to be joined before it.
    QHash<QString, std::vector<Nodes>> onConds;
    QHash<QString, QSet<QString>> deps;
    std::vector<Nodes> remaining;
    for (Nodes &w : conj) {
        // A condition without (+) stays in WHERE even if it names an optional table. There it
        // filters after the join; in the ON it would let the row through with NULLs instead.
        if (!hasOuterMark(w)) { remaining.push_back(w); continue; }
        QSet<QString> sides;
        outerSides(w, sides, ctx, scope);
        if (sides.size() != 1)
            ctx.fail(QStringLiteral("A condition with (+) must name one optional table"), w[0].pos);
        const QString t = *sides.begin();
        QSet<QString> named;
        tablesIn(w, named, ctx, scope);
        named.remove(t);
        stripOuterMarks(w);
        onConds[t].push_back(w);
        deps[t].unite(named);
    }
    QSet<QString> placed;
    Nodes from;
    std::vector<size_t> outer;
    for (size_t i = 0; i < c.from.size(); ++i) {
        const QString e = exposedOf(c.from[i]);
        if (onConds.contains(e)) { outer.push_back(i); continue; }
        // In PostgreSQL JOIN binds tighter than a comma, so in A, B LEFT JOIN C the ON cannot name
        // A. Written as A CROSS JOIN B LEFT JOIN C, it can.
        if (!from.empty() && ctx.dialect.outerJoinsSeeOnlyJoinedTables()) {
            from.push_back(wordNode("CROSS"));
            from.push_back(wordNode("JOIN"));
        } else if (!from.empty()) {
            from.push_back(opNode(","));
        }
        from.insert(from.end(), c.from[i].begin(), c.from[i].end());
        placed.insert(e);
    }
    if (from.empty()) ctx.fail(QStringLiteral("Every table of the outer join is optional"), c.from[0][0].pos);
    // Each round joins the first table whose dependencies are all placed. For FROM C, B, A WHERE
    // A.X = B.X(+) AND B.Y = C.Y(+), A is placed at the start and C waits for B, so B is joined
    // first and C in the next round. A round that finds none means the tables wait for each other.
    while (!outer.empty()) {
        size_t pick = outer.size();
        for (size_t k = 0; k < outer.size() && pick == outer.size(); ++k) {
            const QString e = exposedOf(c.from[outer[k]]);
            bool ready = true;
            for (const QString &d : deps[e]) ready = ready && placed.contains(d);
            if (ready) pick = k;
        }
        if (pick == outer.size())
            ctx.fail(QStringLiteral("Outer joins (+) form a cycle"), c.from[outer[0]][0].pos);
        const Nodes &item = c.from[outer[pick]];
        const QString e = exposedOf(item);
        from.push_back(wordNode("LEFT"));
        from.push_back(wordNode("JOIN"));
        from.insert(from.end(), item.begin(), item.end());
        from.push_back(wordNode("ON"));
        const std::vector<Nodes> &conds = onConds[e];
        for (size_t k = 0; k < conds.size(); ++k) {
            if (k) from.push_back(wordNode("AND"));
            from.push_back(Node::group(conds[k], conds[k].front().pos, conds[k].back().end));
        }
        placed.insert(e);
        outer.erase(outer.begin() + long(pick));
    }
    // The list is now one joined text, so it is stored as if it had been written with JOIN:
    // processCore then converts its ON conditions, and rewriteRownum refuses to wrap it for a
    // limit.
    c.from = {from};
    c.ansi = true;
    c.where = remaining;
}

void replaceRownum(Nodes &nodes, Context &ctx, bool counter) {
    for (Node &n : nodes) {
        if (n.isWord("ROWNUM")) n = Node::raw(counter ? ctx.dialect.rowCounter() : ctx.dialect.rowNumber(), n.pos, n.end);
        else if (n.kind == Node::Group && !n.isSubquery()) replaceRownum(n.kids, ctx, counter);
    }
}

// SUM(X) OVER (...) keeps one row for each input row, so a call followed by OVER does not count. A
// real aggregate folds the rows, and a limit put after it would come too late, which is why
// rewriteRownum asks.
bool hasAggregate(const Nodes &nodes) {
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node &n = nodes[i];
        if (n.kind == Node::Group && !n.isSubquery() && hasAggregate(n.kids)) return true;
        if ((n.isWord("COUNT") || n.isWord("SUM") || n.isWord("AVG") || n.isWord("MIN") || n.isWord("MAX"))
            && i + 1 < nodes.size() && nodes[i + 1].isGroup() && !(i + 2 < nodes.size() && nodes[i + 2].isWord("OVER")))
            return true;
    }
    return false;
}

// ROWNUM in WHERE limits the rows before ORDER BY / GROUP BY of the same
// level; as a column it numbers them.
void rewriteRownum(Core &c, Context &ctx, bool top, bool inCompound) {
    // A counter numbers rows as they come out, which an ORDER BY served by an
    // index would change; those keep the window.
    const bool counter = top && !inCompound && !c.grouped && !c.ordered && !c.distinct &&
                         !hasAggregate(joinWith(c.items, opNode(",")));
    for (Nodes &item : c.items) replaceRownum(item, ctx, counter);
    Nodes limit;
    std::vector<Nodes> remaining;
    for (const Nodes &w : c.where) {
        bool taken = false;
        if (w.size() == 3) {
            const bool left = w[0].isWord("ROWNUM");
            const bool right = w[2].isWord("ROWNUM");
            const Node &value = left ? w[2] : w[0];
            QString op = w[1].kind == Node::Op ? w[1].text : QString();
            if (right) op = op == u">=" ? QStringLiteral("<=") : op == u">" ? QStringLiteral("<") : op;
            if ((left != right) && (value.kind == Node::Number || value.kind == Node::Param)
                && (op == u"=" || op == u"<=" || op == u"<")) {
                Nodes expr;
                if (op == u"<=") {
                    expr = {value};
                } else if (op == u"<") {
                    // The largest whole number below the value: ROWNUM < 10 gives 10 - 1 = 9, and
                    // ROWNUM < 2.5 gives 3 - 1 = 2. A parameter's value is not known yet, so the
                    // subtraction is left to the database.
                    if (value.kind == Node::Number) expr = {Node::raw(QString::number(qint64(std::ceil(value.text.toDouble())) - 1), value.pos, value.end)};
                    else expr = {Node::group(Nodes{value, opNode("-"), Node::raw(QStringLiteral("1"), 0, 0)}, value.pos, value.end)};
                } else if (value.kind == Node::Number) {
                    // ROWNUM = 1 takes the first row. ROWNUM = 2 finds nothing, because the number
                    // only moves on when a row is accepted, so the limit is 0. A parameter gets
                    // the same choice as a CASE.
                    expr = {Node::raw(value.text.toDouble() == 1 ? QStringLiteral("1") : QStringLiteral("0"), value.pos, value.end)};
                } else {
                    expr = {Node::group(Nodes{Node::raw(QStringLiteral("CASE WHEN"), 0, 0), value,
                                              Node::raw(QStringLiteral("= 1 THEN 1 ELSE 0 END"), 0, 0)},
                                        value.pos, value.end)};
                }
                if (limit.empty()) {
                    limit = expr;
                } else {
                    Nodes both = limit;
                    both.push_back(opNode(","));
                    both.insert(both.end(), expr.begin(), expr.end());
                    limit = {Node::raw(QStringLiteral("MIN"), 0, 0), Node::group(both, 0, 0)};
                }
                taken = true;
            }
        }
        if (!taken) {
            if (containsWord(w, "ROWNUM", false))
                ctx.fail(QStringLiteral("This ROWNUM condition is not supported"), w[0].pos);
            remaining.push_back(w);
        }
    }
    if (containsWord(c.tail, "ROWNUM", false))
        ctx.fail(QStringLiteral("ROWNUM is supported in the select list and WHERE only"), c.tail[0].pos);
    if (limit.empty()) return;
    // In ROWNUM <= 5 AND X = 1 OR Y = 2 the split at AND gives ROWNUM <= 5 and X = 1 OR Y = 2.
    // Taking the first out as a limit would also cap the rows that match Y = 2, so this is
    // refused.
    if (!c.where.empty() && remaining.size() != c.where.size() && topLevelOr(joinWith(c.where, wordNode("AND"))))
        ctx.fail(QStringLiteral("ROWNUM combined with OR is not supported"), c.where[0][0].pos);
    c.where = remaining;
    // LIMIT works after grouping and ordering and, in a compound, on the whole result, while
    // ROWNUM counts before. In those cases the limit has to go into an inner query.
    const bool wrap = inCompound || c.grouped || c.ordered || c.distinct || hasAggregate(joinWith(c.items, opNode(",")));
    if (!wrap) {
        c.tail.push_back(Node::raw(QStringLiteral("LIMIT"), 0, 0));
        c.tail.insert(c.tail.end(), limit.begin(), limit.end());
        return;
    }
    if (c.ansi || c.from.size() != 1)
        ctx.fail(QStringLiteral("ROWNUM with ORDER BY, GROUP BY or DISTINCT over several tables is not supported"),
                 c.head[0].pos);
    // Limit the single source first, then order or group what is left.
    const Nodes &item = c.from[0];
    // SELECT NAME FROM EMP WHERE DEPT = 1 AND ROWNUM <= 5 ORDER BY NAME becomes SELECT NAME FROM
    // (SELECT * FROM EMP WHERE DEPT = 1 LIMIT 5 OFFSET 0) EMP ORDER BY NAME. The inner query takes
    // over the table's alias or last name part, so that columns outside can still be qualified
    // with it.
    QString exposed = exposedOf(item);
    Nodes inner{Node::raw(QStringLiteral("SELECT * FROM"), 0, 0)};
    inner.insert(inner.end(), item.begin(), item.end());
    if (!c.where.empty()) {
        inner.push_back(wordNode("WHERE"));
        const Nodes w = joinWith(c.where, wordNode("AND"));
        inner.insert(inner.end(), w.begin(), w.end());
    }
    inner.push_back(Node::raw(QStringLiteral("LIMIT"), 0, 0));
    inner.insert(inner.end(), limit.begin(), limit.end());
    // OFFSET keeps the engine from merging the limit into the outer ordering.
    inner.push_back(Node::raw(QStringLiteral("OFFSET 0"), 0, 0));
    Nodes from{Node::group(inner, item.front().pos, item.back().end)};
    // An alias is one word, also where the table was named with its schema.
    if (!exposed.isEmpty()) from.push_back(Node::name(exposed.section(u'.', -1), 0, 0));
    c.from = {from};
    c.where.clear();
}

// The type a CAST(... AS type) gives its column ("NUMBER", "VARCHAR2", "DATE"), or empty.
QString castType(const Nodes &expr) {
    // Searched from the end, because the type comes after the last AS. In CAST(X AS VARCHAR2(10))
    // the size is a group after the type name, so the result is VARCHAR2.
    if (expr.size() != 2 || !expr[1].isGroup() || !expr[0].isWord("CAST")) return {};
    const Nodes &kids = expr[1].kids;
    for (size_t k = kids.size(); k-- > 1;)
        if (kids[k - 1].isWord("AS") && kids[k].kind == Node::Name) return kids[k].parts.join(u'.');
    return {};
}

bool hasAlias(const Nodes &item) {
    if (item.size() < 2) return false;
    const Node &last = item.back();
    // END closes a CASE and NULL is a value, so neither is an alias. After an operator the last
    // word is an operand: A + B has no alias, A + B C has C.
    if (!isAliasCandidate(last) || last.isWord("END") || last.isWord("NULL")) return false;
    const Node &prev = item[item.size() - 2];
    return prev.kind != Node::Op;
}

// The select item's expression, without its alias.
size_t expressionLength(const Nodes &item) {
    size_t n = item.size();
    if (hasAlias(item)) {
        --n;
        if (n > 0 && item[n - 1].isWord("AS")) --n;
    }
    return n;
}

bool isStar(const Nodes &expr) {
    return expr.size() == 1 && (expr[0].isOp("*") || (expr[0].kind == Node::Name && expr[0].parts.last() == u"*"));
}

bool isCompoundWord(const Node &n) {
    return n.isWord("UNION") || n.isWord("INTERSECT") || n.isWord("EXCEPT") || n.isWord("MINUS");
}

// Which columns of a derived table hold dates: those a branch gives a date
// in. Empty when its columns cannot be told from its text.
std::vector<bool> derivedDateColumns(const Nodes &query, Context &ctx) {
    std::vector<Nodes> branches(1);
    for (size_t i = 0; i < query.size(); ++i) {
        if (!isCompoundWord(query[i])) { branches.back().push_back(query[i]); continue; }
        if (i + 1 < query.size() && query[i + 1].isWord("ALL")) ++i;
        branches.emplace_back();
    }
    std::vector<bool> dates;
    for (const Nodes &branch : branches) {
        // An empty result means the columns are not known, which namesAndDates takes as a reason
        // to stop counting. That happens for a branch that does not start with SELECT, a star
        // inside, or branches of different widths.
        if (branch.empty() || !branch[0].isWord("SELECT")) return {};
        const Core c = parseCore(branch, ctx);
        const Scope scope = scopeOf(c.from);
        if (!dates.empty() && dates.size() != c.items.size()) return {};
        dates.resize(c.items.size(), false);
        for (size_t i = 0; i < c.items.size(); ++i) {
            const Nodes expr(c.items[i].begin(), c.items[i].begin() + long(expressionLength(c.items[i])));
            if (isStar(expr)) return {};
            if (castType(expr) == u"DATE" || isDateExpression(expr, ctx, scope)) dates[i] = true;
        }
    }
    return dates;
}

void namesAndDates(Core &c, Context &ctx, const Scope &scope, bool top) {
    int column = 0;
    // The column number is a position in the result, and only the top query reports it. Once a
    // star cannot be expanded, later positions are unknown: counting stops, what was recorded
    // stays, and headings are still added.
    bool counting = top && ctx.statement;
    for (Nodes &item : c.items) {
        const bool aliased = hasAlias(item);
        Nodes expr = item;
        if (aliased) {
            expr.pop_back();
            if (!expr.empty() && expr.back().isWord("AS")) expr.pop_back();
        }
        if (expr.empty()) continue;
        if (counting) {
            if (isStar(expr)) {
                const QString q = expr[0].kind == Node::Name
                                      ? QStringList(expr[0].parts.mid(0, expr[0].parts.size() - 1)).join(u'.')
                                      : QString();
                // For E.*, CAST(X AS DATE) with E holding ID, HIRED and NAME, where HIRED is a
                // date, positions 1 and 3 are recorded: the star takes 0 to 2. A qualifier limits
                // the star to its own table.
                for (const ScopeTable &t : scope) {
                    if (!q.isEmpty() && t.exposed != q) continue;
                    if (t.derived) {
                        const std::vector<bool> dates = derivedDateColumns(t.derived->kids, ctx);
                        if (dates.empty()) { counting = false; break; }
                        for (const bool date : dates) {
                            if (date) ctx.statement->dateColumns.append(column);
                            ++column;
                        }
                        continue;
                    }
                    const QString table = ctx.catalogName(t.stored);
                    const QStringList cols = ctx.catalog.columnOrder.value(table);
                    if (cols.isEmpty()) { counting = false; break; }
                    const QHash<QString, QString> types = ctx.catalog.columnTypes.value(table);
                    for (const QString &col : cols) {
                        if (types.value(col).toUpper().startsWith(QLatin1String("DATE")))
                            ctx.statement->dateColumns.append(column);
                        ++column;
                    }
                }
            } else {
                const QString cast = castType(expr);
                if (cast == u"DATE" || isDateExpression(expr, ctx, scope)) ctx.statement->dateColumns.append(column);
                else if (!cast.isEmpty()) ctx.statement->castColumns.insert(column, cast);
                ++column;
            }
        }
        // A plain column keeps its own name as heading. Other unaliased items get one made by
        // oracleHeading from the source text, since a database names an expression in its own way.
        // NULL is a Name node but no column, so it gets a heading too.
        const bool plainColumn =
            expr.size() == 1 && ((expr[0].kind == Node::Name && !expr[0].isWord("NULL")) || expr[0].isOp("*"));
        if (!aliased && !plainColumn) {
            QString heading = oracleHeading(ctx.source, expr.front().pos, expr.back().end);
            heading.replace(u'"', QStringLiteral("\"\""));
            item.push_back(wordNode("AS"));
            item.push_back(Node::raw(u'"' + heading + u'"', 0, 0));
        }
    }
}

// Each ON's condition compares as a WHERE's does.
void convertJoinConditions(Nodes &from, Context &ctx, const Scope &scope) {
    auto joinWord = [](const Node &n) {
        return n.isWord("JOIN") || n.isWord("INNER") || n.isWord("LEFT") || n.isWord("RIGHT") || n.isWord("FULL")
               || n.isWord("CROSS") || n.isWord("NATURAL");
    };
    for (size_t i = 0; i < from.size(); ++i) {
        if (!from[i].isWord("ON")) continue;
        size_t end = i + 1;
        while (end < from.size() && !joinWord(from[end])) ++end;
        Nodes condition(from.begin() + long(i) + 1, from.begin() + long(end));
        convertComparisons(condition, ctx, scope);
        // The converted condition can have another length, so i moves by the new one and the
        // search goes on at the node that ended it.
        from.erase(from.begin() + long(i) + 1, from.begin() + long(end));
        from.insert(from.begin() + long(i) + 1, condition.begin(), condition.end());
        i += condition.size();
    }
}

// The order matters. Inner queries come first, so this level sees them finished. Joins come before
// ROWNUM, which must know whether several tables are joined. The scope is taken after both, as
// they and the added names change the FROM, and headings are set before rewriteConcat changes the
// items.
void processCore(Nodes &nodes, Context &ctx, bool top, bool inCompound) {
    processSubqueries(nodes, ctx);
    Core c = parseCore(nodes, ctx);
    rewriteOuterJoins(c, ctx);
    rewriteRownum(c, ctx, top, inCompound);
    if (ctx.dialect.namesDerivedTables() && !c.ansi) {
        int unnamed = 0;
        for (Nodes &item : c.from)
            if (item.size() == 1 && item[0].isSubquery())
                item.push_back(Node::name(QStringLiteral("KAVRA_DERIVADA%1").arg(++unnamed), 0, 0));
    }
    const Scope scope = scopeOf(c.from);
    if (c.ansi) convertJoinConditions(c.from[0], ctx, scope);
    for (Nodes &w : c.where) {
        convertComparisons(w, ctx, scope);
        rewriteConcat(w, ctx, scope);
    }
    namesAndDates(c, ctx, scope, top);
    for (Nodes &item : c.items) rewriteConcat(item, ctx, scope);
    rewriteConcat(c.tail, ctx, scope);
    nodes = rebuild(c);
}

// CAST(NULL AS type) standing where a NULL was written, so its heading stays.
Nodes typedNull(const Node &null, const char *type) {
    Node cast = Node::name(QStringLiteral("CAST"), null.pos, null.pos);
    Nodes kids{Node::name(QStringLiteral("NULL"), null.pos, null.end), wordNode("AS"), wordNode(type)};
    return {cast, Node::group(kids, null.pos, null.end)};
}

// A column of a compound has one type: a NULL branch takes the type the other
// branches give (an engine that types each branch pair by pair would make two
// NULLs text), and a text literal against a date is read as a date.
void unifyCompoundColumns(std::vector<Nodes> &branches, Context &ctx) {
    std::vector<Core> cores;
    std::vector<std::vector<ValueKind>> kinds;
    std::vector<size_t> at;
    size_t width = 0;
    for (size_t b = 0; b < branches.size(); ++b) {
        if (branches[b].size() == 1 && branches[b][0].isSubquery()) continue;
        Core c = parseCore(branches[b], ctx);
        const Scope scope = scopeOf(c.from);
        std::vector<ValueKind> k;
        for (const Nodes &item : c.items)
            k.push_back(valueKind(Nodes(item.begin(), item.begin() + long(expressionLength(item))), ctx, scope));
        width = std::max(width, k.size());
        cores.push_back(std::move(c));
        kinds.push_back(std::move(k));
        at.push_back(b);
    }
    bool changed = false;
    for (size_t col = 0; col < width; ++col) {
        QSet<int> given;
        bool nulls = false, literals = false;
        for (const auto &k : kinds) {
            if (col >= k.size()) continue;
            if (k[col] == ValueKind::Null) nulls = true;
            else if (k[col] == ValueKind::TextLiteral) literals = true;
            else given.insert(int(k[col]));
        }
        // A date in one branch decides the column. Number decides only if no other kind was given:
        // NULL, 1, NULL makes both NULLs CAST(NULL AS NUMBER), while another kind beside the
        // number leaves the column alone.
        ValueKind type = ValueKind::Unknown;
        if (given.contains(int(ValueKind::Date))) type = ValueKind::Date;
        else if (given.size() == 1 && *given.begin() == int(ValueKind::Number)) type = ValueKind::Number;
        if (type == ValueKind::Unknown || !(nulls || (literals && type == ValueKind::Date))) continue;
        for (size_t i = 0; i < cores.size(); ++i) {
            if (col >= kinds[i].size()) continue;
            Nodes &item = cores[i].items[col];
            if (kinds[i][col] == ValueKind::Null) {
                // Only the first node is replaced, so an alias after the NULL stays.
                const Nodes cast = typedNull(item[0], type == ValueKind::Date ? "DATE" : "NUMBER");
                item.erase(item.begin());
                item.insert(item.begin(), cast.begin(), cast.end());
                changed = true;
            } else if (kinds[i][col] == ValueKind::TextLiteral && type == ValueKind::Date) {
                item[0] = wrapCall(ctx.dialect.asDateFunction(), item[0]);
                changed = true;
            }
        }
    }
    if (!changed) return;
    for (size_t i = 0; i < cores.size(); ++i) branches[at[i]] = rebuild(cores[i]);
}

} // namespace

// A group counts as a table only at the start, after JOIN or after a comma; this keeps the
// parentheses of an ON condition out. An unaliased derived table enters with an empty name.
Scope scopeOf(const std::vector<Nodes> &fromItems) {
    Scope scope;
    for (const Nodes &item : fromItems) {
        for (size_t i = 0; i < item.size(); ++i) {
            const Node &n = item[i];
            if (!n.tableRef && !(n.isGroup() && (i == 0 || item[i - 1].isWord("JOIN") || item[i - 1].isOp(",")))) continue;
            size_t a = i + 1;
            if (a < item.size() && item[a].isWord("AS")) ++a;
            const bool aliased = a < item.size() && isAliasCandidate(item[a]);
            const QString stored = n.isGroup() ? QString() : n.nameText();
            scope.push_back({aliased ? item[a].parts[0] : stored, stored, n.isSubquery() ? &n : nullptr});
        }
    }
    return scope;
}

void processSubqueries(Nodes &nodes, Context &ctx) {
    for (Node &n : nodes) {
        // With top false an inner SELECT neither reports its columns as those of the statement nor
        // uses the row counter.
        if (n.isSubquery()) processQuery(n.kids, ctx, false);
        else if (n.kind == Node::Group) processSubqueries(n.kids, ctx);
    }
}

void unwrapTableFunctions(Nodes &nodes) {
    for (size_t i = 0; i < nodes.size(); ++i) {
        Node &n = nodes[i];
        if (n.isGroup()) {
            unwrapTableFunctions(n.kids);
            continue;
        }
        // TABLE is opened only after FROM, JOIN or a comma, and not around a SELECT: FROM
        // TABLE(PKG.F(X)) T becomes FROM PKG.F(X) T.
        const bool fromItem = i > 0 && (nodes[i - 1].isWord("FROM") || nodes[i - 1].isWord("JOIN") || nodes[i - 1].isOp(","));
        if (!fromItem || !n.isWord("TABLE") || i + 1 >= nodes.size() || !nodes[i + 1].isGroup() || nodes[i + 1].isSubquery())
            continue;
        Nodes call = std::move(nodes[i + 1].kids);
        unwrapTableFunctions(call);
        nodes.erase(nodes.begin() + long(i), nodes.begin() + long(i) + 2);
        nodes.insert(nodes.begin() + long(i), call.begin(), call.end());
        i += call.size() - 1;
    }
}

void processQuery(Nodes &nodes, Context &ctx, bool top) {
    if (nodes.empty()) return;
    if (nodes[0].isWord("WITH")) {
        // The queries of WITH are in parentheses, so the first SELECT on this level starts the
        // main one. The named queries are handled as subqueries, and top goes on to the main body
        // only.
        const int sel = findTop(nodes, 1, {"SELECT"});
        if (sel < 0) ctx.fail(QStringLiteral("Expected SELECT after WITH"), nodes[0].pos);
        Nodes head(nodes.begin(), nodes.begin() + sel);
        Nodes body(nodes.begin() + sel, nodes.end());
        processSubqueries(head, ctx);
        processQuery(body, ctx, top);
        nodes = head;
        nodes.insert(nodes.end(), body.begin(), body.end());
        return;
    }
    std::vector<Nodes> branches(1);
    std::vector<Nodes> separators;
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (isCompoundWord(nodes[i])) {
            // Separator b - 1 stands between branch b - 1 and branch b, and keeps its ALL, since
            // UNION and UNION ALL differ on duplicates.
            Nodes sep{nodes[i]};
            if (i + 1 < nodes.size() && nodes[i + 1].isWord("ALL")) sep.push_back(nodes[++i]);
            separators.push_back(sep);
            branches.emplace_back();
        } else {
            branches.back().push_back(nodes[i]);
        }
    }
    if (branches.size() == 1) {
        if (nodes.size() == 1 && nodes[0].isSubquery()) processQuery(nodes[0].kids, ctx, top);
        else processCore(nodes, ctx, top, false);
        return;
    }
    // The ORDER BY after the last branch orders the whole compound.
    Nodes order;
    Nodes &last = branches.back();
    const int orderAt = findTop(last, 0, {"ORDER"});
    if (orderAt >= 0) {
        order.assign(last.begin() + orderAt, last.end());
        last.erase(last.begin() + orderAt, last.end());
    }
    unifyCompoundColumns(branches, ctx);
    Nodes out;
    for (size_t b = 0; b < branches.size(); ++b) {
        Nodes &branch = branches[b];
        // The first branch names the columns of a compound, so it alone reports dates and casts.
        // Counting the others too would record the same positions again.
        if (branch.size() == 1 && branch[0].isSubquery()) processQuery(branch[0].kids, ctx, top && b == 0);
        else processCore(branch, ctx, top && b == 0, true);
        if (b) out.insert(out.end(), separators[b - 1].begin(), separators[b - 1].end());
        out.insert(out.end(), branch.begin(), branch.end());
    }
    out.insert(out.end(), order.begin(), order.end());
    nodes = out;
}

} // namespace kavra::db::oracle
