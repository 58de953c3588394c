#include "platform/db/DatabaseError.h"
#include "platform/db/server/SequenceKeys.h"
#include "platform/db/server/Server.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace kavra;
using namespace kavra::db;

namespace {

qint64 next(Connection &c) { return c.scalar(QStringLiteral("SELECT KAVRA.SQ_NOTIFICACAO.NEXTVAL FROM DUAL")).toLongLong(); }

// The lines the sequences' log gets while the file at `path` is opened, one
// text to read well in a failure.
std::string sequenceLinesOnOpening(const QString &path, std::unique_ptr<Connection> &opened) {
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &c, const QString &m) {
        if (QByteArray(c.category) == "kavra.db.sequences") logged << m;
    });
    opened = server::openDatabase(path);
    qInstallMessageHandler(previous);
    return logged.join(u'\n').toStdString();
}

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
    std::unique_ptr<Connection> db;
    EXPECT_EQ(sequenceLinesOnOpening(path, db), "Sequência SQ_EXECUCAO_REMESSA movida de 0 para 41, a maior chave de "
                                                "KAVRA_FIN.LOG_REMESSA_PAGFOR.ID_EXECUCAO");
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT KAVRA_FIN.SQ_EXECUCAO_REMESSA.NEXTVAL FROM DUAL")).toInt(), 42);
}

// The floor in the file stays behind what the sequence hands out: opening
// compares the table's keys with what was handed out, so keys the sequence
// gave move nothing, and only a key above them moves it, logged from there.
TEST(Sequences, OpeningComparesTheKeysWithWhatTheSequenceHandedOut) {
    struct Case {
        const char *name;
        int taken;      // values taken from the sequence
        int used;       // of those, how many became keys
        int byHand;     // a key written without the sequence, after the last taken; 0 for none
    };
    const Case cases[] = {
        {"every key from the sequence", 3, 3, 0},
        {"values taken and never used", 3, 1, 0},
        {"a key by hand within what was taken", 3, 1, -1},
        {"a key by hand above what was taken", 3, 3, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("erp.db"));
        qint64 last = 0;
        {
            auto db = server::openDatabase(path);
            for (int i = 1; i <= c.taken; ++i) {
                last = db->scalar(QStringLiteral("SELECT KAVRA_FIN.SQ_EXECUCAO_REMESSA.NEXTVAL FROM DUAL")).toLongLong();
                if (i <= c.used)
                    db->execute(QStringLiteral("INSERT INTO KAVRA_FIN.LOG_REMESSA_PAGFOR (ID_EXECUCAO) VALUES (:k)"),
                                {{QStringLiteral("k"), last}});
            }
            if (c.byHand)
                db->execute(QStringLiteral("INSERT INTO KAVRA_FIN.LOG_REMESSA_PAGFOR (ID_EXECUCAO) VALUES (:k)"),
                            {{QStringLiteral("k"), last + c.byHand}});
        }
        std::unique_ptr<Connection> db;
        const std::string logged = sequenceLinesOnOpening(path, db);
        const qint64 highest = std::max(last, last + c.byHand);
        if (c.byHand > 0)
            EXPECT_EQ(logged, u"Sequência SQ_EXECUCAO_REMESSA movida de %1 para %2, a maior chave de "
                              u"KAVRA_FIN.LOG_REMESSA_PAGFOR.ID_EXECUCAO"_qs.arg(last).arg(highest).toStdString());
        else
            EXPECT_EQ(logged, "");
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT KAVRA_FIN.SQ_EXECUCAO_REMESSA.NEXTVAL FROM DUAL")).toLongLong(), highest + 1);
    }
}

// A fresh demo, worked on as a clerk would and opened again: nothing to say.
TEST(Sequences, AFreshDemoOpensSilentlyAfterHandingOutKeys) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("demo.db"));
    {
        auto db = server::openDatabase(path);
        server::loadDemoData(*db);
        db->execute(QStringLiteral("INSERT INTO KAVRA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER) "
                                   "VALUES (KAVRA_FIN.SQ_TITULO_RECEBER_BOLETO.NEXTVAL, 1)"));
        db->execute(QStringLiteral("INSERT INTO KAVRA.NOTIFICACAO (ID_NOTIFICACAO) VALUES (KAVRA.SQ_NOTIFICACAO.NEXTVAL)"));
    }
    std::unique_ptr<Connection> db;
    EXPECT_EQ(sequenceLinesOnOpening(path, db), "");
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

// A store that cannot hand out a value says which file and what is wrong
// with it; the technical text keeps the engine's own words.
TEST(Sequences, AFailingStoreNamesItsFileAndTheCause) {
    const struct Caso {
        const char *nome;
        bool comOProgramaAberto;   // spoiled after the store was first used
        std::function<void(const QString &)> estraga;
        const char16_t *motivo;
    } casos[] = {
        {"danificado", false,
         [](const QString &seq) {
             for (const char *resto : {"-wal", "-shm"}) QFile::remove(seq + QLatin1String(resto));
             QFile f(seq);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(QByteArray(8192, 'x'));
         },
         u"está danificado."},
        {"uma pasta no seu lugar", false,
         [](const QString &seq) {
             for (const char *resto : {"", "-wal", "-shm"}) QFile::remove(seq + QLatin1String(resto));
             ASSERT_TRUE(QDir().mkdir(seq));
         },
         u"não pôde ser aberto"},
        {"apagado com o programa aberto", true,
         [](const QString &seq) {
             for (const char *resto : {"", "-wal", "-shm"}) QFile::remove(seq + QLatin1String(resto));
         },
         u"foi apagado ou movido com o programa aberto; feche e abra o programa novamente."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("erp.db"));
        const QString seq = path + QStringLiteral("-seq");
        std::unique_ptr<Connection> db = server::openDatabase(path);
        next(*db);
        if (!c.comOProgramaAberto) db.reset();
        c.estraga(seq);
        try {
            if (!db) db = server::openDatabase(path);
            next(*db);
            ADD_FAILURE() << "a value was handed out";
        } catch (const DatabaseError &e) {
            EXPECT_TRUE(e.message().startsWith(u"O arquivo de sequenciais "_qs + seq + u' ')) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf16(c.motivo))) << e.message().toStdString();
            EXPECT_TRUE(e.technicalText().contains(u"sequence store"_qs)) << e.technicalText().toStdString();
        }
    }
}
