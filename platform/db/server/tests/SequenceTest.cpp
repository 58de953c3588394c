#include "platform/db/DatabaseError.h"
#include "platform/db/server/SequenceKeys.h"
#include "platform/db/server/Server.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace kavra;
using namespace kavra::db;

namespace {

qint64 next(Connection &c) { return c.scalar(QStringLiteral("SELECT KAVRA.SQ_NOTIFICACAO.NEXTVAL FROM DUAL")).toLongLong(); }

} // namespace

// A value is taken outside the caller's transaction: neither a rollback, nor
// a failed statement, nor another clerk's open transaction makes it come back
// or wait.
TEST(Sequences, AValueIsNeverHandedOutTwice) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("erp.db"));
    auto first = server::openDatabase(path);
    auto second = server::openDatabase(path);
    first->execute(QStringLiteral("CREATE TABLE KAVRA.T (ID NUMBER(10) NOT NULL, NOME VARCHAR2(10) NOT NULL)"));
    QList<qint64> taken;

    first->startTransaction();
    taken << next(*first);
    first->rollback();

    EXPECT_THROW(first->execute(QStringLiteral("INSERT INTO KAVRA.T (ID, NOME) VALUES (KAVRA.SQ_NOTIFICACAO.NEXTVAL, NULL)")),
                 DatabaseError);
    taken << first->scalar(QStringLiteral("SELECT KAVRA.SQ_NOTIFICACAO.CURRVAL FROM DUAL")).toLongLong();

    first->startTransaction();
    first->execute(QStringLiteral("INSERT INTO KAVRA.T (ID, NOME) VALUES (KAVRA.SQ_NOTIFICACAO.NEXTVAL, 'A')"));
    taken << first->scalar(QStringLiteral("SELECT KAVRA.SQ_NOTIFICACAO.CURRVAL FROM DUAL")).toLongLong();
    taken << next(*second);   // the first clerk's transaction is still open
    first->commit();

    second.reset();
    first.reset();
    auto reopened = server::openDatabase(path);
    taken << next(*reopened);
    for (int i = 1; i < taken.size(); ++i) EXPECT_GT(taken[i], taken[i - 1]) << i;
}

TEST(Sequences, ABusyStoreIsWaitedForAndThenRefusedSayingNothingWasStored) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("erp.db"));
    auto db = server::openDatabase(path, OpenOptions{.busyTimeoutMs = 20});
    const qint64 before = next(*db);

    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open((path + QStringLiteral("-seq")).toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        next(*db);
        ADD_FAILURE() << "a value was taken from a store another writer holds";
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.message(), u"Outro usuário está gravando no banco de dados neste momento; nada foi gravado. "
                               u"Tente novamente em instantes.");
    }
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(next(*db), before + 1);
}

// Rows that came by other means (an older version, the demo) are never
// handed their keys again: opening the file moves the sequence, and says so.
TEST(Sequences, OpeningMovesASequenceBehindItsTableAndLogsIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("erp.db"));
    {
        auto db = server::openDatabase(path);
        db->execute(QStringLiteral("INSERT INTO KAVRA_FIN.LOG_REMESSA_PAGFOR (ID_EXECUCAO) VALUES (41)"));
        db->execute(QStringLiteral("UPDATE KAVRA_SEQUENCE SET LAST_VALUE = 0 WHERE NAME = 'SQ_EXECUCAO_REMESSA'"));
    }
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &c, const QString &m) {
        if (QByteArray(c.category) == "kavra.db.sequences") logged << m;
    });
    auto db = server::openDatabase(path);
    qInstallMessageHandler(previous);
    EXPECT_EQ(logged, QStringList{u"Sequência SQ_EXECUCAO_REMESSA movida de 0 para 41, a maior chave de "
                                  u"KAVRA_FIN.LOG_REMESSA_PAGFOR.ID_EXECUCAO"_qs});
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT KAVRA_FIN.SQ_EXECUCAO_REMESSA.NEXTVAL FROM DUAL")).toInt(), 42);
}

// Every sequence of the schema feeds a key the table lists, and the demo
// leaves each one at or above the keys its rows use.
TEST(Sequences, TheDemoLeavesEverySequenceAboveItsKeys) {
    auto db = server::openDatabase(QStringLiteral(":memory:"));
    server::loadDemoData(*db);
    QStringList mapped;
    for (const server::SequenceKey &k : server::sequenceKeys()) {
        mapped << QString::fromLatin1(k.sequence);
        const qint64 last = db->scalar(QStringLiteral("SELECT LAST_VALUE FROM KAVRA_SEQUENCE WHERE NAME = :n"),
                                       {{QStringLiteral("n"), mapped.last()}}).toLongLong();
        const QVariant highest = db->scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(QLatin1String(k.column),
                                                                                       QLatin1String(k.table)));
        EXPECT_GE(last, highest.toLongLong()) << k.sequence;
    }
    Cursor sequences = db->query(QStringLiteral("SELECT NAME FROM KAVRA_SEQUENCE ORDER BY NAME"));
    QStringList unmapped;
    while (sequences.next())
        if (!mapped.contains(sequences.toString(0))) unmapped << sequences.toString(0);
    EXPECT_EQ(unmapped, QStringList{u"SQ_HISTOR_CONCILIACAO_EXTRATO"_qs});   // its table is not in this schema
}
