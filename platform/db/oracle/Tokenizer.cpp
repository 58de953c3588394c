/*
 * Cuts Oracle SQL into tokens in one left-to-right pass, skipping blanks and comments. Each token
 * records the half-open range it covers in the source, so later stages can report an error at the
 * right place through describePosition. Errors leave by exception, so a caller gets either the
 * full token list or none.
 */
#include "platform/db/oracle/Tokenizer.h"
#include "platform/db/oracle/Translator.h"

namespace kavra::db::oracle {
namespace {

bool isWordStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; }

} // namespace

QString describePosition(const QString &sql, int pos) {
    int line = 1, col = 1;
    for (int i = 0; i < pos && i < sql.size(); ++i) {
        if (sql[i] == u'\n') { ++line; col = 1; } else ++col;
    }
    return QStringLiteral("line %1, column %2").arg(line).arg(col);
}

std::vector<Token> tokenize(const QString &sql) {
    std::vector<Token> out;
    out.reserve(sql.size() / 4 + 4);
    const int n = int(sql.size());
    int i = 0;
    auto fail = [&](const QString &what, int at) {
        throw TranslateError(QStringLiteral("%1 at %2").arg(what, describePosition(sql, at)));
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) { ++i; continue; }
        const int start = i;
        // A null character at the end of the text, so the two-character tests below need no bounds
        // check of their own.
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        if (c == u'-' && next == u'-') {
            while (i < n && sql[i] != u'\n') ++i;
            continue;
        }
        if (c == u'/' && next == u'*') {
            const int close = int(sql.indexOf(QStringLiteral("*/"), i + 2));
            if (close < 0) fail(QStringLiteral("Unterminated comment"), start);
            i = close + 2;
            continue;
        }
        Token t;
        t.pos = start;
        if (c == u'\'' || c == u'"') {
            ++i;
            for (;;) {
                if (i >= n)
                    fail(c == u'\'' ? QStringLiteral("Unterminated string literal")
                                    : QStringLiteral("Unterminated quoted name"), start);
                if (sql[i] == c) {
                    // A doubled quote stands for one quote inside the text, so 'it''s' stays a
                    // single token, with the pair kept as written.
                    if (i + 1 < n && sql[i + 1] == c) { i += 2; continue; }
                    ++i;
                    break;
                }
                ++i;
            }
            t.kind = c == u'\'' ? Token::String : Token::Quoted;
            t.text = sql.mid(start, i - start);
        } else if (isWordStart(c)) {
            while (i < n && isWordChar(sql[i])) ++i;
            t.kind = Token::Word;
            t.text = sql.mid(start, i - start).toUpper();
        } else if (c.isDigit() || (c == u'.' && next.isDigit())) {
            while (i < n && sql[i].isDigit()) ++i;
            // A point followed by another point is the range operator: "1..5" gives 1, ".." and 5,
            // while "1.5" is one number.
            if (i < n && sql[i] == u'.' && !(i + 1 < n && sql[i + 1] == u'.')) {
                ++i;
                while (i < n && sql[i].isDigit()) ++i;
            }
            if (i < n && (sql[i] == u'e' || sql[i] == u'E')) {
                // Looks ahead before accepting an exponent. "2e-3" is one number, but "2e" with no
                // digit after it leaves the E to start a word.
                int j = i + 1;
                if (j < n && (sql[j] == u'+' || sql[j] == u'-')) ++j;
                if (j < n && sql[j].isDigit()) {
                    i = j;
                    while (i < n && sql[i].isDigit()) ++i;
                }
            }
            t.kind = Token::Number;
            t.text = sql.mid(start, i - start);
        } else if (c == u':' && (isWordStart(next) || next.isDigit())) {
            ++i;
            while (i < n && isWordChar(sql[i])) ++i;
            t.kind = Token::Param;
            t.text = sql.mid(start + 1, i - start - 1).toUpper();
        } else {
            static const char *twoChar[] = {"||", "<=", ">=", "<>", "!=", "^=", ":=", "::", "=>", ".."};
            t.kind = Token::Op;
            i += 1;
            for (const char *op : twoChar) {
                if (c == QLatin1Char(op[0]) && next == QLatin1Char(op[1])) { i = start + 2; break; }
            }
            t.text = sql.mid(start, i - start);
            // The three spellings of "not equal" become one, so later passes test for "<>" alone.
            // The offsets still cover the original text.
            if (t.text == u"^=" || t.text == u"!=") t.text = QStringLiteral("<>");
        }
        t.end = i;
        out.push_back(std::move(t));
    }
    return out;
}

} // namespace kavra::db::oracle
