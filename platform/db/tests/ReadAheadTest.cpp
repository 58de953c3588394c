#include "platform/db/Connection.h"
#include "platform/db/ReadAhead.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>

using namespace kavra::db;

namespace {

// A file database with a numbered table, and a reading of it that writes
// each row as its number's eight bytes.
class ReadAheadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db = Connection::open(dir.path() + u"/leitura.db"_qs);
        db->executeScript(u"CREATE TABLE KAVRA_FIN.NUMERO (N NUMBER(10) NOT NULL, TEXTO VARCHAR2(20));"_qs);
        db->startTransaction();
        for (int i = 1; i <= kLinhas; ++i)
            db->execute(u"INSERT INTO KAVRA_FIN.NUMERO (N, TEXTO) VALUES (:N, :T)"_qs, {{u"N"_qs, i}, {u"T"_qs, QString::number(i)}});
        db->commit();
    }

    std::unique_ptr<ReadAhead> le(const QString &sql) {
        auto paralela = db->openParallelReader();
        if (!paralela) return nullptr;
        Cursor cursor = paralela->query(sql);
        return std::make_unique<ReadAhead>(std::move(paralela), std::move(cursor), [](sqlite3_stmt *Linha, std::string &Bloco) {
            const qint64 n = sqlite3_column_int64(Linha, 0);
            Bloco.append(reinterpret_cast<const char *>(&n), sizeof n);
        });
    }

    static std::vector<qint64> numeros(const std::string &Bloco) {
        std::vector<qint64> out(Bloco.size() / sizeof(qint64));
        std::memcpy(out.data(), Bloco.data(), out.size() * sizeof(qint64));
        return out;
    }

    // More rows than the blocks in flight can hold, so the reading waits for its reader.
    static constexpr int kLinhas = int(ReadAhead::kBlockBytes / sizeof(qint64) * 6);
    QTemporaryDir dir;
    std::unique_ptr<Connection> db;
};

} // namespace

TEST_F(ReadAheadTest, GivesEveryRowInOrderWhileTheConnectionWrites) {
    auto leitura = le(u"SELECT N FROM KAVRA_FIN.NUMERO ORDER BY N"_qs);
    ASSERT_TRUE(leitura);
    std::string bloco;
    qint64 esperado = 1;
    int blocos = 0;
    while (leitura->next(bloco)) {
        ++blocos;
        for (const qint64 n : numeros(bloco)) ASSERT_EQ(n, esperado++);
        // The reading's own connection leaves this one free to write, in its
        // own transaction, while the reading is still open.
        if (blocos == 1) db->execute(u"DELETE FROM KAVRA_FIN.NUMERO WHERE N > 10"_qs);
    }
    EXPECT_EQ(esperado, kLinhas + 1);   // a snapshot: rows deleted meanwhile are still read
    EXPECT_GT(blocos, 4);
    EXPECT_FALSE(leitura->next(bloco));
    EXPECT_EQ(db->scalar(u"SELECT COUNT(*) FROM KAVRA_FIN.NUMERO"_qs).toInt(), 10);
}

TEST_F(ReadAheadTest, AFailureComesAfterTheRowsReadBeforeIt) {
    // The statement fails at the row whose text is not a number.
    db->execute(u"UPDATE KAVRA_FIN.NUMERO SET TEXTO = 'x' WHERE N = 7"_qs);
    auto leitura = le(u"SELECT N, TO_NUMBER(TEXTO) FROM KAVRA_FIN.NUMERO"_qs);   // in the order written
    ASSERT_TRUE(leitura);
    std::string bloco;
    std::vector<qint64> lidos;
    try {
        while (leitura->next(bloco))
            for (const qint64 n : numeros(bloco)) lidos.push_back(n);
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.oraCode(), u"ORA-01722"_qs) << e.what();
    }
    EXPECT_EQ(lidos, (std::vector<qint64>{1, 2, 3, 4, 5, 6}));
    EXPECT_THROW(leitura->next(bloco), DatabaseError);   // and told again
}

TEST_F(ReadAheadTest, StoppedHalfWayLetsTheFileBeWritten) {
    {
        auto leitura = le(u"SELECT N FROM KAVRA_FIN.NUMERO ORDER BY N"_qs);
        ASSERT_TRUE(leitura);
        std::string bloco;
        ASSERT_TRUE(leitura->next(bloco));
    }
    db->execute(u"DELETE FROM KAVRA_FIN.NUMERO"_qs);
    EXPECT_EQ(db->scalar(u"SELECT COUNT(*) FROM KAVRA_FIN.NUMERO"_qs).toInt(), 0);
}

// A second reading is refused where it could read other rows than this
// connection or hold its writes up.
TEST_F(ReadAheadTest, NoParallelReadingWhereItWouldDiffer) {
    EXPECT_TRUE(db->openParallelReader());
    db->startTransaction();
    EXPECT_FALSE(db->openParallelReader()) << "inside a transaction";
    db->rollback();
    EXPECT_FALSE(Connection::open(u":memory:"_qs)->openParallelReader()) << "in memory";
    ASSERT_EQ(sqlite3_exec(db->handle(), "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(db->openParallelReader()) << "without the write-ahead log";
}
