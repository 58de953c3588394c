#pragma once
#include "platform/db/DatabaseError.h"
#include "platform/db/Params.h"
#include "platform/db/Session.h"
#include "platform/db/oracle/Translator.h"

#include <QString>
#include <QVariantMap>
#include <QVariant>

#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace kavra::db {

// The declared kind of a result column, from the table's Oracle type name.
enum class ColumnType { Unknown, Integer, Float, Text, Date, Blob };
// The kind of a declared type (NUMBER(10), VARCHAR2(20), DATE); Unknown for none.
ColumnType typeFromDeclaration(const char *decl);

class Connection;
struct CachedStatement;
struct CacheEntry;

// The rows of a statement run on a server connection, behind a Cursor. The
// embedded engine's cursor steps its own statement instead.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual bool next() = 0;
    virtual int columnCount() const = 0;
    virtual QString columnName(int i) const = 0;
    virtual ColumnType columnType(int i) const = 0;
    virtual bool isNull(int i) const = 0;
    virtual bool isNumber(int i) const = 0;
    virtual bool isText(int i) const = 0;
    virtual bool isInteger(int i) const = 0;
    virtual QByteArrayView bytes(int i) const = 0;
    virtual QVariant value(int i) const = 0;
    virtual double toDouble(int i) const = 0;
    virtual qint64 toInt64(int i) const = 0;
    virtual QString toString(int i) const = 0;
    virtual QByteArray toBlob(int i) const = 0;
};

// Rows of one query, read forward. Holds its prepared statement until it is
// destroyed or exhausted; values are read from the current row.
class Cursor {
public:
    Cursor(Cursor &&) noexcept;
    Cursor &operator=(Cursor &&) noexcept;
    ~Cursor();

    bool next();                       // false at the end
    int columnCount() const;
    QString columnName(int i) const;
    ColumnType columnType(int i) const;
    bool isNull(int i) const;
    bool isNumber(int i) const;        // stored as an integer or a real
    bool isText(int i) const;          // stored as text
    bool isInteger(int i) const;       // stored as an integer
    // The stored bytes of a text or blob, valid until the next call on this row.
    QByteArrayView bytes(int i) const;
    QVariant value(int i) const;       // dates as kavra::DateTime, NUMBER as double or qlonglong
    double toDouble(int i) const;
    qint64 toInt64(int i) const;
    QString toString(int i) const;
    QByteArray toBlob(int i) const;
    // The embedded engine's statement, for readers that take whole rows at
    // a time; null on a server connection.
    sqlite3_stmt *handle() const;

    // A cursor over rows a server connection has read.
    explicit Cursor(std::unique_ptr<RowSource> rows);

private:
    friend class Connection;
    Cursor(Connection *connection, std::shared_ptr<CachedStatement> statement, QString sql);
    Connection *m_connection = nullptr;
    std::shared_ptr<CachedStatement> m_statement;
    std::unique_ptr<RowSource> m_rows;
    QString m_sql;
    bool m_done = false;
};

struct OpenOptions {
    int busyTimeoutMs = 5000;
    bool createIfMissing = true;
    bool *created = nullptr;   // set when this opening created the database
};

// One open database: the "handle" the host passes to the module. Runs the
// system's Oracle SQL through the translator, with translations and prepared
// statements cached per text. Holds the session.
class Connection {
public:
    using Function = std::function<QVariant(Connection &, const QVariantList &)>;

    // A database file, or a server named by a postgresql://user@host:port/db
    // URL (see PostgresConnection).
    static std::unique_ptr<Connection> open(const QString &path, const OpenOptions &options = {});
    static bool isServerUrl(const QString &path);
    virtual ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    const QString &path() const { return m_path; }
    Session &session() { return m_session; }
    const Session &session() const { return m_session; }

    // A statement or an anonymous block. Returns the rows the DML changed.
    // A block runs atomically up to a COMMIT inside it; on failure none of
    // its uncommitted work remains.
    int execute(const QString &sql, const Params &params = {});
    // A script of statements ended by ';' (schema and data files); the
    // catalog is refreshed once at its end. `skip` may pass over failures
    // it recognises (an upgrade meeting tables that exist).
    int executeScript(const QString &script, const std::function<bool(const DatabaseError &)> &skip = {});
    static QStringList splitScript(const QString &script);
    // A single statement that returns rows.
    Cursor query(const QString &sql, const Params &params = {});
    // The first column of the first row, null when there is none.
    QVariant scalar(const QString &sql, const Params &params = {});

    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;
    // A named savepoint of a unit of work inside the transaction (one is
    // opened when there is none; releasing that savepoint commits it).
    virtual void savepoint(const QByteArray &name);
    virtual void releaseSavepoint(const QByteArray &name);
    virtual void rollbackToSavepoint(const QByteArray &name);

    // Keeps one read snapshot open while it lives, so a loop of lookups does
    // not take and release the file lock on every statement. Inside a
    // transaction it does nothing. It ends as the statements would have
    // ended on their own: anything written inside is committed.
    class ReadSnapshot {
    public:
        explicit ReadSnapshot(Connection &connection);
        ~ReadSnapshot();
        ReadSnapshot(const ReadSnapshot &) = delete;
        ReadSnapshot &operator=(const ReadSnapshot &) = delete;

    private:
        Connection *m_connection = nullptr;
    };
    // A transaction one owner keeps across many steps (a wizard and the
    // screens it opens). While it is held, everyone else's start, commit and
    // rollback work on savepoints inside it (inTransaction tells only of
    // those), and a COMMIT inside a block commits nothing: only the owner
    // ends it, keeping (commit) or undoing (rollback) everything.
    void holdTransaction();
    void releaseTransaction(bool keep);
    bool holdsTransaction() const;

