/*
 * Runs Oracle-style SQL on SQLite: each text is translated against a catalog of known tables,
 * columns and functions, prepared, bound by name and stepped. Texts pass through entry(), which
 * caches translations, then prepare(), which caches engine statements; a Cursor or runTranslated
 * marks a statement busy and gives it back. The catalog and the cache go together, because a
 * translation is valid just for the catalog it was made with, so DDL and new functions drop both.
 * Writes and transaction changes first finish the open readers. Failures of the engine become
 * DatabaseError with an ORA code where one fits.
 */
#include "platform/db/Connection.h"

#include <cassert>
#include "platform/core/DateTime.h"
#include "platform/db/FalhaArquivoBanco.h"
#include "platform/db/OracleFunctions.h"
#include "platform/db/PostgresConnection.h"
#include "platform/db/oracle/Dialect.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <cassert>
#include <vector>

namespace kavra::db {

using oracle::StatementKind;

// One prepared statement of one translated text. A statement in use by an
// open cursor is not shared: a nested use of the same text prepares its own.
struct CachedStatement {
    // Owned here and finalized by the destructor. It stays null when preparation fails, which is
    // harmless because finalizing a null statement does nothing.
    sqlite3_stmt *stmt = nullptr;
    oracle::Statement meta;
    // One type per result column, worked out once in prepare() so that reading rows does not look
    // at declarations again.
    QList<ColumnType> types;
    // Set by openCursor and runTranslated, cleared by the Cursor or the Release guard that resets
    // the statement. Leaving it set would make prepare() build a throwaway statement on each later
    // use of the text.
    bool inUse = false;
    ~CachedStatement() { sqlite3_finalize(stmt); }
};

struct CacheEntry {
    oracle::Translation translation;
    QList<std::shared_ptr<CachedStatement>> statements;   // one per translated statement, prepared on first use
};

struct Connection::Impl {
    std::optional<oracle::Catalog> catalog;
    QHash<QString, CacheEntry> cache;
    // The text used last, compared by identity first: a caller running one
    // statement in a loop passes the same string and skips the hashing.
    QString lastSql;
    // Points into cache, so it must be dropped before anything that can move or remove entries: an
    // insert, or clearCache.
    CacheEntry *lastEntry = nullptr;
    // A cursor that is still open keeps its own shared reference to its statement, so dropping the
    // cache under it does not finalize what it is reading.
    void clearCache() {
        cache.clear();
        lastEntry = nullptr;
        lastSql.clear();
    }
    QStringList functions;          // registered server functions, for package names
    QHash<QString, Connection::Procedure> procedures;
    std::vector<std::weak_ptr<Connection::OpenReader>> readers;
    // Server functions as registered, for the readers opened beside this connection.
    struct RegisteredFunction {
        QString name;
        int argCount;
        Connection::Function function;
    };
    // Kept in order of registration and replayed in that order on each new parallel reader, so a
    // name registered twice ends with the same definition there as here.
    std::vector<RegisteredFunction> functionDefinitions;
    // Snapshot readers given back, ready for the next lease.
    struct ReaderPool {
        std::vector<std::unique_ptr<Connection>> idle;
        static constexpr size_t kKeep = 2;
    };
    // Shared so that a lease can hold a weak reference: a reader returned after this connection is
    // gone finds no pool and is closed instead.
    std::shared_ptr<ReaderPool> readerPool = std::make_shared<ReaderPool>();
    int savepointDepth = 0;
    bool held = false;              // holdTransaction: the owner's transaction is open
    // Raised by startTransaction and lowered by commit and rollback. startTransaction refuses to
    // run while it is above zero, so it moves between 0 and 1.
    int heldLevels = 0;             // savepoints the others opened inside it
    bool catalogStale = false;      // DDL ran; refreshed when the text that ran it ends
    bool deferCatalog = false;      // inside executeScript
    // The columns of each stored database by its name in upper case ("MAIN",
    // "MASTER"), as last read outside a transaction (see readCatalog).
    struct TableColumns {
        QHash<QString, QString> types;
        QStringList order;
    };
    struct StoredColumns {
        QString file;      // the database's file (empty in memory) and
        int version = -1;  // schema version when they were read
        QHash<QString, TableColumns> tables;   // by the table's name in its database
    };
    QHash<QString, StoredColumns> storedColumns;
    static constexpr int kCacheLimit = 512;
};

namespace {

// Executed on every open of a file, so each statement has to be repeatable: the tables are created
// when absent, and the guarded INSERT keeps DUAL at one row, as a second row would double the
// result of a SELECT from it.
const char *const kEngineSetup = R"sql(
CREATE TABLE IF NOT EXISTS DUAL (DUMMY VARCHAR2(1));
INSERT INTO DUAL (DUMMY) SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM DUAL);
CREATE TABLE IF NOT EXISTS KAVRA_SEQUENCE (NAME TEXT PRIMARY KEY, LAST_VALUE INTEGER NOT NULL,
                                           INCREMENT_BY INTEGER NOT NULL DEFAULT 1);
CREATE TABLE IF NOT EXISTS KAVRA_ENGINE (NAME VARCHAR2(30) PRIMARY KEY, VALUE VARCHAR2(100));
)sql";


// Picks the code from the most specific evidence to the least: a code already in the message, the
// extended result code, its primary code, then the wording of the message. An empty string means
// no ORA code fits. The message must be the engine's raw one, because readableMessage strips the
// ORA prefix tested first.
QString oraCodeFor(int extended, const QString &message, const QString &sql) {
    // Server functions report errors as "ORA-20000: text" (see registerFunction); the first nine
    // characters are the code, here "ORA-20000".
    if (message.startsWith(u"ORA-")) return message.left(9);
    switch (extended) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY: return QStringLiteral("ORA-00001");
    case SQLITE_CONSTRAINT_NOTNULL: return QStringLiteral("ORA-01400");
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        // A delete fails on the children it would orphan; an insert or update
        // on the parent it lacks.
        return sql.trimmed().startsWith(u"DELETE", Qt::CaseInsensitive) ? QStringLiteral("ORA-02292")
                                                                       : QStringLiteral("ORA-02291");
    default: break;
    }
    // Extended codes carry the primary code in their low byte. SQLITE_BUSY_SNAPSHOT is 517, and
    // 517 & 0xff is 5, SQLITE_BUSY, so each variant of busy or locked gives the same ORA code.
    switch (extended & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return QStringLiteral("ORA-00054");
    default: break;
    }
    if (message.startsWith(u"no such table")) return QStringLiteral("ORA-00942");
    if (message.startsWith(u"no such column") || message.startsWith(u"no such function"))
        return QStringLiteral("ORA-00904");
    return {};
}

// The engine names tables as stored (KAVRA_FIN__TITULO_PAGAR); messages name
// them as the system does.
QString readableMessage(const QString &message) {
    // The first group is lazy, so a name splits at its first double underscore:
    // KAVRA_FIN__TITULO_PAGAR becomes KAVRA_FIN.TITULO_PAGAR.
    static const QRegularExpression stored(QStringLiteral(R"(\b([A-Za-z][A-Za-z0-9_]*?)__([A-Za-z0-9_]+))"));
    QString out = message;
    out.replace(stored, QStringLiteral("\\1.\\2"));
    // The code travels separately in the DatabaseError, so "ORA-20000: saldo" is shown as "saldo".
    // Without a colon indexOf gives -1, the cut starts at 0 and the whole text stays.
    if (out.startsWith(u"ORA-"_qs)) out = out.mid(out.indexOf(u':') + 1).trimmed();
    return out;
}

} // namespace

