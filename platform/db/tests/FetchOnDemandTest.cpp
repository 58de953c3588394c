#include "platform/core/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/db/server/tests/FreshDatabase.h"
#include "platform/db/tests/DataSetRows.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace kavra;
using namespace kavra::db;

namespace {

constexpr int kRows = 45;
constexpr int kPage = 10;

// Titles 1..45 with a number, an amount, and a note that only titles from 30
// on carry (an expression column the first page sees only as null).
class FetchOnDemandTest : public ::testing::Test {
protected:
    void SetUp() override {
        connection = Connection::open(kavra::db::testing::freshDatabase(QStringLiteral(":memory:"), false));
        connection->executeScript(QStringLiteral(R"(
CREATE TABLE KAVRA_FIN.TITULO (SEQUENCIAL NUMBER(10) PRIMARY KEY, NUMERO VARCHAR2(20), VALOR NUMBER(15,2));
)"));
        connection->startTransaction();
        for (int i = 1; i <= kRows; ++i)
            connection->execute(QStringLiteral("INSERT INTO KAVRA_FIN.TITULO VALUES (:I, :NUMERO, :VALOR)"),
                                {{QStringLiteral("I"), i}, {QStringLiteral("NUMERO"), u"NF"_qs + QString::number(i)},
                                 {QStringLiteral("VALOR"), i * 1.5}});
        connection->commit();
        database.attach(connection.get());
        update.modifySql = QStringLiteral("UPDATE KAVRA_FIN.TITULO SET VALOR = :VALOR WHERE SEQUENCIAL = :OLD_SEQUENCIAL");
    }

    void prepare(Query &q, bool onDemand) {
        q.sql().setText(QStringLiteral("SELECT SEQUENCIAL, NUMERO, VALOR, CASE WHEN SEQUENCIAL >= 30 THEN VALOR * 2 END NOTA "
                                       "FROM KAVRA_FIN.TITULO ORDER BY SEQUENCIAL"));
        q.fetchOnDemand = onDemand;
        q.fetchSize = kPage;
        q.cachedUpdates = true;
        q.updateObject = &update;
    }

    // Statements of the connection stepped but not yet reset.
    int openStatements() const {
        int n = 0;
        for (sqlite3_stmt *s = sqlite3_next_stmt(connection->handle(), nullptr); s; s = sqlite3_next_stmt(connection->handle(), s))
            n += sqlite3_stmt_busy(s) != 0;
        return n;
    }

    std::unique_ptr<Connection> connection;
    Database database{QStringLiteral("Data_Base")};
    UpdateSql update;
};

} // namespace

// Walking a data set that fetches on demand sees every row as an eager one
// does, in the same order and with the same values, the late expression
// column included.
TEST_F(FetchOnDemandTest, WalkingSeesWhatAnEagerReadingSees) {
    Query eager, lazy;
    prepare(eager, false);
    prepare(lazy, true);
    eager.open();
    lazy.open();
    EXPECT_EQ(lazy.fetchedCount(), kPage);
    EXPECT_FALSE(lazy.allFetched());
    EXPECT_FALSE(lazy.isEmpty());
    EXPECT_EQ(eager.fieldNames(), lazy.fieldNames());
    const QList<QVariantList> expected = test::walkRows(eager);
    ASSERT_EQ(expected.size(), kRows);
    EXPECT_EQ(test::walkRows(lazy), expected);
    EXPECT_TRUE(lazy.allFetched());
    EXPECT_DOUBLE_EQ(lazy.fieldByName(QStringLiteral("NOTA")).asFloat(), 135);   // the last row
}

// Each way of reaching rows not read yet reads as far as it needs, and the
// bookmarks of rows read earlier stay good.
TEST_F(FetchOnDemandTest, NavigationReadsAsFarAsItNeeds) {
    Query q;
    prepare(q, true);
    q.open();
    q.setRecNo(3);
    const DataSet::Bookmark third = q.bookmark();

    ASSERT_TRUE(q.locate(QStringLiteral("NUMERO"), QStringLiteral("NF27")));
    EXPECT_EQ(q.recNo(), 27);
    EXPECT_EQ(q.fetchedCount(), 30);
    EXPECT_FALSE(q.allFetched());
    const DataSet::Bookmark at27 = q.bookmark();

    q.setRecNo(35);
    EXPECT_EQ(q.fieldByName(QStringLiteral("SEQUENCIAL")).asInteger(), 35);
    q.gotoBookmark(third);
    EXPECT_EQ(q.fieldByName(QStringLiteral("SEQUENCIAL")).asInteger(), 3);
    q.gotoBookmark(at27);
    EXPECT_EQ(q.fieldByName(QStringLiteral("SEQUENCIAL")).asInteger(), 27);

    EXPECT_FALSE(q.locate(QStringLiteral("NUMERO"), QStringLiteral("NF99")));
    EXPECT_TRUE(q.allFetched());

    Query counted, last;
    prepare(counted, true);
    prepare(last, true);
    counted.open();
    last.open();
    EXPECT_EQ(counted.recordCount(), kRows);
    EXPECT_TRUE(counted.allFetched());
    last.last();
    EXPECT_TRUE(last.eof());
    EXPECT_EQ(last.fieldByName(QStringLiteral("SEQUENCIAL")).asInteger(), kRows);
    EXPECT_EQ(last.recNo(), kRows);
}

// Saving an edit while rows remain: the data set reads them all before the
// update runs, so none shows twice or goes missing and the update lands.
// Any other write on the connection reads them first as well: the rows are
// the ones the opening found.
TEST_F(FetchOnDemandTest, WritesReadTheRestFirst) {
    Query q;
    prepare(q, true);
    q.open();
    q.setRecNo(2);
    q.edit();
    q.fieldByName(QStringLiteral("VALOR")).setAsFloat(1000);
    q.post();
    EXPECT_FALSE(q.allFetched());   // an edit in the cache writes nothing yet
    q.applyUpdates();
    q.commitUpdates();
    EXPECT_TRUE(q.allFetched());
    EXPECT_EQ(openStatements(), 0);
    EXPECT_DOUBLE_EQ(connection->scalar(QStringLiteral("SELECT VALOR FROM KAVRA_FIN.TITULO WHERE SEQUENCIAL = 2")).toDouble(), 1000);
    EXPECT_EQ(q.recNo(), 2);
    EXPECT_EQ(q.recordCount(), kRows);

    Query other;
    prepare(other, true);
    other.open();
    connection->execute(QStringLiteral("INSERT INTO KAVRA_FIN.TITULO VALUES (46, 'NF46', 1)"));
    connection->execute(QStringLiteral("DELETE FROM KAVRA_FIN.TITULO WHERE SEQUENCIAL = 40"));
    EXPECT_TRUE(other.allFetched());
    EXPECT_EQ(other.recordCount(), kRows);
    EXPECT_TRUE(other.locate(QStringLiteral("SEQUENCIAL"), 40));
    EXPECT_FALSE(other.locate(QStringLiteral("SEQUENCIAL"), 46));
}

// The statement stays open only while rows remain: closing, reading to the
// end, or the connection going away first all let it go.
TEST_F(FetchOnDemandTest, TheStatementIsHeldOnlyWhileRowsRemain) {
    Query q;
    prepare(q, true);
    q.open();
    EXPECT_EQ(openStatements(), 1);
    q.close();
    EXPECT_EQ(openStatements(), 0);
    EXPECT_TRUE(q.allFetched());

    q.open();
    q.fetchMore(kRows);
    EXPECT_EQ(openStatements(), 0);
    EXPECT_TRUE(q.allFetched());

    q.close();
    q.open();
    q.refresh();   // a new reading replaces the old statement
    EXPECT_EQ(openStatements(), 1);
    EXPECT_EQ(q.fetchedCount(), kPage);

    database.detach();
    connection.reset();   // the rows read stay; the rest never come
    EXPECT_TRUE(q.allFetched());
    EXPECT_EQ(q.recordCount(), kPage);
}

// A row that fails while fetching stops the reading: the rows before it
// stay, the error reaches the caller, and the statement is let go.
TEST_F(FetchOnDemandTest, AFailingRowEndsTheReading) {
    connection->registerFunction(QStringLiteral("KAVRA_FIN__CONFERE"), 1, [](Connection &, const QVariantList &args) -> QVariant {
        if (args[0].toInt() == 15) throw Exception(QStringLiteral("título 15 inválido"));
        return args[0];
    });
    Query q;
    q.sql().setText(QStringLiteral("SELECT KAVRA_FIN.CONFERE(SEQUENCIAL) S FROM KAVRA_FIN.TITULO ORDER BY SEQUENCIAL"));
    q.fetchOnDemand = true;
    q.fetchSize = kPage;
    q.open();
    q.setRecNo(kPage);
    EXPECT_ANY_THROW(q.next());
    EXPECT_TRUE(q.allFetched());
    EXPECT_EQ(q.recordCount(), 14);
    EXPECT_EQ(openStatements(), 0);
}

// Over a database file kept in write-ahead mode the rows left step on a
// snapshot of their own: writes on the connection (the list's own save
// included) read nothing ahead, and the rest still come as the opening found
// them. Reopening takes the writes in.
TEST(FetchOnDemandSnapshotTest, WritesLeaveTheRestUnreadAndUnchanged) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto connection = Connection::open(dir.filePath(QStringLiteral("lista.db")));
    connection->execute(QStringLiteral("CREATE TABLE KAVRA_FIN.TITULO (SEQUENCIAL NUMBER(10) PRIMARY KEY, VALOR NUMBER(15,2))"));
    sqlite3_exec(connection->handle(),
                 "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 45) "
                 "INSERT INTO KAVRA_FIN__TITULO SELECT I, I FROM N",
                 nullptr, nullptr, nullptr);
    connection->registerFunction(QStringLiteral("KAVRA_FIN__DOBRO"), 1, [](Connection &, const QVariantList &args) {
        return QVariant(args.value(0).toDouble() * 2);
    });
    Database database{QStringLiteral("Data_Base")};
    database.attach(connection.get());
    UpdateSql update;
    update.modifySql = QStringLiteral("UPDATE KAVRA_FIN.TITULO SET VALOR = :VALOR WHERE SEQUENCIAL = :OLD_SEQUENCIAL");
    Query q;
    // A server function runs on the snapshot's side as well.
    q.sql().setText(QStringLiteral("SELECT SEQUENCIAL, VALOR, KAVRA_FIN.DOBRO(VALOR) DOBRO FROM KAVRA_FIN.TITULO ORDER BY SEQUENCIAL"));
    q.fetchOnDemand = true;
    q.fetchSize = kPage;
    q.cachedUpdates = true;
    q.updateObject = &update;
    q.open();

