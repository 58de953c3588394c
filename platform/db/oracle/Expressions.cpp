/*
 * Rewrites Oracle expressions in place on the parsed nodes, asking the dialect how the target
 * writes each construct. rewriteFunctions replaces NVL, NVL2, DECODE, MINUS and the empty string;
 * rewriteConcat turns chains of || into one call and looks for the COALESCE that the first step
 * makes of NVL; convertComparisons wraps values that meet number or date operands. The last two
 * judge types by columnType and isDateExpression, which look columns up in the catalog through the
 * tables in scope. An unknown type comes back empty, and then no number or date conversion is
 * added.
 */
#include "platform/db/oracle/Rewrite.h"

namespace kavra::db::oracle {
namespace {

// Tells words of the grammar from names that can be operands. A quoted name keeps its quotes in
// parts, so it does not match. NULL is left out on purpose of reading it as an operand, and CASE
// is handled by parseOperand before it asks here.
bool isKeyword(const Node &n) {
    static const QSet<QString> words = {
        QStringLiteral("SELECT"), QStringLiteral("FROM"), QStringLiteral("WHERE"), QStringLiteral("AND"),
        QStringLiteral("OR"), QStringLiteral("NOT"), QStringLiteral("IS"), QStringLiteral("IN"),
        QStringLiteral("LIKE"), QStringLiteral("BETWEEN"), QStringLiteral("AS"), QStringLiteral("DISTINCT"),
        QStringLiteral("WHEN"), QStringLiteral("THEN"), QStringLiteral("ELSE"), QStringLiteral("END"),
        QStringLiteral("ON"), QStringLiteral("BY"), QStringLiteral("ORDER"), QStringLiteral("GROUP"),
        QStringLiteral("HAVING"), QStringLiteral("SET"), QStringLiteral("VALUES"), QStringLiteral("ALL"),
        QStringLiteral("UNION"), QStringLiteral("EXCEPT"), QStringLiteral("INTERSECT"), QStringLiteral("ESCAPE"),
        QStringLiteral("ASC"), QStringLiteral("DESC"), QStringLiteral("EXISTS"), QStringLiteral("USING"),
        QStringLiteral("INTO"), QStringLiteral("UNIQUE"), QStringLiteral("PRIOR")};
    return n.kind == Node::Name && n.parts.size() == 1 && words.contains(n.parts[0]);
}

// || counts as arithmetic here, so a value beside it is seen as part of a longer expression and is
// not converted alone.
bool isArithmetic(const Node &n) {
    return n.kind == Node::Op && (n.text == u"+" || n.text == u"-" || n.text == u"*" || n.text == u"/"
                                  || n.text == u"||");
}

bool isComparison(const Node &n) {
    return n.kind == Node::Op && (n.text == u"=" || n.text == u"<>" || n.text == u"<" || n.text == u">"
                                  || n.text == u"<=" || n.text == u">=");
}

// The name of a possible built-in. A name in several parts, such as PKG.NVL, gives an empty string
// and is not taken for the built-in. A plain column passes too, so callers check that a group
// follows.
QString functionWord(const Node &n) {
    if (n.kind == Node::Name && n.parts.size() == 1) return n.parts[0];
    return QString();
}

Node wrapGroup(Nodes kids, int pos, int end) { return Node::group(std::move(kids), pos, end); }

// The brackets keep an argument whole wherever it is placed: A + 1 put before IS becomes (A + 1)
// IS. An empty argument has no node to take a position from and gets 0.
Node argGroup(const Nodes &arg) {
    const int pos = arg.empty() ? 0 : arg.front().pos;
    const int end = arg.empty() ? 0 : arg.back().end;
    return wrapGroup(arg, pos, end);
}

// Operand of ||: a primary (optionally signed) followed by * / and more primaries.
int parseOperand(const Nodes &nodes, int i) {
    // The result is the index just past the operand, or -1 when none starts at i. For A * 2 || B
    // read from 0 it is 3, the place of the ||, because * and / bind tighter than ||.
    const int n = int(nodes.size());
    auto primary = [&](int j) -> int {
        if (j < n && (nodes[j].isOp("-") || nodes[j].isOp("+"))) ++j;
        if (j >= n) return -1;
        const Node &p = nodes[j];
        if (p.isWord("CASE")) {
            // Counts nested CASE words, so the operand ends at the END of the outer one; without a
            // matching END there is no operand.
            int depth = 0;
            for (; j < n; ++j) {
                if (nodes[j].isWord("CASE")) ++depth;
                else if (nodes[j].isWord("END") && --depth == 0) return j + 1;
            }
            return -1;
        }
        if ((p.kind == Node::Name && !isKeyword(p)) || p.kind == Node::Raw) {
            ++j;
            while (j < n && nodes[j].isGroup() && !nodes[j].isOuterMark()) ++j;
            // An analytic call takes its OVER (...) along, otherwise the operand would end in the
            // middle of it.
            if (j + 1 < n && nodes[j].isWord("OVER") && nodes[j + 1].isGroup()) j += 2;
            return j;
        }
        if (p.kind == Node::String || p.kind == Node::Number || p.kind == Node::Param || p.kind == Node::Group)
            return j + 1;
        return -1;
    };
    int j = primary(i);
    while (j > 0 && j + 1 < n && (nodes[j].isOp("*") || nodes[j].isOp("/"))) {
        const int k = primary(j + 1);
        // What follows the * or / is no primary, so the operand ends before that operator.
        if (k < 0) break;
        j = k;
    }
    return j;
}

// Compares beginnings, so NUMBER(10,2) matches as NUMBER does. The text must be upper case, as
// columnType returns it; an empty type matches none of these three tests.
bool isNumericType(const QString &t) {
    return t.startsWith(QLatin1String("NUMBER")) || t.startsWith(QLatin1String("INTEGER"))
           || t.startsWith(QLatin1String("FLOAT")) || t.startsWith(QLatin1String("DECIMAL"))
           || t.startsWith(QLatin1String("NUMERIC")) || t.startsWith(QLatin1String("INT"))
           || t.startsWith(QLatin1String("SMALLINT")) || t.startsWith(QLatin1String("REAL"))
           || t.startsWith(QLatin1String("DOUBLE"));
}

bool isTextType(const QString &t) {
    return t.startsWith(QLatin1String("VARCHAR")) || t.startsWith(QLatin1String("NVARCHAR"))
           || t.startsWith(QLatin1String("CHAR")) || t.startsWith(QLatin1String("NCHAR"));
}

bool isDateType(const QString &t) { return t.startsWith(QLatin1String("DATE")) || t.startsWith(QLatin1String("TIMESTAMP")); }

// The values whose type the other side of a comparison decides: a parameter or a text literal. A
// number literal needs no conversion.
bool isValueNode(const Node &n) { return n.kind == Node::Param || n.kind == Node::String; }

} // namespace

// Builds function(arg) as one group node, so a caller can put it in the place of a single node
// without shifting the others.
Node wrapCall(const QString &function, Node arg) {
    // Read before arg is moved from.
    const int pos = arg.pos, end = arg.end;
    Nodes inner;
    inner.push_back(Node::raw(function, pos, pos));
    inner.push_back(wrapGroup(Nodes{std::move(arg)}, pos, end));
    return wrapGroup(std::move(inner), pos, end);
}

// Goes into every group, subqueries included, since nothing here depends on the tables in scope. A
// call is two neighbouring nodes, the name and the group of its arguments.
void rewriteFunctions(Nodes &nodes, Context &ctx) {
    for (size_t i = 0; i < nodes.size(); ++i) {
        Node &n = nodes[i];
        if (n.kind == Node::Group) {
            rewriteFunctions(n.kids, ctx);
            continue;
        }
        // Oracle takes an empty string for NULL, while the target engines tell the two apart.
        if (n.kind == Node::String && n.text == u"''") {
            n = Node::raw(QStringLiteral("NULL"), n.pos, n.end);
            continue;
        }
        if (n.isWord("MINUS")) {
            n.parts = QStringList{ctx.dialect.minusOperator()};
            continue;
        }
        const QString fn = functionWord(n);
        if (fn.isEmpty() || i + 1 >= nodes.size() || !nodes[i + 1].isGroup()) continue;
        if (fn == u"NVL") {
            // Only the name changes. The arguments are the next node, which the loop enters on its
            // next turn.
            n.parts[0] = QStringLiteral("COALESCE");
        } else if (fn == u"NVL2" || fn == u"DECODE") {
            // DECODE matches NULL with NULL, hence IS.
            Node &args = nodes[i + 1];
            // Done now because the loop does not enter the group that replaces the call; a DECODE
            // nested in this one would otherwise stay as it is.
            rewriteFunctions(args.kids, ctx);
            const std::vector<Nodes> list = splitOnOp(args.kids, ",");
            Nodes out;
            const Node at = n;
            auto raw = [&](const char *t) { out.push_back(Node::raw(QString::fromLatin1(t), at.pos, at.pos)); };
            if (fn == u"NVL2") {
                if (list.size() != 3) ctx.fail(QStringLiteral("NVL2 takes three arguments"), at.pos);
                raw("CASE WHEN");
                out.push_back(argGroup(list[0]));
                raw("IS NOT NULL THEN");
                out.push_back(argGroup(list[1]));
                raw("ELSE");
                out.push_back(argGroup(list[2]));
                raw("END");
            } else {
                if (list.size() < 3) ctx.fail(QStringLiteral("DECODE takes at least three arguments"), at.pos);
                raw("CASE");
                size_t k = 1;
                // Takes search and result in pairs. DECODE(A, 1, 'X', 'Y') has four arguments: k =
                // 1 gives WHEN (A) IS (1) THEN ('X') where the dialect's operator is IS, then k =
                // 3 has no partner and becomes the ELSE. With five arguments k ends at 5 and there
                // is no ELSE, so no match gives NULL.
                for (; k + 1 < list.size(); k += 2) {
                    raw("WHEN");
                    out.push_back(argGroup(list[0]));
                    out.push_back(Node::raw(ctx.dialect.nullSafeEqual(), at.pos, at.pos));
                    out.push_back(argGroup(list[k]));
                    raw("THEN");
                    out.push_back(argGroup(list[k + 1]));
                }
                if (k < list.size()) {
                    raw("ELSE");
                    out.push_back(argGroup(list[k]));
                }
                raw("END");
            }
            // args refers into nodes, so its end is read before the erase below removes it.
            Node wrapped = wrapGroup(std::move(out), at.pos, args.end);
            nodes.erase(nodes.begin() + long(i) + 1);
            nodes[i] = std::move(wrapped);
        }
    }
}

// Inner groups come first, so an operand in brackets is already rewritten when the outer chain
// copies it. Subqueries are skipped because their columns belong to another scope.
void rewriteConcat(Nodes &nodes, Context &ctx, const Scope &scope) {
    for (Node &n : nodes)
        if (n.kind == Node::Group && !n.isSubquery()) rewriteConcat(n.kids, ctx, scope);
    // TO_CHAR(date) without a mask formats by the session's date format.
    for (size_t i = 0; i + 1 < nodes.size(); ++i) {
        // A call with a mask has two arguments and keeps its name.
        if (nodes[i].isWord("TO_CHAR") && nodes[i + 1].isGroup() && splitOnOp(nodes[i + 1].kids, ",").size() == 1
            && isDateExpression(nodes[i + 1].kids, ctx, scope))
            nodes[i] = Node::raw(ctx.dialect.dateToCharFunction(), nodes[i].pos, nodes[i].end);
    }
    // NVL(text column, 0) is text in Oracle: the number becomes its text, so
    // an engine that wants one type for both arguments gets it.
    for (size_t i = 0; i + 1 < nodes.size(); ++i) {
        if (!nodes[i].isWord("COALESCE") || !nodes[i + 1].isGroup()) continue;
        std::vector<Nodes> args = splitOnOp(nodes[i + 1].kids, ",");
        // Only a lone column with a lone number literal qualifies. For a VARCHAR2 column CD_X,
        // COALESCE(CD_X, 0) becomes COALESCE(CD_X, '0'); a literal with a decimal point stays a
        // number.
        if (args.size() != 2 || args[0].size() != 1 || args[1].size() != 1 || args[1][0].kind != Node::Number) continue;
        const QString type = columnType(args[0][0], ctx, scope);
        const QString number = args[1][0].text;
        if (!isTextType(type) || number.contains(u'.')) continue;
        args[1][0] = Node::raw(u'\'' + number + u'\'', args[1][0].pos, args[1][0].end);
        nodes[i + 1].kids = joinWith(args, opNode(","));
    }
    bool any = false;
    for (const Node &n : nodes) any = any || n.isOp("||");
    if (!any) return;
    int i = 0;
    while (i < int(nodes.size())) {
        const int e = parseOperand(nodes, i);
        // A keyword or a comma starts no operand, so the search moves on by one node.
        if (e < 0) { ++i; continue; }
        if (e >= int(nodes.size()) || !nodes[e].isOp("||")) { i = e; continue; }
        // Collects the whole chain for a single call. In A || B || C the first operand ends at 1,
        // the next at 3 and the last at 5, so the five nodes become a function name and a group
        // with three arguments.
        std::vector<Nodes> operands{Nodes(nodes.begin() + i, nodes.begin() + e)};
        int end = e;
        while (end < int(nodes.size()) && nodes[end].isOp("||")) {
            const int k = parseOperand(nodes, end + 1);
            if (k < 0) ctx.fail(QStringLiteral("Cannot read the operand of ||"), nodes[end].pos);
            operands.emplace_back(nodes.begin() + end + 1, nodes.begin() + k);
            end = k;
        }
        Nodes args;
        for (size_t k = 0; k < operands.size(); ++k) {
            if (k) {
                Node comma;
                comma.kind = Node::Op;
                comma.text = QStringLiteral(",");
                args.push_back(comma);
            }
            // A date is written out by the session's format, as Oracle does when it joins a date
            // to text; this is tested first, so a date does not go through the dialect's general
            // operand function.
            if (isDateExpression(operands[k], ctx, scope)) {
                args.push_back(Node::raw(ctx.dialect.dateToCharFunction(), operands[k].front().pos, operands[k].front().pos));
                args.push_back(argGroup(operands[k]));
            } else if (!ctx.dialect.concatOperandFunction().isEmpty()) {
                args.push_back(Node::raw(ctx.dialect.concatOperandFunction(), operands[k].front().pos,
                                         operands[k].front().pos));
                args.push_back(argGroup(operands[k]));
            } else {
                args.insert(args.end(), operands[k].begin(), operands[k].end());
            }
        }
        // Positions are taken before the erase, while the chain's nodes still exist.
        const int pos = nodes[i].pos, last = nodes[end - 1].end;
        Node fn = Node::raw(ctx.dialect.concatFunction(), pos, pos);
        Node group = wrapGroup(std::move(args), pos, last);
        nodes.erase(nodes.begin() + i, nodes.begin() + end);
        // The group goes in first and the name is then put before it at the same index.
        nodes.insert(nodes.begin() + i, std::move(group));
        nodes.insert(nodes.begin() + i, std::move(fn));
        // Steps past the new name and its group.
        i += 2;
    }
}

// The declared type in upper case, or empty when it cannot be told: not a column, more than two
// parts, a table or column the catalog does not have, or a name found in several tables.
QString columnType(const Node &column, const Context &ctx, const Scope &scope) {
    if (column.kind != Node::Name || column.parts.isEmpty() || column.parts.size() > 2) return QString();
    auto unquote = [](QString s) {
        if (s.startsWith(u'"')) s = s.mid(1, s.size() - 2);
        return s;
    };
    // The column is looked up without its quotes, while the qualifier below is compared as
    // written.
    const QString col = unquote(column.parts.last());
    auto lookup = [&](const QString &table) -> QString {
        const auto it = ctx.catalog.columnTypes.constFind(ctx.catalogName(table));
        if (it == ctx.catalog.columnTypes.constEnd()) return QString();
        return it.value().value(col).toUpper();
    };
    if (column.parts.size() == 2) {
        // A qualifier is matched with the name the statement exposes, its alias for instance, and
        // the type is then sought under the stored name.
        for (const ScopeTable &t : scope)
            if (t.exposed == column.parts[0]) return lookup(t.stored);
        return QString();
    }
    QString found;
    for (const ScopeTable &t : scope) {
        const QString type = lookup(t.stored);
        if (type.isEmpty()) continue;
        // Two tables with the column give no type, even when both types agree.
        if (!found.isEmpty()) return QString();   // ambiguous
        found = type;
    }
    return found;
}

// Judges by form and column types whether an expression gives a date. A false answer also covers
// what cannot be told, so callers then leave the date conversion out.
bool isDateExpression(const Nodes &expr, const Context &ctx, const Scope &scope) {
    if (expr.empty()) return false;
    if (expr.size() == 1) {
        const Node &n = expr[0];
        // Raw nodes are text already written for the target; of those standing alone, only one
        // tagged Sysdate is known to be a date.
        if (n.kind == Node::Raw) return n.tag == Node::Sysdate;
        if (n.kind == Node::Group && !n.isSubquery()) return isDateExpression(n.kids, ctx, scope);
        if (n.kind == Node::Name) return isDateType(columnType(n, ctx, scope));
        return false;
    }
    if (expr.size() == 2 && expr[1].isGroup()) {
        // A value already converted by wrapCall. It sits inside a group, which the single-node
        // case above opens before coming here.
        if (expr[0].kind == Node::Raw && expr[0].text == ctx.dialect.asDateFunction()) return true;
        const QString fn = functionWord(expr[0]);
        if (fn == u"TO_DATE" || fn == u"ADD_MONTHS" || fn == u"LAST_DAY" || fn == u"NEXT_DAY") return true;
        // These return the type of their first argument: TRUNC of a DATE column is a date, TRUNC
        // of a NUMBER column is not. COALESCE is here because NVL has become it.
        if (fn == u"TRUNC" || fn == u"ROUND" || fn == u"COALESCE" || fn == u"GREATEST" || fn == u"LEAST") {
            const std::vector<Nodes> args = splitOnOp(expr[1].kids, ",");
            return isDateExpression(args[0], ctx, scope);
        }
        return false;
    }
    // Starts at 1, so a sign in front of the expression is not taken for an operator between two
    // sides.
    for (size_t k = 1; k + 1 < expr.size(); ++k) {
        if (!(expr[k].isOp("+") || expr[k].isOp("-"))) continue;
        const Nodes left(expr.begin(), expr.begin() + long(k));
        const Nodes right(expr.begin() + long(k) + 1, expr.end());
        const bool l = isDateExpression(left, ctx, scope), r = isDateExpression(right, ctx, scope);
        // A date plus a number is a date, whichever side the date is on.
        if (expr[k].isOp("+")) return l != r;
        // SYSDATE - 30 is a date, but one date minus another is a number of days.
        return l && !r;
    }
    return false;
}

// Sorts an expression by the kind of value it gives, from the surest form to the least sure. It
// needs at least one node, because the last one is read. NULL is recognised both as written and as
// the raw text rewriteFunctions leaves for an empty string.
ValueKind valueKind(const Nodes &expr, const Context &ctx, const Scope &scope) {
    if (expr.size() == 1 && (expr[0].isWord("NULL") || (expr[0].kind == Node::Raw && expr[0].text == u"NULL")))
        return ValueKind::Null;
    if (expr.size() == 1 && expr[0].kind == Node::String) return ValueKind::TextLiteral;
    if (isDateExpression(expr, ctx, scope)) return ValueKind::Date;
    const Node &last = expr.back();
    // Lets -5, which is two nodes, count as a number literal.
    const bool signedNumber = expr.size() == 2 && (expr[0].isOp("-") || expr[0].isOp("+"));
    if (last.kind == Node::Number && (expr.size() == 1 || signedNumber)) return ValueKind::Number;
    if (expr.size() == 1 && last.kind == Node::Name) {
        const QString t = columnType(last, ctx, scope);
        if (isNumericType(t)) return ValueKind::Number;
        if (isTextType(t)) return ValueKind::Text;
    }
    return ValueKind::Unknown;
}

// Writes out the conversions Oracle makes by itself when a text value meets a number or a date.
// Each conversion replaces one node by one group, so count and the indexes stay valid throughout.
// Subqueries are left out, as their columns belong to another scope.
void convertComparisons(Nodes &nodes, Context &ctx, const Scope &scope) {
    for (Node &n : nodes)
        if (n.kind == Node::Group && !n.isSubquery()) convertComparisons(n.kids, ctx, scope);
    const int count = int(nodes.size());
    // The conversion an operand ending at 'last' (exclusive) or starting at 'first' asks for.
    auto kindOf = [&](int first, int last) -> int {   // 0 none, 1 number, 2 date
        if (first < 0 || last > count || first >= last) return 0;
        const Nodes expr(nodes.begin() + first, nodes.begin() + last);
        // A lone column can ask for either conversion; longer operands, such as a function call,
        // are only tested for a date.
        if (expr.size() == 1 && expr[0].kind == Node::Name) {
            const QString t = columnType(expr[0], ctx, scope);
            return isNumericType(t) ? 1 : isDateType(t) ? 2 : 0;
        }
        return isDateExpression(expr, ctx, scope) ? 2 : 0;
    };
    auto convert = [&](Node &value, int kind) {
        if (kind == 0) return;
        value = wrapCall(kind == 1 ? ctx.dialect.asNumberFunction() : ctx.dialect.asDateFunction(), value);
    };
    // Left operand ending just before k: a column, or a function call.
    auto leftStart = [&](int k) -> int {
        if (k >= 1 && nodes[k - 1].kind == Node::Name) return k - 1;
        if (k >= 2 && nodes[k - 1].isGroup() && (nodes[k - 2].kind == Node::Name || nodes[k - 2].kind == Node::Raw))
            return k - 2;
        return -1;
    };
    // Whether the operand is free of arithmetic on both sides; its type alone would not decide
    // that of a longer expression.
    auto alone = [&](int before, int after) {
        return (before < 0 || !isArithmetic(nodes[before])) && (after >= count || !isArithmetic(nodes[after]));
    };
    // A text column meeting a number column or literal is read as a number,
    // so '900' < 1000 and a text that is no number fails as Oracle's does.
    auto textColumn = [&](const Node &n) { return n.kind == Node::Name && isTextType(columnType(n, ctx, scope)); };
    auto number = [&](const Node &n) {
        return n.kind == Node::Number || (n.kind == Node::Name && isNumericType(columnType(n, ctx, scope)));
    };
    for (int k = 1; k + 1 < count; ++k) {
        if (isComparison(nodes[k])) {
            // Value on the right. In TRUNC(DT_X) >= :P the operand starts at 0, its kind is 2 for
            // a DATE column, and :P goes into the date function.
            if (isValueNode(nodes[k + 1]) && (k + 2 >= count || !isArithmetic(nodes[k + 2]))) {
                const int s = leftStart(k);
                if (s >= 0 && alone(s - 1, k)) convert(nodes[k + 1], kindOf(s, k));
            } else if (isValueNode(nodes[k - 1]) && (k < 2 || !isArithmetic(nodes[k - 2]))) {
                // Value on the left. The operand on the right is one node, or two when a name is
                // followed by its arguments, so e ends just past it.
                int e = k + 2;
                if (nodes[k + 1].kind == Node::Name && e < count && nodes[e].isGroup()) ++e;
                if (alone(-1, e)) convert(nodes[k - 1], kindOf(k + 1, e));
            } else if (alone(k - 2, k + 2) && (k + 2 >= count || !nodes[k + 2].isGroup())) {
                if (textColumn(nodes[k - 1]) && number(nodes[k + 1])) convert(nodes[k - 1], 1);
                else if (textColumn(nodes[k + 1]) && number(nodes[k - 1])) convert(nodes[k + 1], 1);
            }
        } else if (nodes[k].isWord("BETWEEN") && k + 3 < count && nodes[k + 2].isWord("AND")) {
            // Both bounds take the kind of the operand before BETWEEN. Each is converted only when
            // it is a single value; the AND expected at k + 2 already rules out a longer lower
            // bound.
            const int s = leftStart(k);
            if (s < 0) continue;
            const int kind = kindOf(s, k);
            if (isValueNode(nodes[k + 1])) convert(nodes[k + 1], kind);
            if (isValueNode(nodes[k + 3]) && (k + 4 >= count || !isArithmetic(nodes[k + 4])))
                convert(nodes[k + 3], kind);
        }
    }
}

} // namespace kavra::db::oracle
