// How a data set keeps its rows: values read back exactly as the engine
// typed them, edits and bookmarks on stored rows, and memory given back.
#include "platform/core/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/db/tests/DataSetRows.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace kavra;
using namespace kavra::db;

namespace {

class DataSetStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        connection = Connection::open(QStringLiteral(":memory:"));
        connection->execute(QStringLiteral("CREATE TABLE KAVRA_FIN.MISTO (K NUMBER(5) PRIMARY KEY, Q NUMBER(5), "
                                           "V NUMBER(15,2), T VARCHAR2(10), D DATE)"));
        // Written straight to the engine, as another program could: a
        // fraction in an integer column and a text in a numeric one.
        const char *rows = "INSERT INTO KAVRA_FIN__MISTO VALUES (1, 10, 1.5, 'um', 43862);"
                           "INSERT INTO KAVRA_FIN__MISTO VALUES (2, NULL, 'abc', NULL, NULL);"
                           "INSERT INTO KAVRA_FIN__MISTO VALUES (3, 2.5, 3, 'três', NULL);";
        EXPECT_EQ(sqlite3_exec(connection->handle(), rows, nullptr, nullptr, nullptr), SQLITE_OK);
        database.attach(connection.get());
    }

    std::unique_ptr<Connection> connection;
    Database database{QStringLiteral("Data_Base")};
};

// A value as a test names it: its type and the text the engine would show.
struct Expected {
    int type;   // QMetaType id; 0 for null
    QString text;
};
Expected null() { return {0, {}}; }
Expected of(int type, const char *text) { return {type, QString::fromUtf8(text)}; }

struct StorageCase {
    const char *select;   // one column, over the rows ordered by K
    FieldType type;
    std::vector<Expected> values;
};

} // namespace

TEST_F(DataSetStorageTest, ValuesReadBackAsTheEngineTypedThem) {
    const int dbl = QMetaType::Double, lng = QMetaType::LongLong, str = QMetaType::QString;
    const int date = qMetaTypeId<DateTime>();
    const StorageCase cases[] = {
        {"Q", FieldType::Integer, {of(lng, "10"), null(), of(dbl, "2,5")}},
        {"V", FieldType::Float, {of(dbl, "1,5"), of(str, "abc"), of(dbl, "3")}},
        {"T", FieldType::String, {of(str, "um"), null(), of(str, "três")}},
        {"D", FieldType::DateTime, {of(date, "01/02/2020"), null(), null()}},
        // Expressions take the type of their first value that is not null;
        // a number makes every value a number.
        {"CASE WHEN K = 1 THEN NULL ELSE K * 2 END", FieldType::Float, {null(), of(dbl, "4"), of(dbl, "6")}},
        {"CASE WHEN K = 2 THEN 'x' ELSE K END", FieldType::Float, {of(dbl, "1"), of(dbl, "0"), of(dbl, "3")}},
        {"CASE WHEN K = 1 THEN 'a' ELSE K END", FieldType::String, {of(str, "a"), of(lng, "2"), of(lng, "3")}},
        {"CASE WHEN K = 9 THEN 'a' END", FieldType::String, {null(), null(), null()}},
    };
    for (const StorageCase &c : cases) {
        Query q;
        q.sql().setText(u"SELECT "_qs + QString::fromUtf8(c.select) + u" X FROM KAVRA_FIN.MISTO ORDER BY K"_qs);
        for (int reading = 1; reading <= 2; ++reading) {   // the second reading reserves what the first held
            SCOPED_TRACE(std::string(c.select) + ", reading " + std::to_string(reading));
            q.open();
            Field &x = q.field(0);
            EXPECT_EQ(x.dataType(), c.type);
            ASSERT_EQ(q.recordCount(), int(c.values.size()));
            for (size_t row = 0; row < c.values.size(); ++row) {
                q.setRecNo(int(row) + 1);
                const QVariant v = x.value();
                EXPECT_EQ(v.isValid() ? v.userType() : 0, c.values[row].type) << "row " << row + 1;
                EXPECT_EQ(x.asString(), c.values[row].text) << "row " << row + 1;
                EXPECT_EQ(x.isNull(), c.values[row].type == 0) << "row " << row + 1;
                EXPECT_EQ(variantText(q.valueAt(int(row), 0)), c.values[row].text) << "row " << row + 1;
            }
            q.close();
        }
    }
}