    q.setRecNo(2);
    q.edit();
    q.fieldByName(QStringLiteral("VALOR")).setAsFloat(1000);
    q.post();
    q.applyUpdates();
    q.commitUpdates();
    connection->execute(QStringLiteral("UPDATE KAVRA_FIN.TITULO SET VALOR = 0 WHERE SEQUENCIAL = 40"));
    connection->execute(QStringLiteral("DELETE FROM KAVRA_FIN.TITULO WHERE SEQUENCIAL = 41"));
    connection->startTransaction();
    connection->execute(QStringLiteral("INSERT INTO KAVRA_FIN.TITULO VALUES (46, 1)"));
    connection->commit();
    EXPECT_EQ(q.fetchedCount(), kPage);
    EXPECT_FALSE(q.allFetched());
    EXPECT_DOUBLE_EQ(connection->scalar(QStringLiteral("SELECT VALOR FROM KAVRA_FIN.TITULO WHERE SEQUENCIAL = 2")).toDouble(), 1000);

    EXPECT_EQ(q.recordCount(), kRows);
    ASSERT_TRUE(q.locate(QStringLiteral("SEQUENCIAL"), 40));
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("VALOR")).asFloat(), 40);
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("DOBRO")).asFloat(), 80);
    EXPECT_TRUE(q.locate(QStringLiteral("SEQUENCIAL"), 41));
    EXPECT_FALSE(q.locate(QStringLiteral("SEQUENCIAL"), 46));

    q.close();
    q.open();
    EXPECT_EQ(q.recordCount(), kRows);   // 41 gone, 46 in
    EXPECT_FALSE(q.locate(QStringLiteral("SEQUENCIAL"), 41));
    EXPECT_TRUE(q.locate(QStringLiteral("SEQUENCIAL"), 46));
    EXPECT_TRUE(q.locate(QStringLiteral("SEQUENCIAL"), 2));
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("VALOR")).asFloat(), 1000);

    // Opened inside a transaction, the reading stays on the connection (the
    // snapshot would miss what the transaction wrote) and a write reads it first.
    q.close();
    connection->startTransaction();
    connection->execute(QStringLiteral("INSERT INTO KAVRA_FIN.TITULO VALUES (47, 1)"));
    q.open();
    connection->execute(QStringLiteral("DELETE FROM KAVRA_FIN.TITULO WHERE SEQUENCIAL = 47"));
    EXPECT_TRUE(q.allFetched());
    EXPECT_TRUE(q.locate(QStringLiteral("SEQUENCIAL"), 47));
    connection->rollback();
    q.close();
    database.detach();
}