// Maps a declared type to the type values are read as. The tests run in order and the first match
// wins, on upper-case text, so "varchar2(30)" is Text through CHAR. A null declaration, which
// SQLite gives for expressions, is Unknown, and prepare() then tries the translator's hints.
ColumnType typeFromDeclaration(const char *decl) {
    if (!decl) return ColumnType::Unknown;
    const QString d = QString::fromLatin1(decl).toUpper();
    if (d.startsWith(u"DATE") || d.startsWith(u"TIMESTAMP")) return ColumnType::Date;
    if (d.contains(u"CHAR") || d.contains(u"CLOB") || d.contains(u"TEXT")) return ColumnType::Text;
    if (d.contains(u"BLOB") || d.startsWith(u"RAW") || d.startsWith(u"LONG RAW")) return ColumnType::Blob;
    if (d.startsWith(u"INT")) return ColumnType::Integer;
    if (d.startsWith(u"NUMBER")) {
        // NUMBER(p) / NUMBER(p,0) with up to 9 digits is an integer; the rest
        // (keys of 10+ digits, money, plain NUMBER) are floating point.
        static const QRegularExpression re(QStringLiteral(R"(NUMBER\s*\(\s*(\d+)\s*(?:,\s*(\d+)\s*)?\))"));
        const auto m = re.match(d);
        // NUMBER(9) has an empty second group, which converts to 0, so it is Integer. NUMBER(10)
        // fails the digit limit and NUMBER(5,2) fails the scale test; both are Float, as is plain
        // NUMBER, which does not match the pattern at all.
        if (m.hasMatch() && m.captured(1).toInt() <= 9 && m.captured(2).toInt() == 0) return ColumnType::Integer;
        return ColumnType::Float;
    }
    if (d.startsWith(u"FLOAT") || d.startsWith(u"REAL") || d.startsWith(u"DOUBLE")) return ColumnType::Float;
    return ColumnType::Unknown;
}

// ---------------------------------------------------------------- Cursor

Cursor::Cursor(Connection *connection, std::shared_ptr<CachedStatement> statement, QString sql)
    : m_connection(connection), m_statement(std::move(statement)), m_sql(std::move(sql)) {}

// A cursor over a row source has no engine statement, which is why the accessors ask m_rows first
// and touch m_statement just when it is null.
Cursor::Cursor(std::unique_ptr<RowSource> rows) : m_rows(std::move(rows)) {}

// Moving empties the other cursor's statement pointer, so its destructor neither resets the
// statement nor marks it free while this cursor is still reading.
Cursor::Cursor(Cursor &&other) noexcept
    : m_connection(other.m_connection), m_statement(std::move(other.m_statement)), m_rows(std::move(other.m_rows)),
      m_sql(std::move(other.m_sql)), m_done(other.m_done) {}

Cursor &Cursor::operator=(Cursor &&other) noexcept {
    if (this != &other) {
        // The statement held so far must be given back before the pointer is replaced: the cache
        // may still own it, and it would stay marked as in use with no cursor left to clear it.
        if (m_statement) { sqlite3_reset(m_statement->stmt); m_statement->inUse = false; }
        m_connection = other.m_connection;
        m_statement = std::move(other.m_statement);
        m_rows = std::move(other.m_rows);
        m_sql = std::move(other.m_sql);
        m_done = other.m_done;
    }
    return *this;
}

Cursor::~Cursor() {
    if (m_statement) {
        sqlite3_reset(m_statement->stmt);   // every use binds all its parameters again
        m_statement->inUse = false;
    }
}

// Moves to the next row; false at the end, an exception on failure. The query does its work here,
// so an error in it shows up on a call to next() and not when the cursor is opened.
bool Cursor::next() {
    if (m_rows) return m_rows->next();
    if (m_done || !m_statement) return false;
    const int rc = sqlite3_step(m_statement->stmt);
    if (rc == SQLITE_ROW) return true;
    // Recorded before the outcome is examined, so a cursor that ended or failed stays ended.
    // Stepping a finished statement again would make SQLite restart the query from its first row.
    m_done = true;
    if (rc == SQLITE_DONE) return false;
    m_connection->fail(m_sql, rc);
}

int Cursor::columnCount() const {
    if (m_rows) return m_rows->columnCount();
    return m_statement ? int(m_statement->types.size()) : 0;
}

QString Cursor::columnName(int i) const {
    if (m_rows) return m_rows->columnName(i);
    return QString::fromUtf8(sqlite3_column_name(m_statement->stmt, i));
}

ColumnType Cursor::columnType(int i) const {
    if (m_rows) return m_rows->columnType(i);
    return m_statement->types.value(i, ColumnType::Unknown);
}

// Looks at the storage of the current row's value, not at the column type, as do isNumber, isText
// and isInteger: in SQLite two rows of one column may differ in storage.
bool Cursor::isNull(int i) const {
    if (m_rows) return m_rows->isNull(i);
    return sqlite3_column_type(m_statement->stmt, i) == SQLITE_NULL;
}

bool Cursor::isNumber(int i) const {
    if (m_rows) return m_rows->isNumber(i);
    const int storage = sqlite3_column_type(m_statement->stmt, i);
    return storage == SQLITE_INTEGER || storage == SQLITE_FLOAT;
}

bool Cursor::isText(int i) const {
    if (m_rows) return m_rows->isText(i);
    return sqlite3_column_type(m_statement->stmt, i) == SQLITE_TEXT;
}

bool Cursor::isInteger(int i) const {
    if (m_rows) return m_rows->isInteger(i);
    return sqlite3_column_type(m_statement->stmt, i) == SQLITE_INTEGER;
}

// A view into the engine's own buffer, without a copy. It holds until the cursor moves, closes, or
// the same column is converted to another form, so callers must copy what they want to keep.
QByteArrayView Cursor::bytes(int i) const {
    if (m_rows) return m_rows->bytes(i);
    sqlite3_stmt *s = m_statement->stmt;
    // The pointer is fetched before the size is asked: for a number, sqlite3_column_text converts
    // the value to text first, and the byte count must be that of the converted text.
    const void *data = sqlite3_column_type(s, i) == SQLITE_BLOB ? sqlite3_column_blob(s, i) : sqlite3_column_text(s, i);
    return QByteArrayView(static_cast<const char *>(data), sqlite3_column_bytes(s, i));
}

double Cursor::toDouble(int i) const {
    if (m_rows) return m_rows->toDouble(i);
    return sqlite3_column_double(m_statement->stmt, i);
}

qint64 Cursor::toInt64(int i) const {
    if (m_rows) return m_rows->toInt64(i);
    return sqlite3_column_int64(m_statement->stmt, i);
}

QString Cursor::toString(int i) const {
    if (m_rows) return m_rows->toString(i);
    sqlite3_stmt *s = m_statement->stmt;
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(s, i));
    // A null value gives a null QString, while an empty text gives an empty one, since the pointer
    // is null just in the first case.
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(s, i)) : QString();
}

sqlite3_stmt *Cursor::handle() const { return m_statement ? m_statement->stmt : nullptr; }

