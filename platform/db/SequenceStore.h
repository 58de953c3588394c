#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

struct sqlite3;

namespace kavra::db {

// Where sequence values are handed out: a small file beside the database
// (FILE-seq), written in a transaction of its own that commits at once. A
// value once taken is never taken again, whatever becomes of the caller's
// transaction; a database in memory keeps its store in memory too.
// The database's KAVRA_SEQUENCE row stays the sequence's definition and its
// floor: the next value is above both the floor and what the store handed out.
class SequenceStore {
public:
    SequenceStore(const QString &databaseFile, int busyTimeoutMs);
    ~SequenceStore();
    SequenceStore(const SequenceStore &) = delete;
    SequenceStore &operator=(const SequenceStore &) = delete;

    // Waits for another writer like any writer does, up to the busy time;
    // past it, throws a kavra::Exception that says nothing was stored. Any
    // other failure names the store's file and what is wrong with it.
    qint64 next(const QByteArray &name, qint64 floor, qint64 increment);
    // The last value handed out, nothing when none was.
    std::optional<qint64> handedOut(const QByteArray &name);

    static QString fileFor(const QString &databaseFile);   // empty for a database in memory
    static QString busyMessage();

private:
    void exec(const char *sql);
    void checkFileInPlace();

    QString m_file;
    quint64 m_inode = 0, m_device = 0;   // the file the store opened
    sqlite3 *m_db = nullptr;
};

} // namespace kavra::db