TEST_F(DataSetStorageTest, TypedReadsOnStoredRows) {
    Query q;
    q.sql().setText(QStringLiteral("SELECT Q, V, T, D FROM KAVRA_FIN.MISTO ORDER BY K"));
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 10);
    EXPECT_EQ(q.field(1).asFloat(), 1.5);
    EXPECT_EQ(q.field(2).asString(), u"um");
    EXPECT_EQ(q.field(3).asDateTime(), DateTime::encode(2020, 2, 1));
    EXPECT_EQ(q.field(3).asFloat(), 43862);
    q.next();
    EXPECT_EQ(q.field(0).asInteger(), 0) << "null reads as zero";
    EXPECT_EQ(q.field(3).asDateTime(), DateTime());
    EXPECT_THROW(q.field(1).asFloat(), Exception) << "a text that is no number";
    q.next();
    EXPECT_EQ(q.field(0).asFloat(), 2.5);
    EXPECT_EQ(q.field(0).asInteger(), 3);
}

TEST_F(DataSetStorageTest, EditsAndBookmarksOnStoredRows) {
    UpdateSql inMemory;   // empty statements: edits stay in the data set
    Query q;
    q.sql().setText(QStringLiteral("SELECT K, T FROM KAVRA_FIN.MISTO WHERE K <> 2 ORDER BY K"));
    q.cachedUpdates = true;
    q.updateObject = &inMemory;
    q.open();
    Field &k = q.fieldByName(QStringLiteral("K")), &t = q.fieldByName(QStringLiteral("T"));
    q.last();
    const auto tres = q.bookmark();

    // A null in a column that had none, a longer text, a row inserted before
    // the bookmarked one and another removed.
    q.first();
    q.edit();
    t.clear();
    q.post();
    q.next();
    q.edit();
    t.setAsString(QStringLiteral("três e meio"));
    q.post();
    q.first();
    q.insert();
    k.setAsInteger(0);
    t.setAsString(QStringLiteral("zero"));
    q.post();
    q.next();
    EXPECT_TRUE(t.isNull());
    EXPECT_EQ(t.oldValue().toString(), u"um");
    q.first();
    q.remove();   // the inserted row leaves at once

    QStringList texts;
    for (q.first(); !q.eof(); q.next()) texts << (t.isNull() ? u"<null>"_qs : t.asString());
    EXPECT_EQ(texts, (QStringList{u"<null>"_qs, u"três e meio"_qs}));
    ASSERT_TRUE(q.bookmarkValid(tres));
    q.gotoBookmark(tres);
    EXPECT_EQ(k.asInteger(), 3);
    EXPECT_EQ(q.currentValue(1, true).toString(), u"três") << "the value as read";

    q.cancelUpdates();
    texts.clear();
    for (q.first(); !q.eof(); q.next()) texts << t.asString();
    EXPECT_EQ(texts, (QStringList{u"um"_qs, u"três"_qs}));
    EXPECT_FALSE(q.updatesPending());
}

namespace {

// Rows computed from their number: K = row + 1, T "linha N" (null on the second).
class Calculadas : public LentRows {
public:
    QVariant value(int column, int row) const override {
        if (column == 0) return double(row + 1);
        return row == 1 ? QVariant() : QVariant(u"linha %1"_qs.arg(row + 1));
    }
};

} // namespace

TEST_F(DataSetStorageTest, LentRowsReadAndChangeAsStoredOnes) {
    UpdateSql inMemory;
    Query q;
    q.sql().setText(QStringLiteral("SELECT K, T FROM KAVRA_FIN.MISTO WHERE K = 1"));
    q.cachedUpdates = true;
    q.updateObject = &inMemory;
    q.open();
    auto source = std::make_shared<Calculadas>();
    std::weak_ptr<Calculadas> alive = source;
    q.lendRows(std::move(source), 3);
    Field &k = q.fieldByName(QStringLiteral("K")), &t = q.fieldByName(QStringLiteral("T"));

    EXPECT_EQ(test::walkRows(q), (QList<QVariantList>{{1.0, u"linha 1"_qs}, {2.0, QVariant()}, {3.0, u"linha 3"_qs}}))
        << "the statement's own row is replaced";
    q.first();
    q.next();
    EXPECT_TRUE(t.isNull());
    EXPECT_EQ(k.asInteger(), 2);
    EXPECT_EQ(q.valueAt(2, 1).toString(), u"linha 3") << "as a grid reads";
    EXPECT_TRUE(q.updatesPending()) << "lent rows are inserts, as appended ones";

    // A change copies the rows into the data set: the others keep their values.
    q.edit();
    t.setAsString(QStringLiteral("dois"));
    q.post();
    q.last();
    q.remove();
    EXPECT_EQ(test::walkRows(q), (QList<QVariantList>{{1.0, u"linha 1"_qs}, {2.0, u"dois"_qs}}));
    EXPECT_TRUE(alive.expired()) << "the source is let go once its rows are copied";

    q.cancelUpdates();
    EXPECT_TRUE(q.isEmpty());
}