QByteArray Cursor::toBlob(int i) const {
    if (m_rows) return m_rows->toBlob(i);
    sqlite3_stmt *s = m_statement->stmt;
    return QByteArray(static_cast<const char *>(sqlite3_column_blob(s, i)), sqlite3_column_bytes(s, i));
}

// Applies the column's type first and falls back on the value's storage when the two do not agree,
// so a value that does not fit its declaration is still returned. In a NUMBER(5) column, 7 comes
// back as an int64, 2.5 as a double and 'abc' as text.
QVariant Cursor::value(int i) const {
    if (m_rows) return m_rows->value(i);
    sqlite3_stmt *s = m_statement->stmt;
    const int storage = sqlite3_column_type(s, i);
    if (storage == SQLITE_NULL) return {};
    switch (columnType(i)) {
    // Dates are stored as day numbers, the same form bind() writes them in, so one double makes
    // the DateTime.
    case ColumnType::Date: return QVariant::fromValue(DateTime(sqlite3_column_double(s, i)));
    case ColumnType::Float:
        // A Float column takes integer storage too: SQLite may keep 3.0 as the integer 3, and the
        // caller should see a double on every row.
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return sqlite3_column_double(s, i);
        break;
    case ColumnType::Integer:
        if (storage == SQLITE_INTEGER) return qlonglong(sqlite3_column_int64(s, i));
        break;
    default: break;
    }
    switch (storage) {
    case SQLITE_INTEGER: return qlonglong(sqlite3_column_int64(s, i));
    case SQLITE_FLOAT: return sqlite3_column_double(s, i);
    case SQLITE_BLOB: return toBlob(i);
    default: {
        // Built in place: a QVariant made from a QString would copy it.
        QVariant text(QMetaType::fromType<QString>());
        *static_cast<QString *>(text.data()) = toString(i);
        return text;
    }
    }
}

// ---------------------------------------------------------------- Connection

Connection::Connection(sqlite3 *db, QString path) : m_db(db), m_path(std::move(path)), d(new Impl) {}

Connection::Connection(QString path) : m_path(std::move(path)), d(new Impl) {}

const oracle::Dialect &Connection::dialect() const { return oracle::sqliteDialect(); }

bool Connection::isServerUrl(const QString &path) {
    return path.startsWith(u"postgresql://"_qs) || path.startsWith(u"postgres://"_qs);
}

Connection::~Connection() {
    // Open readers are told to let go while the connection's state still exists. A weak reference
    // that no longer locks belongs to a reader that was already dropped.
    for (const auto &weak : d->readers)
        if (const auto reader = weak.lock()) reader->abandon();
    d.reset();   // finalizes the cached statements first
    // The v2 form tolerates statements still held by a surviving cursor: SQLite delays the real
    // close until the last of them is finalized.
    sqlite3_close_v2(m_db);
    closeSessionLocks();
}

namespace {

// What every connection to a file has: extended error codes, a wait for a
// busy file, and string literals never taken for names.
void configure(sqlite3 *db, int busyTimeoutMs) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
}

} // namespace

std::unique_ptr<Connection> Connection::open(const QString &path, const OpenOptions &options) {
    // Nothing reads the engine's memory statistics; kept, they would take a
    // process-wide lock on every allocation. Settable only before the engine
    // starts, which the first open does (later calls change nothing).
    static const int noMemoryStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    Q_UNUSED(noMemoryStatistics);
    if (isServerUrl(path)) return PostgresConnection::open(path, options);
    sqlite3 *db = nullptr;
    // NOMUTEX leaves out the engine's locking per connection, so one Connection must not be used
    // by two threads at the same time. Parallel reading goes through a connection of its own.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (options.createIfMissing) flags |= SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails, and the message and codes live
        // in it. They are read before the close below, and the handle has to be closed all the
        // same.
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        const int extended = db ? sqlite3_extended_errcode(db) : rc;
        const QString file = falhaDoArquivo(extended, db ? sqlite3_system_errno(db) : 0,
                                                            QStringLiteral("O arquivo do banco de dados"), path);
        sqlite3_close_v2(db);
        const QString engine = msg + u" ("_qs + path + u")"_qs;
        throw DatabaseError(file.isEmpty() ? engine : comTextoDoMotor(file, engine), {}, {}, rc);
    }
    std::unique_ptr<Connection> conn(new Connection(db, path));
    configure(db, options.busyTimeoutMs);
    auto exec = [&](const char *sql) {
        char *err = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            // The text is copied before sqlite3_free releases the buffer it came from.
            const QString msg = QString::fromUtf8(err ? err : sqlite3_errmsg(db));
            sqlite3_free(err);
            throw DatabaseError(msg, QString::fromUtf8(sql), {}, sqlite3_extended_errcode(db));
        }
    };
    // Write-ahead logging lets readers work beside a writer, and openParallelReader refuses a file
    // without it. An in-memory or unnamed temporary database cannot use it.
    if (path != u":memory:" && !path.isEmpty()) exec("PRAGMA journal_mode=WAL");
    // foreign_keys and case_sensitive_like belong to the connection, not to the file, so they must
    // be set on each open. Without them constraints would go unchecked and LIKE would ignore the
    // case of ASCII letters.
    exec("PRAGMA foreign_keys=ON; PRAGMA case_sensitive_like=ON; PRAGMA synchronous=NORMAL");
    exec(kEngineSetup);
    registerOracleFunctions(db, &conn->m_session, options.busyTimeoutMs);
    return conn;
}

// Opens a second, read-only connection to the same file, with the same attached databases,
// session, server functions and catalog. Null means no such reader is possible now and the caller
// must read on this connection; failures here are reported that way and not thrown.
std::unique_ptr<Connection> Connection::openParallelReader() {
    // Another connection cannot see an in-memory database, nor the uncommitted work of an open
    // transaction, so in both cases a reader would return other rows than this connection does.
    if (m_path.isEmpty() || m_path == u":memory:" || sqlite3_get_autocommit(m_db) == 0 || d->held) return nullptr;
    sqlite3_stmt *mode = nullptr;
    sqlite3_prepare_v2(m_db, "PRAGMA journal_mode", -1, &mode, nullptr);
    const bool wal = sqlite3_step(mode) == SQLITE_ROW &&
                     qstricmp(reinterpret_cast<const char *>(sqlite3_column_text(mode, 0)), "wal") == 0;
    sqlite3_finalize(mode);
    if (!wal) return nullptr;
    // Every attached file but the main one and the connection's own temporary store.
    QList<QPair<QString, QByteArray>> anexos;
    sqlite3_stmt *list = nullptr;
    sqlite3_prepare_v2(m_db, "PRAGMA database_list", -1, &list, nullptr);
    while (sqlite3_step(list) == SQLITE_ROW) {
        // The name is put in upper case to match the link names the catalog uses; the file stays
        // as raw bytes, to be bound again unchanged.
        const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(list, 1))).toUpper();
        if (name != u"MAIN" && name != u"TEMP")
            anexos.append({name, QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(list, 2)))});
    }
    sqlite3_finalize(list);

    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(m_path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    std::unique_ptr<Connection> conn(new Connection(db, m_path));
    configure(db, OpenOptions{}.busyTimeoutMs);
    if (sqlite3_exec(db, "PRAGMA case_sensitive_like=ON", nullptr, nullptr, nullptr) != SQLITE_OK) return nullptr;
    for (const auto &[link, file] : anexos) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "ATTACH DATABASE ?1 AS ?2", -1, &st, nullptr);
        const QByteArray l = link.toUtf8();
        // SQLITE_TRANSIENT makes the engine copy the text, so the binding does not depend on the
        // lifetime of these local buffers.
        sqlite3_bind_text(st, 1, file.constData(), int(file.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, l.constData(), int(l.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(st);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) return nullptr;
    }
    conn->m_session = m_session;
    registerOracleFunctions(db, &conn->m_session);
    for (const auto &f : d->functionDefinitions) conn->registerFunction(f.name, f.argCount, f.function);
    // Must come after the functions: each registerFunction drops the new connection's catalog.
    // Handing over this connection's catalog also spares the reader from reading every table's
    // columns again.
    conn->d->catalog = catalog();
    return conn;
}

