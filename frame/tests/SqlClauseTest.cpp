/*
 * Checks the text handling that changes a statement's ORDER BY, judges a filter expression and
 * packs a list into one comma text. Sorting is covered in three forms: on a list of lines after a
 * marker, by wrapping the statement as a subquery, and by splitting it at its own keywords. The
 * direction is remembered in a comment at the end of the statement, so sorting a result again by
 * the same key reverses it.
 */
#include "TestApp.h"

#include "frame/C_FiltroGlobal.h"
#include "frame/SqlClause.h"

using namespace kavra::frame::sql;

namespace {

struct MarkerCase {
    const char *why;
    QStringList in;
    QStringList out;
};

TEST(SortAtMarker, ReplacesTheOrderAfterTheLastMarker) {
    const QString key = u"ORDER BY \"NOME\""_qs;
    // What follows the last OrderByMarker is replaced by one key line; without a marker, both
    // markers are added first. The statement's own "order  by A" is found despite its case and two
    // blanks and leaves an empty line, while an ORDER BY in a subquery or a literal stays.
    const MarkerCase cases[] = {
        {"markers present", {u"SELECT * FROM (X)"_qs, WhereMarker, u"WHERE A = 1"_qs, OrderByMarker, u"ORDER BY \"ID\""_qs},
         {u"SELECT * FROM (X)"_qs, WhereMarker, u"WHERE A = 1"_qs, OrderByMarker, key}},
        {"no marker", {u"SELECT A FROM T"_qs}, {u"SELECT A FROM T"_qs, WhereMarker, OrderByMarker, key}},
        {"own ORDER BY replaced, not doubled",
         {u"SELECT A, NOME FROM T"_qs, u"WHERE A IN (SELECT B FROM U ORDER BY B)"_qs, u"order  by A"_qs},
         {u"SELECT A, NOME FROM T"_qs, u"WHERE A IN (SELECT B FROM U ORDER BY B)"_qs, QString(), WhereMarker,
          OrderByMarker, key}},
        {"ORDER BY inside a literal stays", {u"SELECT 'ORDER BY X' A FROM T"_qs},
         {u"SELECT 'ORDER BY X' A FROM T"_qs, WhereMarker, OrderByMarker, key}},
        {"marker on the first line", {OrderByMarker, u"ORDER BY A"_qs}, {WhereMarker, OrderByMarker, key}},
    };
    for (const MarkerCase &c : cases) EXPECT_EQ(sortAtMarker(c.in, u"NOME"_qs), c.out) << c.why;
    // A quote inside a quoted identifier must be doubled, so A"B is written "A""B".
    EXPECT_EQ(sortAtMarker({u"SELECT 1 FROM T"_qs}, u"A\"B"_qs).last(), u"ORDER BY \"A\"\"B\""_qs);
}

TEST(SortWrapped, WrapsOnceAndTogglesTheDirection) {
    // No marker: wrapped as a subquery.
    const QString first = sortWrapped(u"SELECT A FROM T"_qs, u"A"_qs, false);
    EXPECT_EQ(first.split(u'\n'), (QStringList{u"SELECT * FROM (SELECT A FROM T"_qs, u") X"_qs, OrderByMarker,
                                              u"ORDER BY \"A\""_qs}));
    // With the marker: cut there, not wrapped again.
    EXPECT_EQ(sortWrapped(first, u"B"_qs, false).split(u'\n'),
              (QStringList{u"SELECT * FROM (SELECT A FROM T"_qs, u") X"_qs, OrderByMarker, u"ORDER BY \"B\""_qs}));

    QString text = u"SELECT NOME FROM T"_qs;
    // With true, the direction comes from the comment of the previous round: none gives ASC, ASC
    // gives DESC, DESC gives ASC.
    text = sortWrapped(text, u"NOME"_qs, true);
    EXPECT_TRUE(text.endsWith(u"ORDER BY \"NOME\" ASC /* ORDER ASC */"_qs)) << text.toStdString();
    text = sortWrapped(text, u"NOME"_qs, true);
    EXPECT_TRUE(text.endsWith(u"ORDER BY \"NOME\" DESC /* ORDER DESC */"_qs)) << text.toStdString();
    text = sortWrapped(text, u"NOME"_qs, true);
    EXPECT_TRUE(text.endsWith(u"ORDER BY \"NOME\" ASC /* ORDER ASC */"_qs)) << text.toStdString();
    // Three rounds but one wrapper, because from the second round on the marker is found and the
    // text is cut there.
    EXPECT_EQ(text.count(u"SELECT * FROM ("_qs), 1);
}

TEST(SortAtKeywords, SplitsAtTheStatementsOwnClauses) {
    struct Case {
        // Blanks count, as the texts are compared exactly. The split adds one blank before the
        // first clause it finds: "t where" becomes "t  where", and the second click makes it
        // three.
        const char *why;
        QString in;
        QString out;
    } cases[] = {
        {"the example", u"select * from t where x = 1 order by y"_qs,
         u"select * from t  where x = 1 order by \"Z\" ASC /* ORDER ASC */"_qs},
        {"where only", u"select * from t where x = 1"_qs,
         u"select * from t  where x = 1 order by \"Z\" ASC /* ORDER ASC */"_qs},
        {"order only", u"select * from t order by y"_qs, u"select * from t  order by \"Z\" ASC /* ORDER ASC */"_qs},
        {"neither", u"select * from t"_qs, u"select * from t order by \"Z\" ASC /* ORDER ASC */"_qs},
        {"where inside a subquery is not the statement's",
         u"select * from (select a from u where b = 2 order by a) x where x.a like :WordSearch"_qs,
         u"select * from (select a from u where b = 2 order by a) x  where x.a like :WordSearch order by \"Z\" ASC /* ORDER ASC */"_qs},
        {"a column named like the keyword", u"select where_used from t"_qs,
         u"select where_used from t order by \"Z\" ASC /* ORDER ASC */"_qs},
        {"second click reverses", u"select * from t  where x = 1 order by \"Z\" ASC /* ORDER ASC */"_qs,
         u"select * from t   where x = 1 order by \"Z\" DESC /* ORDER DESC */"_qs},
        {"an order that is the key alone stays off", u"select * from t order by \"Z\""_qs, u"select * from t "_qs},
    };
    for (const Case &c : cases) EXPECT_EQ(sortAtKeywords(c.in, u"Z"_qs), c.out) << c.why;
}

TEST(SingleExpression, RefusesWhatCouldEndTheStatement) {
    // The UNION case has as many opening as closing parentheses, so counting them is not enough:
    // the first one closes a group that the criterion never opened. A semicolon inside a literal
    // and a closed block comment are accepted.
    const std::pair<QString, bool> cases[] = {
        {u"\"NOME\" = 'a;b' AND (X > 1)"_qs, true},
        {u"X = 1; DELETE FROM T"_qs, false},
        {u"X = 1) UNION SELECT * FROM (SELECT 1"_qs, false},
        {u"X = 1 --"_qs, false},
        {u"X = 'open"_qs, false},
        {u"X = 1 /* note */"_qs, true},
        {u"(X = 1"_qs, false},
    };
    for (const auto &[criterion, ok] : cases) EXPECT_EQ(isSingleExpression(criterion), ok) << criterion.toStdString();
}

TEST(CommaTextTest, QuotesItemsWithBlanksAndReadsThemBack) {
    const QStringList items{u"NOME"_qs, u"VALOR desc"_qs, u"A\"B"_qs};
    // Only items with a blank or a quote are quoted here, with inner quotes doubled; NOME stays
    // bare, though the reader also accepts it quoted.
    EXPECT_EQ(CommaText(items), u"NOME,\"VALOR desc\",\"A\"\"B\""_qs);
    EXPECT_EQ(FromCommaText(CommaText(items)), items);
    EXPECT_EQ(FromCommaText(u"\"NOME\""_qs), QStringList{u"NOME"_qs});
    EXPECT_TRUE(FromCommaText(QString()).isEmpty());
}

} // namespace