TEST_F(DataSetStorageTest, RefreshThatFailsKeepsTheRows) {
    Query q;
    q.sql().setText(QStringLiteral("SELECT K, T FROM KAVRA_FIN.MISTO ORDER BY K"));
    q.open();
    q.next();
    connection->execute(QStringLiteral("DROP TABLE KAVRA_FIN.MISTO"));
    EXPECT_THROW(q.refresh(), DatabaseError);
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_EQ(q.fieldByName(QStringLiteral("K")).asInteger(), 2);
    q.last();
    EXPECT_EQ(q.fieldByName(QStringLiteral("T")).asString(), u"três");
}

// Columns holding one value on every row (always null, a literal, a setting)
// read back that value on every row, also after a later row brings another
// value or an edit changes one row.
TEST_F(DataSetStorageTest, ColumnsOfOneValueReadBackOnEveryRow) {
    connection->startTransaction();
    for (int k = 10; k < 1010; ++k)
        connection->execute(QStringLiteral("INSERT INTO KAVRA_FIN.MISTO (K, V, T) VALUES (:K, 7.5, :T)"),
                            {{QStringLiteral("K"), k}, {QStringLiteral("T"), k == 1009 ? u"outro"_qs : u"igual"_qs}});
    connection->commit();
    Query q;
    q.cachedUpdates = true;
    q.sql().setText(QStringLiteral("SELECT K, V, T, D, 'eco' E, Q FROM KAVRA_FIN.MISTO WHERE K >= 10 ORDER BY K"));
    q.open();
    ASSERT_EQ(q.recordCount(), 1000);
    for (int row : {0, 1, 500, 998, 999}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(q.valueAt(row, 0).toInt(), 10 + row);
        EXPECT_EQ(q.valueAt(row, 1), QVariant(7.5));
        EXPECT_EQ(q.valueAt(row, 2).toString(), row == 999 ? u"outro"_qs : u"igual"_qs);
        EXPECT_FALSE(q.valueAt(row, 3).isValid());
        EXPECT_EQ(q.valueAt(row, 4).toString(), u"eco");
        EXPECT_FALSE(q.valueAt(row, 5).isValid());
    }
    q.setRecNo(3);
    EXPECT_EQ(q.fieldByName(QStringLiteral("V")).asFloat(), 7.5);
    EXPECT_TRUE(q.fieldByName(QStringLiteral("D")).isNull());
    q.edit();
    q.fieldByName(QStringLiteral("V")).setAsFloat(1);
    q.fieldByName(QStringLiteral("Q")).setAsInteger(4);
    q.post();
    q.setRecNo(6);
    q.remove();
    EXPECT_EQ(q.valueAt(2, 1), QVariant(1.0));
    EXPECT_EQ(q.valueAt(2, 5).toInt(), 4);
    for (int row : {0, 1, 3, 4, 997}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(q.valueAt(row, 1), QVariant(7.5));
        EXPECT_FALSE(q.valueAt(row, 5).isValid());
    }
    EXPECT_EQ(q.valueAt(5, 0).toInt(), 16);   // the row after the removed one
}

#if !defined(__SANITIZE_ADDRESS__)
using kavra::db::test::heapInUse;

TEST_F(DataSetStorageTest, ClosingGivesTheRowsBackAndReopeningDoesNotGrow) {
    connection->startTransaction();
    for (int k = 10; k < 5010; ++k)
        connection->execute(QStringLiteral("INSERT INTO KAVRA_FIN.MISTO (K, V, T) VALUES (:K, :V, :T)"),
                            {{QStringLiteral("K"), k}, {QStringLiteral("V"), k * 0.5}, {QStringLiteral("T"), u"texto"_qs}});
    connection->commit();
    Query q;
    q.sql().setText(QStringLiteral("SELECT K, V, T, D FROM KAVRA_FIN.MISTO"));
    q.open();   // caches warm: the statement, its translation
    q.close();
    const size_t closed = heapInUse();
    for (int i = 0; i < 5; ++i) {
        q.open();
        EXPECT_GT(heapInUse(), closed + 5000 * 3 * sizeof(double)) << "the rows are held while open";
        q.close();
        EXPECT_LE(heapInUse(), closed + 4096) << "and given back on close, reading " << i;
    }
}

// A column of one value holds it once, however many rows it spans.
TEST_F(DataSetStorageTest, AColumnOfOneValueHoldsItOnce) {
    connection->startTransaction();
    for (int k = 10; k < 10010; ++k)
        connection->execute(QStringLiteral("INSERT INTO KAVRA_FIN.MISTO (K, V, T) VALUES (:K, 2.5, 'igual')"), {{QStringLiteral("K"), k}});
    connection->commit();
    Query q;
    q.sql().setText(QStringLiteral("SELECT V, T, D, 'eco' E FROM KAVRA_FIN.MISTO WHERE K >= 10"));
    q.open();   // caches warm
    q.close();
    const size_t closed = heapInUse();
    q.open();
    EXPECT_EQ(q.recordCount(), 10000);
    EXPECT_LT(heapInUse(), closed + 10000) << "a byte a row would be 10,000";
}
#endif