// Lends a reader from the pool, or opens one when the pool is empty. The returned pointer's
// deleter puts the connection back instead of closing it, so a caller just drops the pointer when
// done. Null has the same meaning as in openParallelReader.
std::shared_ptr<Connection> Connection::leaseSnapshotReader() {
    if (m_path.isEmpty() || m_path == u":memory:" || sqlite3_get_autocommit(m_db) == 0 || d->held) return nullptr;
    std::unique_ptr<Connection> reader;
    auto &idle = d->readerPool->idle;
    if (!idle.empty()) {
        reader = std::move(idle.back());
        idle.pop_back();
        // Session data such as the roles added by SET ROLE may have changed since this reader was
        // last used, so it is copied again on each lease.
        reader->m_session = m_session;
    } else {
        reader = openParallelReader();
        if (!reader) return nullptr;
    }
    std::weak_ptr<Impl::ReaderPool> pool = d->readerPool;
    return std::shared_ptr<Connection>(reader.release(), [pool](Connection *c) {
        // Ownership is taken first, so when the pool is gone or already holds kKeep readers, the
        // connection closes as this variable leaves scope. With three leases returned in a row,
        // two are kept and the third is closed.
        std::unique_ptr<Connection> back(c);
        if (const auto p = pool.lock(); p && p->idle.size() < Impl::ReaderPool::kKeep) p->idle.push_back(std::move(back));
    });
}

void Connection::registerProcedure(const QString &name, Procedure procedure) {
    d->procedures.insert(name.toUpper(), std::move(procedure));
}

// Names are matched without regard to case or surrounding spaces, as registerProcedure stores them
// in upper case. Open readers finish first because the procedure may write. Results can come back
// through params, which is passed by reference.
void Connection::callProcedure(const QString &name, QVariantMap &params) {
    finishOpenReaders();
    const auto it = d->procedures.constFind(name.trimmed().toUpper());
    if (it == d->procedures.constEnd())
        throw DatabaseError(u"identifier '"_qs + name + u"' must be declared"_qs, name, QStringLiteral("ORA-06550"));
    (*it)(*this, params);
}

// Built on first use and again after afterText dropped it. The reference lasts until the next
// refresh or drop, so it should not be held across DDL.
const oracle::Catalog &Connection::catalog() {
    if (!d->catalog) refreshCatalog();
    return *d->catalog;
}

// Builds the new catalog aside and installs it at the end, so a failure while reading leaves the
// old one and its translations in force.
void Connection::refreshCatalog() {
    oracle::Catalog cat = oracle::Catalog::standard();
    readCatalog(cat);
    for (const QString &f : std::as_const(d->functions)) {
        const QStringList parts = f.split(QStringLiteral("__"));
        // A function name of three parts, such as A__B__C, says that package B belongs to schema
        // A, which lets SQL name the package without its schema. Names with another number of
        // parts add nothing.
        if (parts.size() == 3) cat.packageSchemas.insert(parts[1], parts[0]);
    }
    d->catalog = std::move(cat);
    // Translations depend on the catalog; statements in use stay with their cursors.
    d->clearCache();
    d->readerPool->idle.clear();   // they know the old catalog
}

namespace {

QStringList namesOf(sqlite3 *db, const char *sql) {
    QStringList names;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))).toUpper();
    sqlite3_finalize(st);
    return names;
}

// Every stored database (main and the attached ones), by its name in upper
// case: its file (empty in memory) and schema version.
struct StoredDatabase {
    QString file;
    int version = -1;
};
QHash<QString, StoredDatabase> storedDatabases(sqlite3 *db) {
    QHash<QString, StoredDatabase> databases;
    sqlite3_stmt *list = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA database_list", -1, &list, nullptr);
    while (sqlite3_step(list) == SQLITE_ROW) {
        const QByteArray name(reinterpret_cast<const char *>(sqlite3_column_text(list, 1)));
        if (name == "temp") continue;
        StoredDatabase &d = databases[QString::fromUtf8(name).toUpper()];
        d.file = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(list, 2)));
        sqlite3_stmt *version = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA \"" + name + "\".schema_version", -1, &version, nullptr);
        d.version = sqlite3_step(version) == SQLITE_ROW ? sqlite3_column_int(version, 0) : -1;
        sqlite3_finalize(version);
    }
    sqlite3_finalize(list);
    return databases;
}

void readColumns(sqlite3 *db, const QString &t, QHash<QString, QString> &columns, QStringList &order) {
    sqlite3_stmt *info = nullptr;
    const int dot = t.indexOf(u'.');
    const QByteArray pragma = dot < 0 ? "PRAGMA table_info(\"" + t.toUtf8() + "\")"
                                      : "PRAGMA \"" + t.left(dot).toUtf8() + "\".table_info(\"" + t.mid(dot + 1).toUtf8() + "\")";
    sqlite3_prepare_v2(db, pragma.constData(), -1, &info, nullptr);
    while (sqlite3_step(info) == SQLITE_ROW) {
        const QString column = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info, 1))).toUpper();
        columns.insert(column, QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info, 2))).toUpper());
        order << column;
    }
    sqlite3_finalize(info);
}

} // namespace