    // A second connection to this file, read-only, with this one's session,
    // catalog and attached files, for a long reading done on a thread of its
    // own while this connection goes on working. Null when such a reading
    // could differ from this connection's or hold up its writes: a database
    // in memory, one not kept in write-ahead mode, or a transaction open
    // here (its uncommitted rows would not be seen).
    virtual std::unique_ptr<Connection> openParallelReader();
    // A reader of that kind for a statement kept open between calls (a list
    // read as its grid scrolls): its statement keeps the snapshot it began
    // in, so this connection may write meanwhile without reading it to its
    // end first. Given back to a small pool of this connection when the last
    // copy goes, so reopening a list does not open a file again. Null where
    // openParallelReader is.
    virtual std::shared_ptr<Connection> leaseSnapshotReader();

    // Another database file reachable as obj@LINK (SQLite ATTACH); one
    // transaction covers both files.
    virtual void attach(const QString &path, const QString &link);
    // The columns `opened` keeps of its own database, kept here as those of
    // the database this connection attaches as `link`: a database opened on a
    // connection of its own and then attached has its tables read once. They
    // count only while the attached file and its schema version are the ones
    // `opened` read them from.
    void keepColumnsOf(const Connection &opened, const QString &link);
    virtual QStringList attachedDatabases() const;   // upper case, main and temp left out

    // A server function, callable from SQL as NAME(args); package members are
    // named SCHEMA__PACKAGE__MEMBER.
    virtual void registerFunction(const QString &name, int argCount, Function function);

    // A server procedure with named in/out parameters (upper-case names), for
    // the stored-procedure component. Names as the system writes them:
    // "SCHEMA.PACKAGE.PROCEDURE", matched without regard to case.
    using Procedure = std::function<void(Connection &, QVariantMap &)>;
    void registerProcedure(const QString &name, Procedure procedure);
    void callProcedure(const QString &name, QVariantMap &params);

    // A lock of this session on `key` (0 to 2^62), held until released or
    // until the session ends, however it ends: a process that dies lets go
    // with its connection, so a lock found taken is a live session's. True
    // when taken (or already held here); false at once when another session
    // holds it. Every process sharing the database sees it: the server keeps
    // it, the embedded engine keeps it beside the database file.
    virtual bool tryHoldSessionLock(qint64 key);
    virtual void releaseSessionLock(qint64 key);
    // Tries for up to `waitMs`: a server lets go of a dead session's locks
    // only once it has noticed the death, a moment after it.
    bool holdSessionLock(qint64 key, int waitMs);

    // Whether the connection to a server is known to be gone: every
    // statement from now on fails alike. Never on the embedded engine.
    virtual bool lost() const { return false; }

    const oracle::Catalog &catalog();
    void refreshCatalog();   // after DDL; also drops cached translations

    // The embedded engine's handle; null on a server connection.
    sqlite3 *handle() const { return m_db; }
    virtual const oracle::Dialect &dialect() const;
    int cachedStatementCount() const;

    // A statement a reader keeps open between calls (a data set fetching its
    // rows on demand). Stepping on, it would see this connection's own later
    // writes to the tables it walks, so every open reader is read to its end
    // before the connection writes, runs a procedure or opens or ends a
    // transaction; one stepping on a snapshot reader (leaseSnapshotReader)
    // sees none of them and is left alone. `abandon` drops it when the
    // connection closes first. The reader stays registered while its token
    // lives.
    struct OpenReader {
        std::function<void()> finish;
        std::function<void()> abandon;
        bool onSnapshot = false;
    };
    using OpenReaderToken = std::shared_ptr<OpenReader>;
    OpenReaderToken addOpenReader(OpenReader reader);
    void finishOpenReaders();

protected:
    // What differs between engines: the embedded engine's are the defaults,
    // a server connection replaces them.
    explicit Connection(QString path);
    // One translated statement of `sql` run to its end; rows changed by DML.
    virtual int runTranslated(const QString &sql, int index, const Params &params);
    // A translated single statement that returns rows.
    virtual Cursor openCursor(const QString &sql, const Params &params);
    virtual void begin();                      // a transaction that writes
    virtual bool beginReadSnapshot();          // false where readers need none
    virtual void endTransaction(bool keep);
    virtual bool engineInTransaction() const;
    // The tables and columns the engine has, into `catalog`.
    virtual void readCatalog(oracle::Catalog &catalog);
    const oracle::Statement &translatedStatement(const QString &sql, int index, int &count);
    // A server function's name, for the translator to know its package.
    void addPackageFunction(const QString &name);

private:
    friend class Cursor;
    struct Impl;
    Connection(sqlite3 *db, QString path);
    std::shared_ptr<CachedStatement> prepare(const QString &sql, int index, int &count);
    const oracle::Translation &translation(const QString &sql);
    CacheEntry &entry(const QString &sql);
    void bind(sqlite3_stmt *stmt, const oracle::Statement &st, const Params &params, const QString &sql);
    int runStatement(const QString &sql, int index, const Params &params);
    void afterText();
    void closeSessionLocks();
    [[noreturn]] void fail(const QString &sql, int rc = 0);

    sqlite3 *m_db = nullptr;
    QString m_path;
    int m_sessionLocks = -1;   // the embedded engine's lock file, open while a lock may be held
    Session m_session;
    std::unique_ptr<Impl> d;
};

} // namespace kavra::db
