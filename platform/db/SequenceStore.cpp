#include "platform/db/SequenceStore.h"
#include "platform/core/Exception.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/FalhaArquivoBanco.h"

#include <sqlite3.h>

#include <QFile>

#include <algorithm>

#include <sys/stat.h>

namespace kavra::db {
namespace {

// The store's own reason in the clerk's words (which file, and what is wrong
// with it), the engine's text behind it for the log.
[[noreturn]] void failOn(sqlite3 *db, const QString &file, const char *what, int code = 0) {
    if (!code) code = sqlite3_extended_errcode(db);
    // The low byte is the primary code, so extended forms count too: SQLITE_BUSY_SNAPSHOT is 517,
    // and 517 & 0xff is 5, SQLITE_BUSY.
    if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED) throw Exception(SequenceStore::busyMessage());
    const QString engine = QStringLiteral("sequence store %1 (%2): %3")
                               .arg(file, QString::fromLatin1(what),
                                    db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory"));
    QString user = falhaDoArquivo(code, db ? sqlite3_system_errno(db) : 0,
                                                  QStringLiteral("O arquivo de sequenciais"), file);
    // No ready text for this code, so the clerk gets a general one with the number.
    if (user.isEmpty())
        user = QStringLiteral("Não foi possível gerar o sequencial no arquivo de sequenciais %1: erro %2 do banco de dados.")
                   .arg(file)
                   .arg(code);
    throw Exception(comTextoDoMotor(user, engine));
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

void SequenceStore::exec(const char *sql) {
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) failOn(m_db, m_file, sql);
}

SequenceStore::SequenceStore(const QString &databaseFile, int busyTimeoutMs) : m_file(fileFor(databaseFile)) {
    const QByteArray path = m_file.isEmpty() ? QByteArrayLiteral(":memory:") : m_file.toUtf8();
    // NOMUTEX leaves the connection without a lock of its own, so it must not be used by two
    // threads at once.
    const int rc = sqlite3_open_v2(path.constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_extended_result_codes(m_db, 1);
        try {
            failOn(m_db, m_file, "open", m_db ? sqlite3_extended_errcode(m_db) : rc);
        } catch (...) {
            // The destructor does not run when the constructor throws, so the handle, which SQLite
            // may return even from a failed open, is closed here.
            sqlite3_close_v2(m_db);
            m_db = nullptr;
            throw;
        }
    }
    sqlite3_extended_result_codes(m_db, 1);
    // Set before the first statements, which can already meet another process's lock.
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
    struct stat opened {};
    if (!m_file.isEmpty() && ::stat(QFile::encodeName(m_file).constData(), &opened) == 0) {
        m_inode = opened.st_ino;
        m_device = opened.st_dev;
    }
    try {
        // As the database itself: a commit costs no flush to disk.
        if (!m_file.isEmpty()) exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL");
        exec("CREATE TABLE IF NOT EXISTS HANDED_OUT (NAME TEXT PRIMARY KEY, LAST_VALUE INTEGER NOT NULL)");
    } catch (...) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw;
    }
}

SequenceStore::~SequenceStore() { sqlite3_close_v2(m_db); }

// The engine goes on writing into a file removed under it, and those values
// would be lost with it: a store whose file is gone or replaced refuses.
void SequenceStore::checkFileInPlace() {
    if (m_file.isEmpty()) return;
    struct stat now {};
    if (::stat(QFile::encodeName(m_file).constData(), &now) != 0 || now.st_ino != m_inode || now.st_dev != m_device)
        failOn(m_db, m_file, "file moved", SQLITE_READONLY_DBMOVED);
}

qint64 SequenceStore::next(const QByteArray &name, qint64 floor, qint64 increment) {
    checkFileInPlace();
    // IMMEDIATE takes the write lock before the read, so two writers cannot both read the same
    // last value. It stands outside the try because a failed BEGIN leaves nothing to roll back.
    exec("BEGIN IMMEDIATE");
    try {
        // With floor 100, 107 handed out and increment 1, the last is 107 and the value 108. Going
        // down by 1 from floor 100 with 95 handed out, it is 95 and the value 94. With nothing
        // handed out the floor counts as the last.
        qint64 last = floor;
        if (const std::optional<qint64> handed = handedOut(name))
            last = increment >= 0 ? std::max(floor, *handed) : std::min(floor, *handed);
        const qint64 value = last + increment;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_db, "INSERT OR REPLACE INTO HANDED_OUT (NAME, LAST_VALUE) VALUES (?1, ?2)", -1, &st,
                               nullptr) != SQLITE_OK)
            failOn(m_db, m_file, "INSERT");
        sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 2, value);
        const int written = sqlite3_step(st);
        // Finalized before the result is checked, so a failed write does not leak the statement.
        sqlite3_finalize(st);
        if (written != SQLITE_DONE) failOn(m_db, m_file, "INSERT");
        exec("COMMIT");
        return value;
    } catch (...) {
        // The result is ignored so that the first failure is the one reported.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// Opens no transaction, since next() calls it inside its own.
std::optional<qint64> SequenceStore::handedOut(const QByteArray &name) {
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT LAST_VALUE FROM HANDED_OUT WHERE NAME = ?1", -1, &st, nullptr) != SQLITE_OK)
        failOn(m_db, m_file, "SELECT");
    sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    std::optional<qint64> value;
    if (rc == SQLITE_ROW) value = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) failOn(m_db, m_file, "SELECT");
    return value;
}

} // namespace kavra::db