void Connection::readCatalog(oracle::Catalog &cat) {
    // The connection's temporary tables stand beside the stored ones.
    QStringList tables = namesOf(m_db, "SELECT name FROM sqlite_master WHERE type IN ('table','view') "
                                       "UNION SELECT name FROM sqlite_temp_master WHERE type IN ('table','view')");
    // Attached databases (the ones obj@LINK names) are known as LINK.TABLE.
    for (const QString &link : attachedDatabases()) {
        const QByteArray list = "SELECT name FROM \"" + link.toUtf8() + "\".sqlite_master WHERE type IN ('table','view')";
        for (const QString &name : namesOf(m_db, list.constData())) tables << link + u'.' + name;
    }
    // Reading a table's columns costs a statement: every command opens the
    // database, attaches its master and makes its session tables, which would
    // read them all again each time. A stored database's columns are kept
    // while its file and schema version stay; versions are compared outside
    // a transaction only, where a version once given is never given again (a
    // rollback takes back its own).
    const bool keep = sqlite3_get_autocommit(m_db) != 0;
    QHash<QString, StoredDatabase> databases;
    if (keep) {
        // Entries whose database was detached, replaced by another file or changed in schema go
        // now, so whatever remains in storedColumns can be used below without another check.
        // Inside a transaction databases stays empty, and each table is read directly without
        // touching the kept columns.
        databases = storedDatabases(m_db);
        for (auto kept = d->storedColumns.begin(); kept != d->storedColumns.end();) {
            const auto now = databases.constFind(kept.key());
            if (now == databases.constEnd() || now->file != kept->file || now->version != kept->version)
                kept = d->storedColumns.erase(kept);
            else
                ++kept;
        }
    }
    QSet<QString> temporary;
    for (const QString &name : namesOf(m_db, "SELECT name FROM sqlite_temp_master WHERE type IN ('table','view')"))
        temporary.insert(name);
    for (const QString &t : std::as_const(tables)) {
        cat.tables.insert(t);
        auto &columns = cat.columnTypes[t];
        auto &order = cat.columnOrder[t];
        const int dot = t.indexOf(u'.');
        const QString database = dot < 0 ? u"MAIN"_qs : t.left(dot);
        const auto stored = databases.constFind(database);
        // A temporary table hides a stored one of the same name when the engine resolves an
        // unqualified name. Its columns must not enter the kept set of MAIN, where they would
        // outlive the temporary table.
        if (stored != databases.constEnd() && !temporary.contains(t)) {
            Impl::StoredColumns &kept = d->storedColumns[database];
            kept.file = stored->file;
            kept.version = stored->version;
            // Kept under the name without its link, so the set read by a connection that had the
            // file as MAIN also serves one that attaches it (see keepColumnsOf).
            const QString name = dot < 0 ? t : t.mid(dot + 1);
            auto read = kept.tables.constFind(name);
            if (read == kept.tables.constEnd()) {
                Impl::TableColumns table;
                readColumns(m_db, t, table.types, table.order);
                read = kept.tables.insert(name, table);
            }
            columns = read->types;
            order = read->order;
        } else {
            readColumns(m_db, t, columns, order);
        }
        const int sep = t.indexOf(u"__");
        // A synonym needs a schema before the double underscore: KAVRA_FIN__TITULO_PAGAR lets
        // TITULO_PAGAR stand for the table in KAVRA_FIN. Names without the separator, or starting
        // with it, get none, and neither do tables of attached databases.
        if (sep <= 0 || t.contains(u'.')) continue;
        // A bare name stands for the table of the first schema that has it;
        // the ERP's public synonyms point there.
        const QString schema = t.left(sep), name = t.mid(sep + 2);
        if (!cat.tableSynonyms.contains(name)) cat.tableSynonyms.insert(name, schema);
    }
}

const oracle::Translation &Connection::translation(const QString &sql) { return entry(sql).translation; }

// Finds or makes the cache entry of a text. The reference is good until the next insert or
// clearCache, so callers copy what they need before running anything that may translate another
// text. A text that fails to translate is not cached and is tried again next time.
CacheEntry &Connection::entry(const QString &sql) {
    // Comparing addresses is sound because lastSql shares the string's buffer: while it does, the
    // buffer can be neither freed for another text nor changed in place.
    if (d->lastEntry && sql.constData() == d->lastSql.constData() && sql.size() == d->lastSql.size())
        return *d->lastEntry;
    auto it = d->cache.find(sql);
    if (it != d->cache.end()) {
        d->lastSql = sql;
        d->lastEntry = &*it;
        return *it;
    }
    d->lastEntry = nullptr;   // an insert may move the entries
    oracle::Translation tr;
    try {
        tr = oracle::translate(sql, catalog(), dialect());
    } catch (const oracle::TranslateError &e) {
        throw DatabaseError(e.message(), sql, QStringLiteral("ORA-00900"));
    }
    // The cache is emptied whole at the limit instead of evicting single entries. This happens
    // before the insert, so the new entry survives; statements in use live on through their
    // holders.
    if (d->cache.size() >= Impl::kCacheLimit) d->clearCache();
    CacheEntry fresh;
    // One empty slot per translated statement; prepare() fills a slot on first use, so the later
    // statements of a text cost nothing until they are reached.
    fresh.statements.resize(tr.statements.size());
    fresh.translation = std::move(tr);
    return *d->cache.insert(sql, std::move(fresh));
}

int Connection::cachedStatementCount() const {
    int n = 0;
    for (const auto &e : std::as_const(d->cache))
        for (const auto &s : e.statements) n += s ? 1 : 0;
    return n;
}

// Returns the engine statement for one part of a text, reusing the cached one when it is free. The
// caller must set inUse before anything else can ask for the same text, and bind all parameters,
// since values of the previous use remain.
std::shared_ptr<CachedStatement> Connection::prepare(const QString &sql, int index, int &count) {
    CacheEntry &entry = this->entry(sql);
    count = int(entry.translation.statements.size());
    auto &slot = entry.statements[index];
    if (slot && !slot->inUse) return slot;
    auto cs = std::make_shared<CachedStatement>();
    cs->meta = entry.translation.statements[index];
    const QByteArray text = cs->meta.sql.toUtf8();
    // PERSISTENT tells SQLite that the statement will be kept for long, so it avoids its small
    // lookaside memory for it.
    if (sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &cs->stmt, nullptr)
        != SQLITE_OK)
        fail(sql);
    const int columns = sqlite3_column_count(cs->stmt);
    for (int i = 0; i < columns; ++i) {
        ColumnType t = typeFromDeclaration(sqlite3_column_decltype(cs->stmt, i));
        // An expression has no declaration, so the translator's knowledge fills in: first the
        // columns it found to be dates, then the target type of a CAST. A declared type takes
        // precedence over both.
        if (t == ColumnType::Unknown && cs->meta.dateColumns.contains(i)) t = ColumnType::Date;
        if (t == ColumnType::Unknown && cs->meta.castColumns.contains(i))
            t = typeFromDeclaration(cs->meta.castColumns.value(i).toUtf8().constData());
        cs->types << t;
    }
    if (!slot) slot = cs;   // a busy slot keeps its statement; this one is used once
    return cs;
}

// Binds each parameter by its position in the translated statement, looking its value up by name.
// Dates of any kind go in as day numbers, and empty text and empty byte arrays as NULL. A missing
// name is an error, while a name that is present with an invalid value binds NULL.
void Connection::bind(sqlite3_stmt *stmt, const oracle::Statement &st, const Params &params, const QString &sql) {
    for (int i = 0; i < st.params.size(); ++i) {
        const QString &name = st.params[i];
        const QVariant *found = params.find(name);
        if (!found) throw DatabaseError(u"not all variables bound: :"_qs + name, sql, QStringLiteral("ORA-01008"));
        const QVariant &v = *found;
        // The engine counts parameters from 1, the list from 0.
        const int pos = i + 1;
        int rc = SQLITE_OK;
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(stmt, pos);
        } else if (v.userType() == qMetaTypeId<DateTime>()) {
            rc = sqlite3_bind_double(stmt, pos, v.value<DateTime>().days());
        } else {
            switch (v.userType()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
                rc = sqlite3_bind_int64(stmt, pos, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt, pos, v.toDouble());
                break;
            case QMetaType::QDate:
                rc = sqlite3_bind_double(stmt, pos, DateTime::fromDate(v.toDate()).days());
                break;
            case QMetaType::QDateTime:
                rc = sqlite3_bind_double(stmt, pos, DateTime::fromDateTime(v.toDateTime()).days());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = b.isEmpty() ? sqlite3_bind_null(stmt, pos)
                                 : sqlite3_bind_blob64(stmt, pos, b.constData(), b.size(), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray t = v.toString().toUtf8();
                rc = t.isEmpty() ? sqlite3_bind_null(stmt, pos)   // Oracle: '' is NULL
                                 : sqlite3_bind_text64(stmt, pos, t.constData(), t.size(), SQLITE_TRANSIENT,
                                                       SQLITE_UTF8);
            }
            }
        }
        if (rc != SQLITE_OK) fail(sql, rc);
    }
}

