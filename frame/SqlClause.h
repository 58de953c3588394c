#pragma once
#include <QString>
#include <QStringList>

// Text work on list statements for the grids' title-click sorting and the
// filters: the marker comments the sorts cut at, names and values written
// into SQL, and the statement's own top-level clauses.
namespace kavra::frame::sql {

inline const QString WhereMarker = QStringLiteral("/* Clausula WHERE */");
inline const QString OrderByMarker = QStringLiteral("/* Clausula ORDER BY */");
inline const QString Ascending = QStringLiteral(" ASC /* ORDER ASC */");
inline const QString Descending = QStringLiteral(" DESC /* ORDER DESC */");

// A column name between double quotes, any double quote inside doubled.
QString quotedName(const QString &name);
// A text literal between single quotes, any single quote inside doubled.
QString quotedText(const QString &text);

// Position of the statement's own keyword (case-insensitive, whole words,
// "ORDER BY" with any blanks between), outside literals, quoted names,
// comments and parentheses; -1 when absent. `length` gets the matched length.
int topLevelKeyword(const QString &sql, const QString &keyword, int *length = nullptr);

// Whether a hand-written criterion is one expression that can stand inside
// "WHERE ( ... )": no statement separator, balanced parentheses, no line
// comment and no unterminated literal or comment. Gives the reason when not.
bool isSingleExpression(const QString &criterion, QString *why = nullptr);

// Title-click sorts on the statement text.
// Replaces the lines from the last ORDER BY marker on by the marker and
// "ORDER BY key". Without the marker (or with it on the first line) a WHERE
// marker line comes first, and a top-level ORDER BY of the statement itself
// is cut off so that it is replaced, not doubled.
QStringList sortAtMarker(const QStringList &lines, const QString &fieldName);
// Cuts the text before the first ORDER BY marker (wrapping it as
// "SELECT * FROM (text) X" when there is none) and appends the marker and
// "ORDER BY key", with the direction toggled when `withDirection`.
QString sortWrapped(const QString &text, const QString &fieldName, bool withDirection);
// Splits the statement at its own top-level WHERE and ORDER BY and writes it
// as one line: base, " where " + condition, " order by " + key + direction.
QString sortAtKeywords(const QString &text, const QString &fieldName);

} // namespace kavra::frame::sql

// The grids' sorts on a query (SQL-wait cursor while the query reopens).
namespace kavra::db {
class Query;
}
namespace kavra::frame::sql {
// sortAtMarker on the query's lines, then open.
void sortQueryAtMarker(db::Query &query, const QString &fieldName);
// sortWrapped on the query's text (its parameters kept), then open.
void sortQueryWrapped(db::Query &query, const QString &fieldName, bool withDirection);
} // namespace kavra::frame::sql
