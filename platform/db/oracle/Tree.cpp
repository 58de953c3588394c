/*
 * Folds a flat token list into a tree, where a parenthesis pair becomes one group node holding
 * what stood between, and writes such a tree back as SQL in the words of a target dialect. The
 * helpers that split, join and search work on node lists in between, and a split sees one level,
 * with a group as a single item. Nodes keep offsets into the source text, from which error
 * positions are described.
 */
#include "platform/db/oracle/Rewrite.h"

namespace kavra::db::oracle {

void Context::fail(const QString &what, int pos) const {
    throw TranslateError(QStringLiteral("%1 at %2").arg(what, describePosition(source, pos)));
}

Nodes buildTree(const std::vector<Token> &tokens, const QString &source) {
    // One list per open level, outermost first. stack holds one entry more than opens, so its back
    // is the level being filled and, inside a parenthesis, opens.back() is the '(' that began it.
    std::vector<Nodes> stack(1);
    std::vector<int> opens;
    for (const Token &t : tokens) {
        Nodes &cur = stack.back();
        if (t.kind == Token::Op && t.text == u"(") {
            // Growing the vector can move its lists and leave cur dangling, so the loop goes
            // straight on to the next token.
            stack.emplace_back();
            opens.push_back(t.pos);
            continue;
        }
        if (t.kind == Token::Op && t.text == u")") {
            if (opens.empty())
                throw TranslateError(QStringLiteral("Unbalanced parenthesis: ')' without '(' at %1")
                                         .arg(describePosition(source, t.pos)));
            Node g = Node::group(std::move(stack.back()), opens.back(), t.end);
            stack.pop_back();
            opens.pop_back();
            stack.back().push_back(std::move(g));
            continue;
        }
        // obj@LINK: the link belongs to the name before it.
        if (t.kind == Token::Word && cur.size() >= 2 && cur.back().isOp("@") && cur[cur.size() - 2].kind == Node::Name
            && cur[cur.size() - 2].link.isEmpty()) {
            cur.pop_back();
            cur.back().link = t.text;
            cur.back().end = t.end;
            continue;
        }
        // A '*' joins a name when a dot precedes it: T.* becomes one name with parts T and *,
        // while 2 * 3 keeps its operator.
        const bool namePart = t.kind == Token::Word || t.kind == Token::Quoted
                              || (t.kind == Token::Op && t.text == u"*");
        if (namePart && cur.size() >= 2 && cur.back().isOp(".") && cur[cur.size() - 2].kind == Node::Name
            && cur[cur.size() - 2].parts.last() != u"*") {
            cur.pop_back();
            cur.back().parts.append(t.text);
            cur.back().end = t.end;
            continue;
        }
        Node n;
        n.pos = t.pos;
        n.end = t.end;
        switch (t.kind) {
        case Token::Word:
        case Token::Quoted:
            n.kind = Node::Name;
            n.parts = QStringList{t.text};
            break;
        case Token::String: n.kind = Node::String; n.text = t.text; break;
        case Token::Number: n.kind = Node::Number; n.text = t.text; break;
        case Token::Param: n.kind = Node::Param; n.text = t.text; break;
        case Token::Op: n.kind = Node::Op; n.text = t.text; break;
        }
        cur.push_back(std::move(n));
    }
    if (!opens.empty())
        throw TranslateError(QStringLiteral("Unbalanced parenthesis: '(' at %1 is not closed")
                                 .arg(describePosition(source, opens.back())));
    // One level remains once opens is empty. It is an element of a local vector, so without the
    // move the tree would be copied.
    return std::move(stack.front());
}

namespace {

bool spacedKeyword(const Node &n) {
    static const QSet<QString> kw = {
        QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("NOT"), QStringLiteral("IN"),
        QStringLiteral("ON"), QStringLiteral("FROM"), QStringLiteral("SELECT"), QStringLiteral("WHERE"),
        QStringLiteral("AS"), QStringLiteral("VALUES"), QStringLiteral("EXISTS"), QStringLiteral("THEN"),
        QStringLiteral("ELSE"), QStringLiteral("WHEN"), QStringLiteral("BY"), QStringLiteral("JOIN"),
        QStringLiteral("UNION"), QStringLiteral("ALL"), QStringLiteral("INTO"), QStringLiteral("SET"),
        QStringLiteral("IS"), QStringLiteral("LIKE"), QStringLiteral("BETWEEN"), QStringLiteral("CASE"),
        QStringLiteral("EXCEPT"), QStringLiteral("INTERSECT"), QStringLiteral("OVER"), QStringLiteral("TABLE")};
    return n.kind == Node::Name && n.parts.size() == 1 && kw.contains(n.parts[0]);
}

// Raw text ending in a keyword (CASE WHEN, THEN, LIMIT, ...) rather than a function name.
bool rawKeyword(const QString &text) {
    static const QSet<QString> kw = {QStringLiteral("CASE"), QStringLiteral("WHEN"), QStringLiteral("IS"),
                                     QStringLiteral("THEN"), QStringLiteral("ELSE"), QStringLiteral("END"),
                                     QStringLiteral("LIMIT"), QStringLiteral("FROM"), QStringLiteral("AND"),
                                     QStringLiteral("NULL"), QStringLiteral("AS"), QStringLiteral("SELECT")};
    // Tests the last word alone: CASE WHEN gives WHEN. Text ending in a space gives an empty word,
    // which is no keyword.
    const int space = int(text.lastIndexOf(u' '));
    return kw.contains(space < 0 ? text : text.mid(space + 1));
}

// Selects one of two numberings. With uses null, the number comes from byName and repeats share
// it; otherwise each use is appended to uses and numbered by its place there. byName is a
// reference and must outlive the struct.
struct ParamNumbers {
    const QHash<QString, int> &byName;
    QStringList *uses;
};

void emitInto(QString &out, const Nodes &nodes, const ParamNumbers &params, const Dialect &d);

// CAST(x AS type): the type as the target names it.
Nodes castInTarget(const Nodes &kids, const Dialect &d) {
    Nodes out = kids;
    // Searches from the end, stopping at k = 1 so that out[k - 1] exists. In CAST(x AS
    // NUMBER(10,2)) the match is at k = 2, and the group at 3 gives the args 10,2. An empty
    // columnType leaves the cast as written.
    for (size_t k = out.size(); k-- > 1;) {
        if (!out[k - 1].isWord("AS") || out[k].kind != Node::Name || out[k].parts.size() != 1) continue;
        const bool sized = k + 1 < out.size() && out[k + 1].isGroup();
        QString args;
        if (sized) emitInto(args, out[k + 1].kids, {{}, nullptr}, d);
        const QString type = d.columnType(out[k].parts[0], args.remove(u' '));
        if (type.isEmpty()) break;
        if (sized) out.erase(out.begin() + long(k) + 1);
        out[k] = Node::raw(type, out[k].pos, out[k].end);
        break;
    }
    return out;
}

// A use of a parameter: its number, and whether the place it stands in
// gives it no type of its own (x IS NULL).
QString emitParam(const Node &n, const Node *next, const ParamNumbers &params, const Dialect &d) {
    if (!params.uses) return d.parameter(params.byName.value(n.text));
    // For :A = :A this records A twice and hands out 1 and 2, so values can be bound by position.
    params.uses->append(n.text);
    const int number = int(params.uses->size());
    // next is the neighbour on the same level: in (:A) IS NULL the parameter has none and takes
    // d.parameter.
    return next && next->isWord("IS") ? d.untypedParameter(number) : d.parameter(number);
}

void emitInto(QString &out, const Nodes &nodes, const ParamNumbers &params, const Dialect &d) {
    const Node *prev = nullptr;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node &n = nodes[i];
        const bool called = i + 1 < nodes.size() && nodes[i + 1].kind == Node::Group;
        if (prev) {
            // Nodes are spaced unless a rule below objects: a + b and IN (x), but COUNT(x) and
            // 1,2. The index test guards the look two nodes back.
            bool space = true;
            if (n.isOp(",") || n.isOp(";")) space = false;
            // NUMBER(10,2) keeps its declared text.
            else if (prev->isOp(",") && n.kind == Node::Number && &n - &nodes.front() >= 2
                     && (&n)[-2].kind == Node::Number)
                space = false;
            else if (n.kind == Node::Group && prev->kind == Node::Name && !spacedKeyword(*prev))
                space = false;
            else if (n.kind == Node::Group && prev->kind == Node::Raw && !rawKeyword(prev->text))
                space = false;
            if (space) out += u' ';
        }
        switch (n.kind) {
        case Node::Name:
            out += called && n.parts.size() == 1 ? d.builtinFunction(n.parts[0]) : n.nameText();
            break;
        case Node::Param: out += emitParam(n, i + 1 < nodes.size() ? &nodes[i + 1] : nullptr, params, d); break;
        case Node::Group:
            out += u'(';
            // The same params go down into the group, so uses are numbered in the order they are
            // printed, nested ones included.
            emitInto(out, prev && prev->isWord("CAST") ? castInTarget(n.kids, d) : n.kids, params, d);
            out += u')';
            break;
        default: out += n.text; break;
        }
        prev = &n;
    }
}

} // namespace