// Turns the engine's last error into a DatabaseError and throws it. It must be called before other
// work on the connection, as the next engine call can replace the message. With no rc given, the
// extended code is asked of the connection.
void Connection::fail(const QString &sql, int rc) {
    const QString raw = QString::fromUtf8(sqlite3_errmsg(m_db));
    const int extended = rc ? rc : sqlite3_extended_errcode(m_db);
    QString message = readableMessage(raw);
    // A failure of the database's file says which file and what is wrong with it.
    const QString file = falhaDoArquivo(extended, sqlite3_system_errno(m_db),
                                                        QStringLiteral("O arquivo do banco de dados"), m_path);
    if (!file.isEmpty()) message = comTextoDoMotor(file, message);
    // The code is derived from the raw message, since the readable one has lost its ORA prefix and
    // may start with the text about the file. A code of 0 is replaced by SQLITE_ERROR, so an error
    // is not reported with the code for success.
    throw DatabaseError(message, sql, oraCodeFor(extended, raw, sql), extended ? extended : SQLITE_ERROR);
}

const oracle::Statement &Connection::translatedStatement(const QString &sql, int index, int &count) {
    const CacheEntry &e = entry(sql);
    count = int(e.translation.statements.size());
    return e.translation.statements[index];
}

// Marks the catalog stale, since package names come from the function list; inside executeScript
// the drop waits until the script ends.
void Connection::addPackageFunction(const QString &name) {
    d->functions << name.toUpper();
    d->catalogStale = true;
    afterText();
}

// Runs one statement of a text and returns the rows it changed, 0 for anything but DML. Role,
// commit and rollback are carried out by the connection itself and do not reach the engine as SQL,
// so that a held transaction can turn them into savepoint work.
int Connection::runStatement(const QString &sql, int index, const Params &params) {
    int count = 0;
    const oracle::Statement &meta = translatedStatement(sql, index, count);
    // Copied because running the statement can call server functions, which may use the cache and
    // invalidate the reference meta.
    const StatementKind kind = meta.kind;
    switch (kind) {
    case StatementKind::SetRole:
        if (!m_session.roles.contains(meta.role)) m_session.roles << meta.role;
        return 0;
    case StatementKind::Commit:
        commit();
        return 0;
    case StatementKind::Rollback:
        rollback();
        return 0;
    default: break;
    }
    const int changed = runTranslated(sql, index, params);
    if (kind == StatementKind::Ddl) {
        d->catalogStale = true;
        return 0;
    }
    // sqlite3_changes keeps the count of the last INSERT, UPDATE or DELETE, so after a query it
    // would repeat an older number; the kind decides whether it counts.
    return kind == StatementKind::Dml ? changed : 0;
}

int Connection::runTranslated(const QString &sql, int index, const Params &params) {
    int count = 0;
    auto cs = prepare(sql, index, count);
    const oracle::Statement &meta = cs->meta;
    cs->inUse = true;
    // Declared after cs, so it is destroyed first and the statement still exists when it is reset.
    // It also runs when binding or stepping throws, which keeps a failed statement from staying
    // busy.
    struct Release {
        CachedStatement *s;
        ~Release() { sqlite3_reset(s->stmt); s->inUse = false; }
    } release{cs.get()};
    bind(cs->stmt, meta, params, sql);
    int rc;
    // Rows are discarded, but stepping to the end matters: a SELECT called for the effects of its
    // functions does its work row by row.
    while ((rc = sqlite3_step(cs->stmt)) == SQLITE_ROW) {}
    if (rc != SQLITE_DONE) fail(sql, sqlite3_extended_errcode(m_db));
    return sqlite3_changes(m_db);
}

// Runs a whole text and returns the sum of rows changed by its DML. Plain statements run one after
// another with no savepoint around them, so when one fails those before it stand. A BEGIN ... END
// block runs inside savepoints instead. Texts made of queries alone leave open readers
// undisturbed.
int Connection::execute(const QString &sql, const Params &params) {
    const oracle::Translation tr = translation(sql);   // a copy: DDL may drop the cache
    const bool readsOnly = !tr.block && std::all_of(tr.statements.begin(), tr.statements.end(), [](const auto &st) {
        return st.kind == StatementKind::Query;
    });
    if (!readsOnly) finishOpenReaders();
    if (!tr.block) {
        int total = 0;
        for (int i = 0; i < tr.statements.size(); ++i) total += runStatement(sql, i, params);
        afterText();
        return total;
    }
    // A block is atomic up to each COMMIT inside it: its work since the last
    // commit sits in a savepoint that a failure rolls back.
    const QByteArray name = "KAVRA_BLOCK_" + QByteArray::number(++d->savepointDepth);
    bool open = false;
    int total = 0;
    try {
        for (int i = 0; i < tr.statements.size(); ++i) {
            const StatementKind kind = tr.statements[i].kind;
            if (kind == StatementKind::Commit || kind == StatementKind::Rollback) {
                // The savepoint is closed before the transaction statement runs. For update,
                // COMMIT, insert: one savepoint covers the update and is released, the commit
                // runs, and a second savepoint opens for the insert. If the insert fails, just the
                // insert is undone.
                if (open) {
                    open = false;
                    // ROLLBACK TO undoes the work but leaves the savepoint on the engine's stack,
                    // so the release is needed in both cases.
                    if (kind == StatementKind::Rollback) rollbackToSavepoint(name);
                    releaseSavepoint(name);
                }
                runStatement(sql, i, params);
                continue;
            }
            // Opened at the first statement that needs it, not at the start of the block or right
            // after a COMMIT, so a block ending in COMMIT leaves no savepoint open behind it.
            if (!open) { savepoint(name); open = true; }
            total += runStatement(sql, i, params);
        }
        if (open) { open = false; releaseSavepoint(name); }
    } catch (...) {
        if (open) {
            try {
                rollbackToSavepoint(name);
                releaseSavepoint(name);
            } catch (const DatabaseError &) {
                // the block's own failure is the one to report
            }
        }
        --d->savepointDepth;
        throw;
    }
    --d->savepointDepth;
    afterText();
    return total;
}

// The catalog is rebuilt lazily, on the next translation.
void Connection::afterText() {
    if (d->catalogStale && !d->deferCatalog) {
        d->catalogStale = false;
        d->catalog.reset();
        d->clearCache();
        d->readerPool->idle.clear();
    }
}

// Runs a script statement by statement and returns the total of rows changed. An error goes to
// skip, which returns true to continue; without skip, or when it returns false, the error is
// thrown and the statements already run are not undone here.
int Connection::executeScript(const QString &script, const std::function<bool(const DatabaseError &)> &skip) {
    d->deferCatalog = true;
    struct Restore {
        Connection *c;
        // Runs on an exception too. Dropping the catalog once here means that a script with a
        // hundred CREATE statements does not rebuild it a hundred times.
        ~Restore() { c->d->deferCatalog = false; c->afterText(); }
    } restore{this};
    int total = 0;
    for (const QString &statement : splitScript(script)) {
        try {
            total += execute(statement);
        } catch (const DatabaseError &e) {
            if (!skip || !skip(e)) throw;
        }
    }
    return total;
}

