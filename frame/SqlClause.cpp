#include "frame/SqlClause.h"

#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

#include <functional>

namespace kavra::frame::sql {

QString quotedName(const QString &name) {
    QString inner = name;
    inner.replace(u'"', u"\"\""_qs);
    return u'"' + inner + u'"';
}

QString quotedText(const QString &text) {
    QString inner = text;
    inner.replace(u'\'', u"''"_qs);
    return u'\'' + inner + u'\'';
}

namespace {

bool identifierChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; }

enum class Scan { Code, Text, Name, LineComment, BlockComment };

// Walks the statement, calling `atCode` for each character outside literals,
// quoted names and comments with the parenthesis depth before it; `atCode`
// returns false to stop. Gives the state at the end (or where it stopped)
// and the final depth.
Scan scan(const QString &sql, const std::function<bool(int, int)> &atCode, int *finalDepth = nullptr,
          bool *negativeDepth = nullptr) {
    Scan state = Scan::Code;
    int depth = 0;
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        switch (state) {
        case Scan::Code:
            if (c == u'\'') state = Scan::Text;
            else if (c == u'"') state = Scan::Name;
            else if (c == u'-' && next == u'-') state = Scan::LineComment, ++i;
            else if (c == u'/' && next == u'*') state = Scan::BlockComment, ++i;
            else {
                if (atCode && !atCode(i, depth)) {
                    if (finalDepth) *finalDepth = depth;
                    return state;
                }
                if (c == u'(') ++depth;
                else if (c == u')' && --depth < 0 && negativeDepth) *negativeDepth = true;
            }
            break;
        case Scan::Text:
            if (c == u'\'') {
                if (next == u'\'') ++i;
                else state = Scan::Code;
            }
            break;
        case Scan::Name:
            if (c == u'"') {
                if (next == u'"') ++i;
                else state = Scan::Code;
            }
            break;
        case Scan::LineComment:
            if (c == u'\n' || c == u'\r') state = Scan::Code;
            break;
        case Scan::BlockComment:
            if (c == u'*' && next == u'/') state = Scan::Code, ++i;
            break;
        }
    }
    if (finalDepth) *finalDepth = depth;
    return state;
}

// The length of `word` matched at `at` (case-insensitive, whole word), 0 when not.
int wordAt(const QString &sql, int at, const QString &word) {
    if (at > 0 && identifierChar(sql.at(at - 1))) return 0;
    if (sql.mid(at, word.size()).compare(word, Qt::CaseInsensitive) != 0) return 0;
    const int end = at + int(word.size());
    if (end < sql.size() && identifierChar(sql.at(end))) return 0;
    return int(word.size());
}

} // namespace

int topLevelKeyword(const QString &sql, const QString &keyword, int *length) {
    const QStringList words = keyword.split(u' ', Qt::SkipEmptyParts);
    int found = -1;
    int foundLength = 0;
    scan(sql, [&](int i, int depth) {
        if (depth != 0) return true;
        int at = i;
        for (int w = 0; w < words.size(); ++w) {
            if (w > 0) {
                const int blanks = at;
                while (at < sql.size() && sql.at(at).isSpace()) ++at;
                if (at == blanks) return true;
            }
            const int matched = wordAt(sql, at, words.at(w));
            if (!matched) return true;
            at += matched;
        }
        found = i;
        foundLength = at - i;
        return false;
    });
    if (length) *length = foundLength;
    return found;
}

bool isSingleExpression(const QString &criterion, QString *why) {
    bool separator = false;
    bool negative = false;
    int depth = 0;
    const Scan end = scan(
        criterion,
        [&](int i, int) {
            if (criterion.at(i) == u';') {
                separator = true;
                return false;
            }
            return true;
        },
        &depth, &negative);
    QString reason;
    if (separator) reason = u"o critério contém um separador de comandos (;)"_qs;
    else if (end == Scan::LineComment) reason = u"o critério contém um comentário de linha (--)"_qs;
    else if (end != Scan::Code) reason = u"o critério contém um texto ou comentário não terminado"_qs;
    else if (negative || depth != 0) reason = u"os parênteses do critério não estão balanceados"_qs;
    if (why) *why = reason;
    return reason.isEmpty();
}

QStringList sortAtMarker(const QStringList &lines, const QString &fieldName) {
    QStringList out = lines;
    int marker = -1;
    for (int i = int(out.size()) - 1; i >= 0; --i)
        if (out.at(i).contains(OrderByMarker)) {
            marker = i;
            break;
        }
    if (marker >= 0) out = out.mid(0, marker);
    if (marker <= 0) {
        if (marker < 0) {
            // The statement's own ORDER BY gives way to the new one.
            const QString text = out.join(u'\n');
            const int own = topLevelKeyword(text, u"ORDER BY"_qs);
            if (own >= 0) out = text.left(own).split(u'\n');
        }
        out << WhereMarker;
    }
    out << OrderByMarker << u"ORDER BY "_qs + quotedName(fieldName);
    return out;
}

QString sortWrapped(const QString &text, const QString &fieldName, bool withDirection) {
    const QString key = quotedName(fieldName);
    QString order = u"ORDER BY "_qs + key;
    if (withDirection)
        order += text.contains(u"ORDER BY "_qs + key + Ascending) ? Descending : Ascending;
    const int marker = int(text.indexOf(OrderByMarker));
    QString base;
    if (marker >= 0) {
        base = text.left(marker);
        while (base.endsWith(u'\n') || base.endsWith(u'\r')) base.chop(1);
    } else {
        base = u"SELECT * FROM ("_qs + text + u"\n) X"_qs;
    }
    return base + u'\n' + OrderByMarker + u'\n' + order;
}

QString sortAtKeywords(const QString &text, const QString &fieldName) {
    const QString key = quotedName(fieldName);
    const QString direction = text.contains(u" order by "_qs + key + Ascending) ? Descending : Ascending;
    int whereLength = 0, orderLength = 0;
    int w = topLevelKeyword(text, u"WHERE"_qs, &whereLength);
    const int o = topLevelKeyword(text, u"ORDER BY"_qs, &orderLength);
    if (w > o && o >= 0) w = -1;
    QString base = text, wherePart, orderPart;
    if (w >= 0) {
        base = text.left(w);
        const int from = w + whereLength;
        wherePart = o >= 0 ? text.mid(from, o - from) : text.mid(from);
    }
    if (o >= 0) {
        if (w < 0) base = text.left(o);
        orderPart = text.mid(o + orderLength);
    }
    QString out = base;
    if (!wherePart.trimmed().isEmpty()) out += u" where "_qs + wherePart.trimmed();
    if (orderPart.trimmed() != key) out += u" order by "_qs + key + direction;
    return out;
}

} // namespace kavra::frame::sql

namespace kavra::frame::sql {

void sortQueryAtMarker(db::Query &query, const QString &fieldName) {
    ui::WaitCursor wait;
    query.sql().setLines(sortAtMarker(query.sql().lines(), fieldName));
    query.open();
}

void sortQueryWrapped(db::Query &query, const QString &fieldName, bool withDirection) {
    ui::WaitCursor wait;
    query.sql().setText(sortWrapped(query.sql().text(), fieldName, withDirection));
    query.open();
}

} // namespace kavra::frame::sql
