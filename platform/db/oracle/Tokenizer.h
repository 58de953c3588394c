#pragma once
#include <QString>

#include <vector>

namespace kavra::db::oracle {

// One lexical unit of Oracle SQL. Comments are dropped; unquoted words come out
// upper case (Oracle folds them); quoted names and literals keep their text.
struct Token {
    enum Kind { Word, Quoted, String, Number, Param, Op };
    Kind kind = Op;
    QString text;   // Word: upper case; Quoted/String: with their quotes; Param: name upper case
    int pos = 0;    // offset in the source text
    int end = 0;    // one past the last character
};

// Linear scan; throws TranslateError for an unterminated string, quoted name or
// comment, naming the position.
std::vector<Token> tokenize(const QString &sql);

// "line L, column C" of an offset, for messages.
QString describePosition(const QString &sql, int pos);

} // namespace kavra::db::oracle