QStringList Connection::splitScript(const QString &script) {
    // Statements end with ';' at the end of a line; lines starting with "--"
    // are comments. A block (BEGIN ... END;) ends with a line "/" or "END;".
    QStringList out;
    QString current;
    bool inBlock = false;
    for (const QString &raw : script.split(u'\n')) {
        const QString line = raw.trimmed();
        // Blank and comment lines are dropped between statements only; inside one they are kept as
        // part of its text.
        if (current.isEmpty() && (line.isEmpty() || line.startsWith(u"--"))) continue;
        if (current.isEmpty() && (line.startsWith(u"BEGIN", Qt::CaseInsensitive)
                                  || line.startsWith(u"DECLARE", Qt::CaseInsensitive)))
            inBlock = true;
        if (inBlock && line == u"/") {
            out << current;
            current.clear();
            inBlock = false;
            continue;
        }
        current += raw + u'\n';
        // A semicolon ends a statement just when it is the last character of the line, so "A; B;"
        // on one line stays one text, "A; B". The final semicolon is cut off, while a block keeps
        // the one of its END.
        if (!inBlock && line.endsWith(u';')) {
            current = current.trimmed();
            current.chop(1);
            out << current;
            current.clear();
        } else if (inBlock && line.compare(u"END;", Qt::CaseInsensitive) == 0) {
            out << current.trimmed();
            current.clear();
            inBlock = false;
        }
    }
    // A last statement needs no semicolon.
    if (!current.trimmed().isEmpty()) out << current.trimmed();
    return out;
}

// Accepts a text of exactly one statement that is a query or a call; anything else is refused
// before it is prepared, so a write cannot slip through here without finishing the open readers.
Cursor Connection::query(const QString &sql, const Params &params) {
    int count = 0;
    const StatementKind kind = translatedStatement(sql, 0, count).kind;
    if (count != 1 || (kind != StatementKind::Query && kind != StatementKind::Call))
        throw DatabaseError(QStringLiteral("statement returns no rows"), sql, {}, SQLITE_MISUSE);
    return openCursor(sql, params);
}

Cursor Connection::openCursor(const QString &sql, const Params &params) {
    int count = 0;
    auto cs = prepare(sql, 0, count);
    cs->inUse = true;
    Cursor cursor(this, cs, sql);   // releases the statement if binding fails
    bind(cs->stmt, cs->meta, params, sql);
    return cursor;
}

// The first column of the first row. An invalid QVariant stands both for no row and for a NULL
// value, so the caller cannot tell the two apart. The cursor closes on return and frees the
// statement.
QVariant Connection::scalar(const QString &sql, const Params &params) {
    Cursor c = query(sql, params);
    return c.next() && c.columnCount() > 0 ? c.value(0) : QVariant();
}

// Begins a transaction for the caller. While an owner holds the engine's transaction, a savepoint
// inside it takes the place of BEGIN, and commit and rollback then act on that savepoint, leaving
// the owner's work pending.
void Connection::startTransaction() {
    finishOpenReaders();
    if (inTransaction()) throw DatabaseError(QStringLiteral("Já existe uma transação ativa nesta conexão."), {});
    if (d->held) {
        const QByteArray name = "KAVRA_HELD_" + QByteArray::number(++d->heldLevels);
        try {
            savepoint(name);
        } catch (...) {
            // Takes the level back, otherwise inTransaction would report a transaction whose
            // savepoint does not exist.
            --d->heldLevels;
            throw;
        }
        return;
    }
    begin();
}

// Without a transaction this does nothing, which is what lets a COMMIT inside a block run after
// the release of the block's savepoint has already committed. In a held transaction it just
// releases the savepoint; the data becomes permanent when the owner calls releaseTransaction.
void Connection::commit() {
    if (!inTransaction()) return;
    finishOpenReaders();
    if (d->held) {
        releaseSavepoint("KAVRA_HELD_" + QByteArray::number(d->heldLevels--));
        return;
    }
    endTransaction(true);
}

void Connection::rollback() {
    if (!inTransaction()) return;
    finishOpenReaders();
    if (d->held) {
        const QByteArray name = "KAVRA_HELD_" + QByteArray::number(d->heldLevels--);
        try {
            rollbackToSavepoint(name);
        } catch (const DatabaseError &) {
            // releasing it below tells whether the savepoint is still there
        }
        releaseSavepoint(name);
        return;
    }
    endTransaction(false);
}

// While the transaction is held, this answers for the others: false until one of them starts a
// level, although the engine itself is in a transaction. engineInTransaction gives the engine's
// own view.
bool Connection::inTransaction() const { return d->held ? d->heldLevels > 0 : engineInTransaction(); }

// Opens a transaction that outlasts the commits and rollbacks of the code that runs inside it.
// held is set after begin() succeeds, so a failed BEGIN leaves the connection in its normal state.
void Connection::holdTransaction() {
    assert(!d->held);
    finishOpenReaders();
    if (engineInTransaction()) throw DatabaseError(QStringLiteral("Já existe uma transação ativa nesta conexão."), {});
    begin();
    d->held = true;
    d->heldLevels = 0;
}

// Ends the held transaction, committing when keep is true, along with any level still open inside
// it. The held state is cleared first, so the connection leaves it even if the commit throws.
void Connection::releaseTransaction(bool keep) {
    if (!d->held) return;
    finishOpenReaders();
    d->held = false;
    d->heldLevels = 0;
    // SQLite rolls a transaction back by itself on some errors, a full disk for example; then
    // there is nothing left to end.
    if (!engineInTransaction()) return;
    if (!keep) return endTransaction(false);
    try {
        endTransaction(true);
    } catch (...) {
        // A failed COMMIT can leave the transaction open, so it is rolled back before the error
        // goes on; otherwise the file would stay locked for writing.
        if (engineInTransaction()) endTransaction(false);
        throw;
    }
}

// ---- the embedded engine's transactions

namespace {
void control(sqlite3 *db, const QByteArray &sql, const std::function<void()> &fail) {
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) fail();
}
} // namespace

void Connection::begin() {
    // IMMEDIATE takes the write lock at once, so a busy file is reported here and not at the first
    // write, after reads the work may already rest on.
    control(m_db, "BEGIN IMMEDIATE", [this] { fail(QStringLiteral("BEGIN")); });
}

bool Connection::beginReadSnapshot() {
    // DEFERRED takes no lock for writing. The snapshot is fixed by the first read after this, not
    // by BEGIN itself.
    control(m_db, "BEGIN DEFERRED", [this] { fail(QStringLiteral("BEGIN")); });
    return true;
}

void Connection::endTransaction(bool keep) {
    const QByteArray sql = keep ? "COMMIT" : "ROLLBACK";
    control(m_db, sql, [&] { fail(QString::fromLatin1(sql)); });
}

bool Connection::engineInTransaction() const { return sqlite3_get_autocommit(m_db) == 0; }

void Connection::savepoint(const QByteArray &name) {
    control(m_db, "SAVEPOINT " + name, [this] { fail(QStringLiteral("SAVEPOINT")); });
}

