#pragma once
#include "platform/db/DataSet.h"
#include "platform/db/Connection.h"
#include "platform/db/Param.h"

#include <QStringList>

#include <optional>

namespace kavra::db {

class Database;

// A statement held as editable lines. Any change tells the owner (a query
// closes and reparses its parameters).
class SqlLines {
public:
    void clear();
    void add(const QString &line);
    void insert(int index, const QString &line);
    void remove(int index);
    void setLine(int index, const QString &line);
    void setText(const QString &text);   // splits at line breaks
    void setLines(const QStringList &lines);
    QString text() const;                // lines joined with "\n"
    const QStringList &lines() const { return m_lines; }
    int count() const { return int(m_lines.size()); }
    const QString &operator[](int index) const { return m_lines.at(index); }
    int indexOf(const QString &line) const { return int(m_lines.indexOf(line)); }

    std::function<void()> changed;

private:
    void touch() { if (changed) changed(); }
    QStringList m_lines;
};

// An SQL query on a named database: SELECTs open as data sets, other
// statements run with execSql().
class Query : public DataSet {
public:
    explicit Query(const QString &databaseName = QStringLiteral("Data_Base"));
    explicit Query(Database *database);
    ~Query() override;

    QString databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString &name);
    Database *database() const override;

    SqlLines &sql() { return m_sql; }
    const SqlLines &sql() const { return m_sql; }
    ParamList &params() { return m_params; }
    Param &paramByName(const QString &name) { return m_params.paramByName(name); }
    int paramCount() const { return m_params.count(); }

    // The statement read again from its first row on a reader of its own,
    // each row handed to `row` and none kept: a pass over a whole list (an
    // export) costs no memory per row and leaves the rows read untouched.
    void forEachRow(const std::function<void(const Cursor &)> &row);

    // While rows remain unread: the count and the sums asked for, of every
    // row of the statement, in one aggregate over it.
    std::optional<Totals> totals(const QStringList &fieldNames) override;

    // The statement's rows in the opposite order, ties the opposite way
    // too, with the same parameters: given, last() on an opening on demand
    // reads the end this way instead of reading on to it. `countSql`, when
    // given, counts the statement's rows (its first column) more cheaply
    // than an aggregate over the statement. Both are dropped when the
    // statement changes.
    QString reverseSql;
    QString countSql;

    void execSql();
    int rowsAffected() const { return m_rowsAffected; }
    void prepare() {}   // statements are prepared and cached on first use

protected:
    bool fillRows(QList<Column> &columns, ColumnStore &store) override;
    bool fetchRows(ColumnStore &store, int limit) override;
    std::optional<qint64> countResult() override;
    bool fetchRowsBackwards(ColumnStore &store, int limit) override;
    void dropPending() override;
    bool pendingSeesWrites() const override;
    void bindFromMaster(DataSet &master) override;

private:
    void sqlChanged();
    // A cursor over `sql` with the query's parameters, on a snapshot reader
    // leased into `snapshot` when `onSnapshot` and the engine gives one that
    // can run it.
    Cursor openCursor(const QString &sql, bool onSnapshot, std::shared_ptr<Connection> &snapshot);
    // A statement beside the reading on demand, on its reader (the
    // database's own connection when it has none): it sees the rows that
    // reading steps through.
    Cursor besideReading(const QString &sql);
    QString m_databaseName;
    Database *m_database = nullptr;   // set when given directly
    SqlLines m_sql;
    ParamList m_params;
    int m_rowsAffected = 0;
    // The statement of an opening on demand, while rows remain in it.
    std::optional<Cursor> m_cursor;
    std::optional<Cursor> m_reverse;   // reverseSql, once the end is read
    std::shared_ptr<Connection> m_snapshot;   // the reader m_cursor steps on, when not the database's own
    Connection::OpenReaderToken m_reader;
};

} // namespace kavra::db
