#pragma once
#include "platform/db/Connection.h"

#include <QHash>
#include <QSet>

#include <optional>

typedef struct pg_conn PGconn;

namespace kavra::db {

// A connection to a PostgreSQL server, for sites where many clerks share one
// database: the same Oracle SQL, translated for the server, behind the same
// Connection and Cursor. Named by a URL, postgresql://user@host:port/dbname;
// the password comes only from the client's own files (~/.pgpass, the
// service file) or PGPASSWORD, never from the URL. The server keeps Oracle's
// rules in the KAVRA_ORA schema; a database without them is refused unless
// `createIfMissing` lets this connection install them.
class PostgresConnection : public Connection {
public:
    static std::unique_ptr<Connection> open(const QString &url, const OpenOptions &options = {});
    // A connection that builds and fills the database the main one reaches
    // as obj@LINK: on the server, schemas of the same database named after
    // the link (LINK__KAVRA_VEN), with its sequences and engine table in a
    // schema of that name.
    static std::unique_ptr<Connection> openLinked(const QString &url, const QString &link);
    ~PostgresConnection() override;

    const oracle::Dialect &dialect() const override;
    void savepoint(const QByteArray &name) override;
    void releaseSavepoint(const QByteArray &name) override;
    void rollbackToSavepoint(const QByteArray &name) override;
    // A second connection would not see this session's temporary tables,
    // and the server already reads in a process of its own: none is opened.
    std::unique_ptr<Connection> openParallelReader() override { return nullptr; }
    // Outside a transaction a list read on demand steps on a second
    // connection of this session, in a read-only transaction of its own: its
    // cursor keeps the snapshot it opened in, costs the rows read so far
    // (a cursor held past a commit would cost every row at that commit), and
    // never holds up this connection's writes. Inside a transaction the list
    // must see its rows, so it steps here (read to its end before the
    // transaction ends). Given back to a small pool when the last copy goes.
    std::shared_ptr<Connection> leaseSnapshotReader() override;
    void attach(const QString &path, const QString &link) override;
    QStringList attachedDatabases() const override { return m_links; }
    // The package functions row queries call are the server's own (created
    // with the schema); the registered C++ function is kept for a call made
    // alone (SELECT PKG.F(:x) FROM DUAL, a block calling a procedure) of a
    // function the server does not have.
    void registerFunction(const QString &name, int argCount, Function function) override;
    // An advisory lock of the server session: the server drops it when the
    // session ends, a workstation that died included.
    bool tryHoldSessionLock(qint64 key) override;
    bool lost() const override;
    void releaseSessionLock(qint64 key) override;

    PGconn *server() const { return m_pg; }
    // Whether the session's role owns the database (or is a member of its
    // owner): what creating, upgrading and granting the schemas takes.
    bool ownsDatabase();
    // Throws the clerk's message when it does not.
    void requireOwner();
    // "MASTER__" on a connection that builds the MASTER database, else empty.
    QString linkedPrefix() const { return m_link.isEmpty() ? QString() : m_link + QStringLiteral("__"); }
    // Server SQL run as written, untranslated (the package scripts).
    void runServerScript(const QString &sql);
    // The rules script of the server's KAVRA_ORA schema.
    static QString rulesScript();

protected:
    int runTranslated(const QString &sql, int index, const Params &params) override;
    Cursor openCursor(const QString &sql, const Params &params) override;
    void begin() override;
    bool beginReadSnapshot() override { return false; }   // readers never block writers there
    void endTransaction(bool keep) override;
    bool engineInTransaction() const override;
    void readCatalog(oracle::Catalog &catalog) override;

private:
    class ServerRows;
    struct Io;   // the round trips of statements and cursors
    PostgresConnection(PGconn *pg, QString url, int lockTimeoutMs, QString link);
    static std::unique_ptr<Connection> open(const QString &url, const OpenOptions &options, const QString &link);
    void control(const QByteArray &sql);
    void syncSession(bool withClock = true);
    // Before the transaction that server cursors live in ends: their rows
    // are read and the cursors closed.
    void settleCursors();
    void forgetTransactionCursors();   // the transaction ended: its cursors are gone
    struct Twin {
        int argCount;
        Function function;
    };
    // A statement that is one call of a function and nothing else, with
    // plain arguments: what the twin of a function the server lacks answers.
    struct LoneCall {
        const Twin *twin = nullptr;
        QString column;
        QVariantList args;
    };
    std::optional<LoneCall> loneCall(const QString &sql, int index, const Params &params);
    QVariant callTwin(const LoneCall &call, const QString &sql);
    void readServerFunctions();
    std::unique_ptr<PostgresConnection> openSnapshotReader();
    struct ReaderPool {
        std::vector<std::unique_ptr<PostgresConnection>> idle;
        static constexpr size_t kKeep = 2;
    };

    PGconn *m_pg = nullptr;
    int m_lockTimeoutMs = 5000;
    QString m_link;          // set on a connection that builds a linked database
    QStringList m_links;     // databases reached as obj@LINK
    QSet<qint64> m_sessionLocks;   // advisory locks this session holds
    QHash<QString, QList<Twin>> m_twins;   // by the name the server would have, SCHEMA.PACKAGE__MEMBER
    QSet<QString> m_serverFunctions;       // "SCHEMA.NAME/argument count", read with the catalog
    QByteArray m_outerSavepoint;   // a savepoint that opened the transaction: releasing it commits
    // The session's settings as last sent: user, uid, clock, date format,
    // company, rights; none when they must be sent again.
    std::optional<QByteArrayList> m_sentSession;
    std::vector<ServerRows *> m_cursors;   // cursors open on the server
    QList<QByteArray> m_toClose;           // read to their end or dropped: closed with the next statement
    quint64 m_cursorSerial = 0;
    std::shared_ptr<ReaderPool> m_readers = std::make_shared<ReaderPool>();
};

} // namespace kavra::db