void Connection::releaseSavepoint(const QByteArray &name) {
    control(m_db, "RELEASE " + name, [this] { fail(QStringLiteral("RELEASE")); });
}

void Connection::rollbackToSavepoint(const QByteArray &name) {
    control(m_db, "ROLLBACK TO " + name, [this] { fail(QStringLiteral("ROLLBACK TO")); });
}

bool Connection::holdsTransaction() const { return d->held; }

// The connection keeps a weak reference and the caller the strong one: dropping the token is how a
// reader unregisters, and expired entries are swept on later calls.
Connection::OpenReaderToken Connection::addOpenReader(OpenReader reader) {
    std::erase_if(d->readers, [](const auto &weak) { return weak.expired(); });
    auto token = std::make_shared<OpenReader>(std::move(reader));
    d->readers.push_back(token);
    return token;
}

// A reader finishing runs statements of its own (server functions of its
// rows); one that writes comes back here, where the reader already finishing
// has nothing left to do.
void Connection::finishOpenReaders() {
    std::erase_if(d->readers, [](const auto &weak) { return weak.expired(); });
    if (d->readers.empty()) return;
    // Strong references are collected before any finish() runs, because a finishing reader can
    // come back here or register others, and either changes d->readers. Readers on a snapshot are
    // left alone.
    std::vector<OpenReaderToken> open;
    for (const auto &weak : d->readers)
        if (auto reader = weak.lock(); reader && !reader->onSnapshot) open.push_back(std::move(reader));
    for (const auto &reader : open) reader->finish();
}

QStringList Connection::attachedDatabases() const {
    QStringList out;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(m_db, "PRAGMA database_list", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1))).toUpper();
        if (name != u"MAIN" && name != u"TEMP") out << name;
    }
    sqlite3_finalize(st);
    return out;
}

// Passes on what another connection learned about a file's columns, under the name it will have
// here. It helps when called before attach, whose refresh reads the catalog. Copying is harmless
// if the file has changed since, as readCatalog compares file and version again. An in-memory
// database has no file to compare, so it is not copied.
void Connection::keepColumnsOf(const Connection &opened, const QString &link) {
    const auto main = opened.d->storedColumns.constFind(u"MAIN"_qs);
    if (main != opened.d->storedColumns.constEnd() && !main->file.isEmpty())
        d->storedColumns.insert(link.toUpper(), *main);
}

// Attaches a file under its link in upper case and rebuilds the catalog at once, so its tables are
// known as LINK.TABLE. Being outside a transaction, the rebuild can use and fill the kept columns.
void Connection::attach(const QString &path, const QString &link) {
    finishOpenReaders();
    if (sqlite3_get_autocommit(m_db) == 0)
        throw DatabaseError(QStringLiteral("Não é possível anexar um banco com uma transação ativa."), {});
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(m_db, "ATTACH DATABASE ?1 AS ?2", -1, &st, nullptr);
    const QByteArray p = path.toUtf8(), l = link.toUpper().toUtf8();
    sqlite3_bind_text(st, 1, p.constData(), int(p.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, l.constData(), int(l.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) fail(QStringLiteral("ATTACH"), rc);
    refreshCatalog();
}

// Does nothing inside a transaction, whose reads are already consistent. m_connection is set just
// when a snapshot was begun, and the destructor ends nothing otherwise.
Connection::ReadSnapshot::ReadSnapshot(Connection &connection) {
    if (connection.inTransaction() || !connection.beginReadSnapshot()) return;
    m_connection = &connection;
}

Connection::ReadSnapshot::~ReadSnapshot() {
    if (!m_connection || !m_connection->inTransaction()) return;
    // A destructor must not throw, so a failed COMMIT is followed by a ROLLBACK attempt and both
    // errors are dropped; the scope is for reading, so no work is lost.
    try {
        m_connection->endTransaction(true);
    } catch (const DatabaseError &) {
        try {
            m_connection->endTransaction(false);
        } catch (const DatabaseError &) {
        }
    }
}

namespace {
struct FunctionBox {
    Connection *connection;
    Connection::Function function;
};

// The counterpart of bind() for function results: dates leave as day numbers and empty text as
// NULL, so SQL sees the same forms as in stored data.
void bindResult(sqlite3_context *ctx, const QVariant &v) {
    if (!v.isValid() || v.isNull()) return sqlite3_result_null(ctx);
    if (v.userType() == qMetaTypeId<DateTime>()) return sqlite3_result_double(ctx, v.value<DateTime>().days());
    switch (v.userType()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return sqlite3_result_int64(ctx, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return sqlite3_result_double(ctx, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_result_blob64(ctx, b.constData(), b.size(), SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray t = v.toString().toUtf8();
        if (t.isEmpty()) return sqlite3_result_null(ctx);
        return sqlite3_result_text64(ctx, t.constData(), t.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
}

// The engine passes storage, not types, so a date argument reaches the function as a double
// holding its day number, and NULL as an invalid QVariant.
QVariant argValue(sqlite3_value *v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return qlonglong(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    default: return {};
    }
}
} // namespace

// Makes a C++ function callable from SQL under its name in upper case. Exceptions are turned into
// engine errors inside the callback, as they must not pass through SQLite's C frames; the failing
// statement then reports them through fail(), which finds the ORA code at the start of the text.
void Connection::registerFunction(const QString &name, int argCount, Function function) {
    // Belongs to SQLite from the call below on: it is deleted when the function is replaced or the
    // connection closes, and also when the registration fails, so the error path has nothing to
    // free.
    auto *box = new FunctionBox{this, function};
    const int rc = sqlite3_create_function_v2(
        m_db, name.toUpper().toUtf8().constData(), argCount, SQLITE_UTF8, box,
        [](sqlite3_context *ctx, int argc, sqlite3_value **argv) {
            auto *b = static_cast<FunctionBox *>(sqlite3_user_data(ctx));
            QVariantList args;
            args.reserve(argc);
            for (int i = 0; i < argc; ++i) args << argValue(argv[i]);
            try {
                bindResult(ctx, b->function(*b->connection, args));
            } catch (const DatabaseError &e) {
                // A failure inside the function keeps its own code.
                const QString code = e.oraCode().isEmpty() ? QStringLiteral("ORA-20000") : e.oraCode();
                // The error text is copied by the engine, so the temporary may go. A function
                // failing with ORA-00001 gives "ORA-00001: ..." here, and oraCodeFor takes the
                // code back from it; without a code of its own it gets ORA-20000.
                sqlite3_result_error(ctx, (code + u": "_qs + e.engineMessage()).toUtf8().constData(), -1);
            } catch (const kavra::Exception &e) {
                // The function's own text is an application error, shown as it is.
                const QString text = e.message().startsWith(u"ORA-"_qs) ? e.message() : u"ORA-20000: "_qs + e.message();
                sqlite3_result_error(ctx, text.toUtf8().constData(), -1);
            } catch (const std::exception &e) {
                sqlite3_result_error(ctx, e.what(), -1);
            }
        },
        nullptr, nullptr, [](void *p) { delete static_cast<FunctionBox *>(p); });
    if (rc != SQLITE_OK) fail(u"function "_qs + name);
    d->functionDefinitions.push_back({name, argCount, std::move(function)});
    d->readerPool->idle.clear();   // they lack it
    addPackageFunction(name);
}

} // namespace kavra::db
