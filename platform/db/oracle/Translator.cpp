/*
 * Translates Oracle text into a list of statements for a target dialect. translate() tokenizes the
 * text, builds a node tree and cuts it at semicolons, and translateStatement() takes each piece
 * through a fixed order: find its kind, number its parameters, resolve names, rewrite functions,
 * apply the pass for that kind, then emit SQL. The passes edit the node list in place, so an index
 * into it holds only until the next insert or erase. Input that cannot be handled ends in a
 * TranslateError, and nothing is returned for the whole text.
 */
#include "platform/db/oracle/Translator.h"
#include "platform/db/oracle/Rewrite.h"

namespace kavra::db::oracle {

Catalog Catalog::standard() {
    Catalog c;
    for (const char *s : {"KAVRA", "KAVRA_FIN", "KAVRA_FIS", "KAVRA_MAT", "KAVRA_VEN", "KAVRA_GER", "KAVRA_RH",
                          "KAVRA_PCP", "KAVRA_PEC", "KAVRA_ACAD", "KAVRA_COOP", "KAVRA_NFE"})
        c.schemas.insert(QString::fromLatin1(s));
    return c;
}

QString storedName(const QString &schema, const QString &object) {
    // Uses the SQLite naming whatever dialect a translation targets, and folds both parts to upper
    // case first, so lower-case arguments give the same name.
    return sqliteDialect().objectName(schema.toUpper(), object.toUpper());
}

namespace {

// Looks at this level of the tree only. A WHERE inside a parenthesized subquery sits in that
// group's kids and is not found, so the first hit belongs to the statement itself. Returns -1 when
// there is none.
int findWord(const Nodes &nodes, int from, const char *word) {
    for (int i = from; i < int(nodes.size()); ++i)
        if (nodes[i].isWord(word)) return i;
    return -1;
}

// Only a bare parameter or string literal gets an implicit conversion on its way into a column;
// numbers and larger expressions are left as they are.
bool isValueNode(const Node &n) { return n.kind == Node::Param || n.kind == Node::String; }

// What a value written into a column must be converted with, by the column's
// declared type.
QString conversionFor(const QString &stored, const QString &column, const Context &ctx) {
    // A made-up name node and a scope of one table let columnType() look the column up as if it
    // stood in a query. Types are matched by prefix, so NUMBER(10,2) counts as NUMBER. An empty
    // result means that the value needs no conversion, as with VARCHAR2(40).
    const Node col = Node::name(column, 0, 0);
    const QString type = columnType(col, ctx, Scope{{stored, stored}});
    if (type.startsWith(QLatin1String("DATE")) || type.startsWith(QLatin1String("TIMESTAMP")))
        return ctx.dialect.asDateFunction();
    if (type.startsWith(QLatin1String("NUMBER")) || type.startsWith(QLatin1String("INT"))
        || type.startsWith(QLatin1String("FLOAT")) || type.startsWith(QLatin1String("DECIMAL"))
        || type.startsWith(QLatin1String("NUMERIC")))
        return ctx.dialect.asNumberFunction();
    return QString();
}

// Oracle lets UPDATE/DELETE name an alias without AS; SQLite wants AS.
void aliasWithAs(Nodes &nodes, int tableAt) {
    // UPDATE T X SET becomes UPDATE T AS X SET. SET and WHERE are ruled out because they can
    // follow the table directly and would otherwise pass for its alias. The insert shifts what
    // follows, so callers must search for SET and WHERE afterwards.
    const int a = tableAt + 1;
    if (a < int(nodes.size()) && isAliasCandidate(nodes[a]) && !nodes[a].isWord("SET") && !nodes[a].isWord("WHERE"))
        nodes.insert(nodes.begin() + a, wordNode("AS"));
}

// Expects aliasWithAs() to have run, since it recognizes an alias only behind AS. For T AS X the
// scope maps X to T; without an alias the table is exposed under its stored name.
Scope singleTable(const Nodes &nodes, int tableAt) {
    const QString stored = nodes[tableAt].nameText();
    QString exposed = stored;
    if (tableAt + 2 < int(nodes.size()) && nodes[tableAt + 1].isWord("AS")) exposed = nodes[tableAt + 2].parts.value(0);
    return Scope{{exposed, stored}};
}

// Takes everything after WHERE as the condition, rewrites it in a separate list and puts it back,
// because the rewrites may change the number of nodes. A negative index means no condition, and
// nothing is done.
void processWhere(Nodes &nodes, int whereAt, Context &ctx, const Scope &scope) {
    if (whereAt < 0) return;
    Nodes where(nodes.begin() + whereAt + 1, nodes.end());
    if (hasOuterMark(where)) ctx.fail(QStringLiteral("Outer join (+) is supported in queries only"), nodes[whereAt].pos);
    convertComparisons(where, ctx, scope);
    rewriteConcat(where, ctx, scope);
    nodes.erase(nodes.begin() + whereAt + 1, nodes.end());
    nodes.insert(nodes.end(), where.begin(), where.end());
}

// Handles UPDATE, DELETE and INSERT after names and functions are resolved. Besides rewriting
// expressions, it wraps plain values in the conversion their target column needs, which Oracle
// would apply implicitly.
void processDml(Nodes &nodes, Context &ctx) {
    // A copy: the branches insert into nodes before they refuse.
    const Node first = nodes[0];
    if (first.isWord("UPDATE")) {
        if (nodes.size() < 2 || !nodes[1].tableRef) ctx.fail(QStringLiteral("Expected a table after UPDATE"), first.pos);
        processSubqueries(nodes, ctx);
        aliasWithAs(nodes, 1);
        const Scope scope = singleTable(nodes, 1);
        const int setAt = findWord(nodes, 2, "SET");
        if (setAt < 0) ctx.fail(QStringLiteral("Expected SET"), first.pos);
        // Searched from SET onward, after the alias step, so the index is current. Without a WHERE
        // the assignments run to the end of the statement.
        int whereAt = findWord(nodes, setAt, "WHERE");
        const int setEnd = whereAt < 0 ? int(nodes.size()) : whereAt;
        std::vector<Nodes> sets = splitOnOp(Nodes(nodes.begin() + setAt + 1, nodes.begin() + setEnd), ",");
        for (Nodes &a : sets) {
            // An assignment to a column list, such as (A, B) = (SELECT ...), starts with a group
            // rather than a name and is passed through without the steps below.
            if (a.empty() || a[0].kind != Node::Name) continue;
            // Oracle accepts SET t.col = ...; the target is the column.
            if (a[0].parts.size() > 1) a[0].parts = QStringList{a[0].parts.last()};
            // Exactly three nodes means column, "=" and one plain value. With a DATE column D, D =
            // :X gets its value wrapped in the dialect's date function, while D = :X + 1 has five
            // nodes and is not wrapped.
            if (a.size() == 3 && a[1].isOp("=") && isValueNode(a[2])) {
                const QString fn = conversionFor(scope[0].stored, a[0].parts[0], ctx);
                if (!fn.isEmpty()) a[2] = wrapCall(fn, a[2]);
            }
            rewriteConcat(a, ctx, scope);
        }
        // The tail is saved before the assignments are replaced. Wrapping and joining can change
        // their node count, so the old WHERE index is void and is set again from where the tail
        // lands.
        Nodes rest(nodes.begin() + setEnd, nodes.end());
        nodes.erase(nodes.begin() + setAt + 1, nodes.end());
        const Nodes joined = joinWith(sets, opNode(","));
        nodes.insert(nodes.end(), joined.begin(), joined.end());
        whereAt = rest.empty() ? -1 : int(nodes.size());
        nodes.insert(nodes.end(), rest.begin(), rest.end());
        processWhere(nodes, whereAt, ctx, scope);
    } else if (first.isWord("DELETE")) {
        processSubqueries(nodes, ctx);
        if (nodes.size() < 2) ctx.fail(QStringLiteral("Expected a table after DELETE"), first.pos);
        // Oracle allows DELETE T without FROM. Adding the word puts the table at index 2 in both
        // forms, which the steps below rely on.
        if (!nodes[1].isWord("FROM")) nodes.insert(nodes.begin() + 1, wordNode("FROM"));
        if (nodes.size() < 3 || !nodes[2].tableRef) ctx.fail(QStringLiteral("Expected a table after DELETE"), first.pos);
        aliasWithAs(nodes, 2);
        processWhere(nodes, findWord(nodes, 3, "WHERE"), ctx, singleTable(nodes, 2));
    } else {   // INSERT
        if (nodes.size() < 3 || !nodes[1].isWord("INTO") || !nodes[2].tableRef)
            ctx.fail(QStringLiteral("Expected INSERT INTO table"), first.pos);
        const QString stored = nodes[2].nameText();
        int at = 3;
        QStringList columns;
        // A group here is the column list unless it is a subquery, which is the source of the rows
        // instead.
        if (at < int(nodes.size()) && nodes[at].isGroup() && !nodes[at].isSubquery()) {
            for (const Nodes &c : splitOnOp(nodes[at].kids, ","))
                if (!c.empty() && c[0].kind == Node::Name) columns.append(c[0].parts.last());
            ++at;
        } else {
            // With no list, values pair with the columns in declared order. If the catalog does
            // not know that order, the list is empty and no value is converted.
            columns = ctx.catalog.columnOrder.value(ctx.catalogName(stored));
        }
        Nodes rest(nodes.begin() + at, nodes.end());
        nodes.erase(nodes.begin() + at, nodes.end());
        if (!rest.empty() && rest[0].isWord("VALUES") && rest.size() >= 2 && rest[1].isGroup()) {
            processSubqueries(rest, ctx);
            std::vector<Nodes> values = splitOnOp(rest[1].kids, ",");
            const Scope scope{{stored, stored}};
            // Values and columns pair by position: for (A, B) and VALUES (:X, '5'), index 1
            // matches '5' with B and wraps it if B is a NUMBER. Values beyond the known columns
            // get no conversion.
            for (size_t i = 0; i < values.size(); ++i) {
                Nodes &v = values[i];
                if (v.size() == 1 && isValueNode(v[0]) && int(i) < columns.size()) {
                    const QString fn = conversionFor(stored, columns[int(i)], ctx);
                    if (!fn.isEmpty()) v[0] = wrapCall(fn, v[0]);
                }
                rewriteConcat(v, ctx, scope);
            }
            rest[1].kids = joinWith(values, opNode(","));
        } else {
            // INSERT with a query as its source: the rows go through the query pass, without the
            // conversions by column type made for VALUES.
            processQuery(rest, ctx, false);
        }
        nodes.insert(nodes.end(), rest.begin(), rest.end());
    }
}

// DEFAULT of a column: SQLite wants anything but a literal in parentheses.
void wrapDefaults(Nodes &defs) {
    for (size_t i = 0; i + 1 < defs.size(); ++i) {
        if (!defs[i].isWord("DEFAULT")) continue;
        // The expression runs up to the next comma or the first word that starts a column
        // constraint. In DEFAULT SYSDATE NOT NULL it ends before NOT, so only the date expression
        // goes into parentheses.
        size_t e = i + 1;
        while (e < defs.size() && !defs[e].isOp(",") && !defs[e].isWord("NOT") && !defs[e].isWord("NULL")
               && !defs[e].isWord("PRIMARY") && !defs[e].isWord("UNIQUE") && !defs[e].isWord("CHECK")
               && !defs[e].isWord("REFERENCES") && !defs[e].isWord("CONSTRAINT"))
            ++e;
        // One literal or an existing group stays as it is. DEFAULT -1 does not count as one, since
        // the minus is a node of its own, so it becomes DEFAULT (-1).
        if (e == i + 2 && (defs[i + 1].kind == Node::String || defs[i + 1].kind == Node::Number
                           || defs[i + 1].isGroup()))
            continue;
        // Nothing was collected, as in DEFAULT NULL, where NULL itself is one of the stop words.
        if (e == i + 1) continue;
        Nodes expr(defs.begin() + long(i) + 1, defs.begin() + long(e));
        const int pos = expr.front().pos, end = expr.back().end;
        defs.erase(defs.begin() + long(i) + 1, defs.begin() + long(e));
        defs.insert(defs.begin() + long(i) + 1, Node::group(expr, pos, end));
    }
}

// Column types of a CREATE TABLE as the target names them.
void columnTypes(Nodes &defs, const Dialect &dialect) {
    std::vector<Nodes> columns = splitOnOp(defs, ",");
    for (Nodes &c : columns) {
        if (c.size() < 2 || c[0].kind != Node::Name || c[1].kind != Node::Name || c[1].parts.size() != 1) continue;
        // Table constraints sit in the same comma list as the columns. Without this test
        // CONSTRAINT PK_T would read as a column named CONSTRAINT of type PK_T.
        if (c[0].isWord("CONSTRAINT") || c[0].isWord("PRIMARY") || c[0].isWord("FOREIGN") || c[0].isWord("UNIQUE")
            || c[0].isWord("CHECK"))
            continue;
        const bool sized = c.size() > 2 && c[2].isGroup();
        QString args;
        // The size goes to the dialect without blanks, so NUMBER(10, 2) is asked for as NUMBER
        // with "10,2".
        if (sized) args = emitSql(c[2].kids, {}, dialect).remove(u' ');
        const QString type = dialect.columnType(c[1].parts[0], args);
        // An empty answer keeps the type as written, size included. Otherwise the dialect's text
        // replaces both, so the size group has to go.
        if (type.isEmpty()) continue;
        if (sized) c.erase(c.begin() + 2);
        c[1] = Node::raw(type, c[1].pos, c[1].end);
    }
    defs = joinWith(columns, opNode(","));
}

// Strips the CREATE modifiers first, so that the object keyword stands at index 1 and the name at
// index 2, and then treats each kind of object. Statements that must run ahead of this one are
// added to before.
void processDdl(Nodes &nodes, Context &ctx, QList<Statement> &before) {
    if (nodes[0].isWord("CREATE")) {
        bool orReplace = false;
        if (nodes.size() > 2 && nodes[1].isWord("OR") && nodes[2].isWord("REPLACE")) {
            orReplace = true;
            nodes.erase(nodes.begin() + 1, nodes.begin() + 3);
        }
        // A global temporary table's rows belong to the session that wrote
        // them: here, a table of the connection's own.
        bool temporary = false;
        if (nodes.size() > 2 && nodes[1].isWord("GLOBAL") && nodes[2].isWord("TEMPORARY")) {
            nodes.erase(nodes.begin() + 1, nodes.begin() + 3);
            temporary = true;
        }
        if (nodes.size() > 1 && (nodes[1].isWord("FORCE") || nodes[1].isWord("NOFORCE")))
            nodes.erase(nodes.begin() + 1);
        // UNIQUE moves INDEX and the index name one place to the right.
        const int indexAt = nodes.size() > 2 && nodes[1].isWord("UNIQUE") ? 2 : 1;
        if (int(nodes.size()) > indexAt + 1 && nodes[indexAt].isWord("INDEX") && nodes[indexAt + 1].tableRef)
            nodes[indexAt + 1].parts = QStringList{ctx.dialect.indexName(nodes[indexAt + 1].nameText())};
        if (nodes.size() > 2 && nodes[1].isWord("TABLE")) {
            // ON COMMIT ... ROWS only concerns temporary tables on a server.
            const int onAt = findWord(nodes, 3, "ON");
            if (onAt > 0 && onAt + 1 < int(nodes.size()) && nodes[onAt + 1].isWord("COMMIT")
                && !(temporary && ctx.dialect.keepsOnCommit()))
                nodes.erase(nodes.begin() + onAt, nodes.end());
            const int organizationAt = findWord(nodes, 3, "ORGANIZATION");
            if (organizationAt > 0 && organizationAt + 1 < int(nodes.size()) && nodes[organizationAt + 1].isWord("INDEX")) {
                // Both words of ORGANIZATION INDEX go, and the dialect's own clause, if it has
                // one, takes their place: SQLite gets WITHOUT ROWID after the column list.
                nodes.erase(nodes.begin() + organizationAt, nodes.begin() + organizationAt + 2);
                const int at = nodes[organizationAt - 1].end;
                if (const QString rest = ctx.dialect.indexOrganizedTable(); !rest.isEmpty())
                    nodes.insert(nodes.begin() + organizationAt, Node::raw(rest, at, at));
            }
            if (nodes.size() > 3 && nodes[3].isGroup()) {
                // Defaults are wrapped before the types are replaced; both work on the kids of the
                // column group, which stays at index 3.
                wrapDefaults(nodes[3].kids);
                columnTypes(nodes[3].kids, ctx.dialect);
            }
            const int asAt = findWord(nodes, 3, "AS");
            if (asAt > 0) {
                // CREATE TABLE ... AS: the query is rewritten as a list of its own and then put
                // back behind AS.
                Nodes query(nodes.begin() + asAt + 1, nodes.end());
                processQuery(query, ctx, false);
                nodes.erase(nodes.begin() + asAt + 1, nodes.end());
                nodes.insert(nodes.end(), query.begin(), query.end());
            }
            if (temporary) {
                // Renamed while the table is still at index 2. Inserting TEMP shifts every later
                // node by one, so it comes last.
                nodes[2].parts = QStringList{ctx.dialect.sessionTableName(nodes[2].nameText())};
                nodes.insert(nodes.begin() + 1, wordNode("TEMP"));
            }
        } else if (nodes.size() > 2 && nodes[1].isWord("VIEW")) {
            const int asAt = findWord(nodes, 3, "AS");
            if (asAt < 0) ctx.fail(QStringLiteral("Expected AS in CREATE VIEW"), nodes[0].pos);
            Nodes query(nodes.begin() + asAt + 1, nodes.end());
            processQuery(query, ctx, false);
            nodes.erase(nodes.begin() + asAt + 1, nodes.end());
            nodes.insert(nodes.end(), query.begin(), query.end());
            // SQLite has no CREATE OR REPLACE VIEW. The old view is dropped by a separate
            // statement that runs first, and IF EXISTS keeps that from failing when there is no
            // such view.
            if (orReplace) {
                Statement drop;
                drop.kind = StatementKind::Ddl;
                drop.sql = QStringLiteral("DROP VIEW IF EXISTS ") + nodes[2].nameText();
                before.append(drop);
            }
        }
    } else if (nodes[0].isWord("ALTER") && nodes.size() > 4 && nodes[1].isWord("TABLE") && nodes[3].isWord("ADD")) {
        // Oracle takes ADD (A NUMBER, B DATE) as well as ADD A NUMBER. In the first form the
        // definitions are the group's kids, in the second they are the rest of the statement.
        if (nodes[4].isGroup()) {
            columnTypes(nodes[4].kids, ctx.dialect);
        } else {
            Nodes column(nodes.begin() + 4, nodes.end());
            columnTypes(column, ctx.dialect);
            nodes.erase(nodes.begin() + 4, nodes.end());
            nodes.insert(nodes.end(), column.begin(), column.end());
        }
    } else if (nodes[0].isWord("DROP") && nodes.size() > 2 && nodes[1].isWord("TABLE")) {
        // CASCADE CONSTRAINTS / PURGE have no meaning here.
        nodes.erase(nodes.begin() + 3, nodes.end());
    }
}

// The tokenizer splits off a minus sign, so INCREMENT BY -1 arrives as two nodes. When the text
// ends too early, the error points just past the last node.
qint64 signedNumber(const Nodes &nodes, int at, Context &ctx) {
    bool negative = false;
    if (at < int(nodes.size()) && nodes[at].isOp("-")) { negative = true; ++at; }
    if (at >= int(nodes.size()) || nodes[at].kind != Node::Number)
        ctx.fail(QStringLiteral("Expected a number"), at < int(nodes.size()) ? nodes[at].pos : nodes.back().end);
    const qint64 v = nodes[at].text.toLongLong();
    return negative ? -v : v;
}

Statement sequenceStatement(const Nodes &nodes, Context &ctx, bool create) {
    Statement st;
    st.kind = StatementKind::Ddl;
    if (nodes.size() < 3 || nodes[2].kind != Node::Name) ctx.fail(QStringLiteral("Expected a sequence name"), nodes[0].pos);
    // Only the last part of the name counts, so a schema prefix has no effect on which sequence is
    // meant.
    const QString name = nodes[2].parts.last();
    if (!create) {
        st.sql = ctx.dialect.dropSequence(name);
        return st;
    }
    // Start and step are both 1 unless given. The clauses may come in either order, and other
    // options, such as CACHE, are passed over.
    qint64 start = 1, increment = 1;
    for (int i = 3; i < int(nodes.size()); ++i) {
        if (nodes[i].isWord("START") && i + 1 < int(nodes.size()) && nodes[i + 1].isWord("WITH"))
            start = signedNumber(nodes, i + 2, ctx);
        else if (nodes[i].isWord("INCREMENT") && i + 1 < int(nodes.size()) && nodes[i + 1].isWord("BY"))
            increment = signedNumber(nodes, i + 2, ctx);
    }
    st.sql = ctx.dialect.createSequence(name, start, increment);
    return st;
}

// Takes the nodes by value because it rewrites them. COMMIT, ROLLBACK, SET ROLE and sequence
// statements are finished early; the rest go through all passes. The result is appended to out, so
// the order of the source text is kept.
void translateStatement(Nodes nodes, bool inBlock, const QString &sql, const Catalog &catalog,
                        const Dialect &dialect, QList<Statement> &out) {
    Statement st;
    Context ctx{sql, catalog, dialect, &st, {}, {}, {}, {}};
    const Node &first = nodes[0];
    if (first.isWord("COMMIT")) {
        st.kind = StatementKind::Commit;
        out.append(st);
        return;
    }
    if (first.isWord("ROLLBACK")) {
        if (findWord(nodes, 1, "TO") >= 0) ctx.fail(QStringLiteral("ROLLBACK TO SAVEPOINT is not supported"), first.pos);
        st.kind = StatementKind::Rollback;
        out.append(st);
        return;
    }
    if (first.isWord("SET")) {
        if (nodes.size() < 3 || !nodes[1].isWord("ROLE") || nodes[2].kind != Node::Name)
            ctx.fail(QStringLiteral("Only SET ROLE is supported among SET statements"), first.pos);
        // The password (IDENTIFIED BY ...) is dropped here and kept nowhere.
        st.kind = StatementKind::SetRole;
        st.role = nodes[2].nameText();
        out.append(st);
        return;
    }
    if ((first.isWord("CREATE") || first.isWord("DROP")) && nodes.size() > 1 && nodes[1].isWord("SEQUENCE")) {
        out.append(sequenceStatement(nodes, ctx, first.isWord("CREATE")));
        return;
    }
    if (first.isWord("TRUNCATE")) {
        if (nodes.size() < 3 || !nodes[1].isWord("TABLE")) ctx.fail(QStringLiteral("Expected TRUNCATE TABLE"), first.pos);
        // TRUNCATE TABLE T becomes DELETE FROM T and goes on as ordinary DML. The words are
        // inserted at the front in reverse order.
        nodes.erase(nodes.begin(), nodes.begin() + 2);
        nodes.insert(nodes.begin(), wordNode("FROM"));
        nodes.insert(nodes.begin(), wordNode("DELETE"));
    }
    // Bound again because the edits above may have moved the nodes, after which first must no
    // longer be used.
    const Node &head = nodes[0];
    if (head.isWord("SELECT") || head.isWord("WITH") || head.isSubquery()) st.kind = StatementKind::Query;
    else if (head.isWord("INSERT") || head.isWord("UPDATE") || head.isWord("DELETE")) st.kind = StatementKind::Dml;
    else if (head.isWord("CREATE") || head.isWord("DROP") || head.isWord("ALTER")) st.kind = StatementKind::Ddl;
    else if (inBlock && head.kind == Node::Name && (nodes.size() == 1 || (nodes.size() == 2 && nodes[1].isGroup())))
        st.kind = StatementKind::Call;
    else
        ctx.fail(QStringLiteral("Unsupported statement %1").arg(head.kind == Node::Name ? head.nameText() : head.text),
                 head.pos);

    QStringList names;
    collectParams(nodes, names);
    QHash<QString, int> params;
    // Parameter numbers start at 1, one more than the index: with names A and B, A is number 1 and
    // B is number 2.
    for (int i = 0; i < names.size(); ++i) params.insert(names[i], i + 1);
    st.params = names;

    // Collects helper statements, such as the drop of a replaced view, which are put out ahead of
    // the main one.
    QList<Statement> before;
    if (st.kind != StatementKind::Call) markTables(nodes, ctx);
    resolveNames(nodes, ctx, st.kind == StatementKind::Call);
    rewriteFunctions(nodes, ctx);
    switch (st.kind) {
    case StatementKind::Query:
        processQuery(nodes, ctx, true);
        unwrapTableFunctions(nodes);
        break;
    case StatementKind::Dml: processDml(nodes, ctx); break;
    case StatementKind::Ddl: processDdl(nodes, ctx, before); break;
    case StatementKind::Call:
        processSubqueries(nodes, ctx);
        rewriteConcat(nodes, ctx, Scope{});
        // A procedure call runs as a query: P(1) becomes SELECT P(1), so the procedure must exist
        // as a function in the target.
        nodes.insert(nodes.begin(), Node::raw(QStringLiteral("SELECT"), 0, 0));
        break;
    default: break;
    }
    // A dialect that binds each use separately gets the parameter list to fill while the SQL is
    // written; for others the list stays as collected above.
    st.sql = emitSql(nodes, params, dialect, dialect.bindsEachUse() ? &st.params : nullptr);
    out.append(before);
    out.append(st);
}

// Tested only on the first node of a piece, so IF or LOOP as a statement is refused while a CASE
// inside a SELECT is let through.
bool unsupportedInBlock(const Node &n) {
    for (const char *w : {"IF", "LOOP", "WHILE", "FOR", "BEGIN", "DECLARE", "EXCEPTION", "RAISE", "RETURN", "EXIT",
                          "GOTO", "CASE", "OPEN", "FETCH", "CLOSE", "EXECUTE", "ELSIF", "ELSE"})
        if (n.isWord(w)) return true;
    return false;
}

} // namespace

Translation translate(const QString &oracleSql, const Catalog &catalog) {
    return translate(oracleSql, catalog, sqliteDialect());
}

// A text that opens with BEGIN is read as a block up to its END; any other text is a plain list of
// statements. Both forms cut at top-level semicolons and hand each piece to translateStatement().
// Empty text gives a result without statements.
Translation translate(const QString &oracleSql, const Catalog &catalog, const Dialect &dialect) {
    const std::vector<Token> tokens = tokenize(oracleSql);
    auto fail = [&](const QString &what, int pos) {
        throw TranslateError(QStringLiteral("%1 at %2").arg(what, describePosition(oracleSql, pos)));
    };
    const Nodes nodes = buildTree(tokens, oracleSql);
    Translation tr;
    if (nodes.empty()) return tr;
    if (nodes[0].isWord("DECLARE"))
        fail(QStringLiteral("PL/SQL blocks with DECLARE (variables) are not supported yet"), nodes[0].pos);
    if (nodes[0].isWord("BEGIN")) {
        tr.block = true;
        Nodes piece;
        size_t i = 1;
        bool ended = false;
        for (; i < nodes.size(); ++i) {
            const Node &n = nodes[i];
            // END closes the block only where a new statement could start. Within a piece it
            // belongs to that statement, as in CASE ... END.
            if (piece.empty() && n.isWord("END")) { ended = true; ++i; break; }
            if (n.isOp(":=")) fail(QStringLiteral("PL/SQL assignments (variables) are not supported yet"), n.pos);
            if (piece.empty() && unsupportedInBlock(n))
                fail(QStringLiteral("PL/SQL %1 in blocks is not supported yet").arg(n.nameText()), n.pos);
            if (n.isOp(";")) {
                // Empty statements and PL/SQL's NULL; do nothing, so they produce no output.
                if (!piece.empty() && !(piece.size() == 1 && piece[0].isWord("NULL")))
                    translateStatement(piece, true, oracleSql, catalog, dialect, tr.statements);
                piece.clear();
                continue;
            }
            piece.push_back(n);
        }
        if (!ended) fail(QStringLiteral("BEGIN without END"), nodes[0].pos);
        if (!piece.empty()) fail(QStringLiteral("Missing ';' before END"), piece.back().end);
        // After END a name may repeat the block's label; beyond that, only semicolons and slashes
        // are accepted.
        if (i < nodes.size() && nodes[i].kind == Node::Name) ++i;   // END label
        for (; i < nodes.size(); ++i)
            if (!nodes[i].isOp(";") && !nodes[i].isOp("/")) fail(QStringLiteral("Text after END"), nodes[i].pos);
        return tr;
    }
    Nodes piece;
    for (const Node &n : nodes) {
        // A slash at the start of a piece is the SQL*Plus run mark and is dropped. Later in a
        // piece it is a division and stays.
        if (n.isOp(";")) {
            if (!piece.empty()) translateStatement(piece, false, oracleSql, catalog, dialect, tr.statements);
            piece.clear();
        } else if (!(piece.empty() && n.isOp("/"))) {
            piece.push_back(n);
        }
    }
    // The last statement needs no closing semicolon.
    if (!piece.empty()) translateStatement(piece, false, oracleSql, catalog, dialect, tr.statements);
    return tr;
}

} // namespace kavra::db::oracle