QString emitSql(const Nodes &nodes, const QHash<QString, int> &params, const Dialect &dialect, QStringList *uses) {
    QString out;
    if (uses) uses->clear();
    emitInto(out, nodes, {params, uses}, dialect);
    return out;
}

// Keeps the order of first appearance: :B + (:A + :B) gives B, A. names is not cleared, so several
// trees can add to it.
void collectParams(const Nodes &nodes, QStringList &names) {
    for (const Node &n : nodes) {
        if (n.kind == Node::Param && !names.contains(n.text)) names.append(n.text);
        else if (n.kind == Node::Group) collectParams(n.kids, names);
    }
}

std::vector<Nodes> splitOnOp(const Nodes &nodes, const char *op) {
    // Starting with one part, n operators give n + 1 parts, and an empty list gives one empty
    // part. a, f(b, c) splits in two, since the inner comma is inside a group.
    std::vector<Nodes> out(1);
    for (const Node &n : nodes) {
        if (n.isOp(op)) out.emplace_back();
        else out.back().push_back(n);
    }
    return out;
}

std::vector<Nodes> splitOnWord(const Nodes &nodes, const char *word) {
    std::vector<Nodes> out(1);
    // BETWEEN x AND y keeps its AND.
    bool between = false;
    for (const Node &n : nodes) {
        if (n.isWord("BETWEEN")) between = true;
        if (n.isWord(word)) {
            // In a BETWEEN 1 AND 2 AND b = 3 the first AND uses up the flag and stays; the second
            // splits.
            if (between && qstrcmp(word, "AND") == 0) {
                between = false;
                out.back().push_back(n);
                continue;
            }
            out.emplace_back();
        } else {
            out.back().push_back(n);
        }
    }
    return out;
}