// Given its statement's reverse order, last() reads a page from the end and
// leaves the rows between unread; stepping back over them, walking on from
// the first row, locating one and reaching one by position all see every row
// once, in order, as an eager reading does, the late expression column
// included. Changes in the cache to rows read from the end are written as
// any others.
TEST_F(FetchOnDemandTest, TheEndIsReadFromTheEndWhenTheReverseOrderIsGiven) {
    Query eager;
    prepare(eager, false);
    eager.open();
    const QList<QVariantList> expected = test::walkRows(eager);
    const auto fromTheEnd = [this](Query &q) {
        prepare(q, true);
        q.reverseSql = q.sql().text().replace(u"ORDER BY SEQUENCIAL"_qs, u"ORDER BY SEQUENCIAL DESC"_qs);
        q.open();
        q.last();
    };
    const auto current = [](Query &q) {
        QVariantList row;
        for (int i = 0; i < q.fieldCount(); ++i) row << q.field(i).value();
        return row;
    };

    Query q;
    fromTheEnd(q);
    EXPECT_EQ(q.fetchedCount(), 2 * kPage);
    EXPECT_EQ(q.gapRows(), kRows - 2 * kPage);
    EXPECT_EQ(q.recNo(), kRows);
    EXPECT_TRUE(q.eof());
    QList<QVariantList> back;
    for (int i = 0; i < kPage + 3; ++i, q.prior()) back.prepend(current(q));
    EXPECT_EQ(back, expected.mid(kRows - kPage - 3));
    EXPECT_EQ(q.fetchedCount(), 3 * kPage);
    EXPECT_EQ(test::walkRows(q), expected);
    EXPECT_TRUE(q.allFetched());

    Query found;
    fromTheEnd(found);
    ASSERT_TRUE(found.locate(QStringLiteral("SEQUENCIAL"), 20));
    EXPECT_EQ(found.recNo(), 20);
    found.setRecNo(30);   // nearer the end's rows: read back from them
    EXPECT_EQ(current(found), expected[29]);
    EXPECT_EQ(found.fetchedCount(), 4 * kPage);
    EXPECT_EQ(found.recordCount(), kRows);
    EXPECT_EQ(test::walkRows(found), expected);

    Query edited;
    update.deleteSql = QStringLiteral("DELETE FROM KAVRA_FIN.TITULO WHERE SEQUENCIAL = :OLD_SEQUENCIAL");
    fromTheEnd(edited);
    edited.remove();
    EXPECT_EQ(edited.recNo(), kRows - 1);
    edited.edit();
    edited.fieldByName(QStringLiteral("VALOR")).setAsFloat(1000);
    edited.post();
    edited.applyUpdates();
    edited.commitUpdates();
    EXPECT_DOUBLE_EQ(connection->scalar(QStringLiteral("SELECT VALOR FROM KAVRA_FIN.TITULO WHERE SEQUENCIAL = 44")).toDouble(), 1000);
    EXPECT_EQ(connection->scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.TITULO")).toInt(), kRows - 1);
    EXPECT_EQ(edited.recordCount(), kRows - 1);
    EXPECT_EQ(edited.fieldByName(QStringLiteral("SEQUENCIAL")).asInteger(), 44);

    // A statement changed drops the reverse order given for the old one.
    Query changed;
    fromTheEnd(changed);
    changed.sql().setText(changed.sql().text());
    EXPECT_TRUE(changed.reverseSql.isEmpty());
}
