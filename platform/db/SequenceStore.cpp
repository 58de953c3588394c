#include "platform/db/SequenceStore.h"
#include "platform/core/Exception.h"

#include <sqlite3.h>

#include <algorithm>

namespace kavra::db {
namespace {

[[noreturn]] void failOn(sqlite3 *db, const char *what) {
    const int code = sqlite3_extended_errcode(db);
    if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED) throw Exception(SequenceStore::busyMessage());
    throw Exception(QStringLiteral("Falha ao gerar o sequencial (%1): %2")
                        .arg(QString::fromLatin1(what), QString::fromUtf8(sqlite3_errmsg(db))));
}

void exec(sqlite3 *db, const char *sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) failOn(db, sql);
}

} // namespace

QString SequenceStore::fileFor(const QString &databaseFile) {
    if (databaseFile.isEmpty() || databaseFile == u":memory:") return {};
    return databaseFile + QStringLiteral("-seq");
}

QString SequenceStore::busyMessage() {
    // An application error: the clerk reads the text as it is.
    return QStringLiteral("ORA-20000: Outro usuário está gravando no banco de dados neste momento; nada foi gravado. "
                          "Tente novamente em instantes.");
}

SequenceStore::SequenceStore(const QString &databaseFile, int busyTimeoutMs) {
    const QString file = fileFor(databaseFile);
    const QByteArray path = file.isEmpty() ? QByteArrayLiteral(":memory:") : file.toUtf8();
    const int rc = sqlite3_open_v2(path.constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw Exception(QStringLiteral("Falha ao abrir os sequenciais (%1): %2").arg(file, message));
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
    try {
        // As the database itself: a commit costs no flush to disk.
        if (!file.isEmpty()) exec(m_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL");
        exec(m_db, "CREATE TABLE IF NOT EXISTS HANDED_OUT (NAME TEXT PRIMARY KEY, LAST_VALUE INTEGER NOT NULL)");
    } catch (...) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw;
    }
}

SequenceStore::~SequenceStore() { sqlite3_close_v2(m_db); }

qint64 SequenceStore::next(const QByteArray &name, qint64 floor, qint64 increment) {
    exec(m_db, "BEGIN IMMEDIATE");
    try {
        qint64 last = floor;
        if (const std::optional<qint64> handed = handedOut(name))
            last = increment >= 0 ? std::max(floor, *handed) : std::min(floor, *handed);
        const qint64 value = last + increment;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_db, "INSERT OR REPLACE INTO HANDED_OUT (NAME, LAST_VALUE) VALUES (?1, ?2)", -1, &st,
                               nullptr) != SQLITE_OK)
            failOn(m_db, "INSERT");
        sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 2, value);
        const int written = sqlite3_step(st);
        sqlite3_finalize(st);
        if (written != SQLITE_DONE) failOn(m_db, "INSERT");
        exec(m_db, "COMMIT");
        return value;
    } catch (...) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

std::optional<qint64> SequenceStore::handedOut(const QByteArray &name) {
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT LAST_VALUE FROM HANDED_OUT WHERE NAME = ?1", -1, &st, nullptr) != SQLITE_OK)
        failOn(m_db, "SELECT");
    sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    std::optional<qint64> value;
    if (rc == SQLITE_ROW) value = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) failOn(m_db, "SELECT");
    return value;
}

} // namespace kavra::db