Nodes joinWith(const std::vector<Nodes> &parts, const Node &separator) {
    Nodes out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out.push_back(separator);
        out.insert(out.end(), parts[i].begin(), parts[i].end());
    }
    return out;
}

// With intoSubqueries false, other groups, such as function arguments, are still searched.
bool containsWord(const Nodes &nodes, const char *word, bool intoSubqueries) {
    for (const Node &n : nodes) {
        if (n.isWord(word)) return true;
        if (n.kind == Node::Group && (intoSubqueries || !n.isSubquery()) && containsWord(n.kids, word, intoSubqueries))
            return true;
    }
    return false;
}

QString oracleHeading(const QString &source, int pos, int end) {
    QString out;
    int i = pos;
    while (i < end) {
        const QChar c = source[i];
        if (c == u'\'' || c == u'"') {
            // j stops at the closing quote and steps over doubled ones: in 'it''s' the pair at 3
            // and 4 is skipped, j ends at 6, and seven characters are copied with their case and
            // spaces kept.
            int j = i + 1;
            while (j < end && !(source[j] == c && !(j + 1 < end && source[j + 1] == c))) j += source[j] == c ? 2 : 1;
            out += source.mid(i, j + 1 - i);
            i = j + 1;
        } else if (c == u'-' && i + 1 < end && source[i + 1] == u'-') {
            while (i < end && source[i] != u'\n') ++i;
        } else if (c == u'/' && i + 1 < end && source[i + 1] == u'*') {
            int close = int(source.indexOf(QStringLiteral("*/"), i + 2));
            i = close < 0 ? end : close + 2;
        } else {
            if (!c.isSpace()) out += c.toUpper();
            ++i;
        }
    }
    return out;
}

} // namespace kavra::db::oracle
