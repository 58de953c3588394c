/*
 * Runs SQL for data sets and keeps an on-demand reading alive between pages. A change to the
 * statement's lines goes through a callback that closes the query and parses its parameters again.
 * Opening obtains a cursor, on a leased snapshot reader when possible, and fills the first page;
 * if rows remain, the cursor and its reader stay in the query for later pages. Counts, sums and
 * backward reads made meanwhile use that same reader, so that they agree with the rows being
 * paged. The cursors must be dropped before the reader they step on.
 */
#include "platform/db/Query.h"
#include "platform/db/Database.h"
#include "platform/db/DataSource.h"

namespace kavra::db {

// ---------------------------------------------------------------- SqlLines

void SqlLines::clear() { m_lines.clear(); touch(); }
void SqlLines::add(const QString &line) { m_lines << line; touch(); }
void SqlLines::insert(int index, const QString &line) { m_lines.insert(index, line); touch(); }
void SqlLines::remove(int index) { m_lines.removeAt(index); touch(); }
void SqlLines::setLine(int index, const QString &line) { m_lines[index] = line; touch(); }
// A final line break adds no line: "A\r\nB\r\n" is held as A and B, and text() gives "A\nB". Just
// one trailing empty line is dropped, and an empty text leaves no lines.
void SqlLines::setText(const QString &text) {
    m_lines = text.split(u'\n');
    for (QString &l : m_lines)
        if (l.endsWith(u'\r')) l.chop(1);
    if (!m_lines.isEmpty() && m_lines.last().isEmpty()) m_lines.removeLast();
    touch();
}
void SqlLines::setLines(const QStringList &lines) { m_lines = lines; touch(); }
QString SqlLines::text() const { return m_lines.join(u'\n'); }

// ---------------------------------------------------------------- Query

namespace {
FieldType fieldTypeOf(ColumnType t) {
    switch (t) {
    case ColumnType::Integer: return FieldType::Integer;
    case ColumnType::Float: return FieldType::Float;
    case ColumnType::Text: return FieldType::String;
    case ColumnType::Date: return FieldType::DateTime;
    case ColumnType::Blob: return FieldType::Blob;
    case ColumnType::Unknown: return FieldType::Unknown;
    }
    return FieldType::Unknown;
}
} // namespace

// The name need not be known yet: openCursor looks it up and registers the query again.
Query::Query(const QString &databaseName) : m_databaseName(databaseName) {
    m_sql.changed = [this] { sqlChanged(); };
    if (Database *db = Database::find(m_databaseName)) db->registerDataSet(this);
}

// The pointer takes precedence over the name in database(), so the database must outlive this
// query unless setDatabaseName drops the pointer first.
Query::Query(Database *database) : m_databaseName(database ? database->name() : QString()), m_database(database) {
    m_sql.changed = [this] { sqlChanged(); };
    if (database) database->registerDataSet(this);
}

Query::~Query() {
    if (Database *db = database()) db->unregisterDataSet(this);
}

// Closing and unregistering come first, while database() still finds the old database. The direct
// pointer is then cleared, or it would keep overriding the new name.
void Query::setDatabaseName(const QString &dbName) {
    close();
    if (Database *db = database()) db->unregisterDataSet(this);
    m_database = nullptr;
    m_databaseName = dbName;
    if (Database *db = database()) db->registerDataSet(this);
}

Database *Query::database() const { return m_database ? m_database : Database::find(m_databaseName); }

// Runs once per edit, so reverseSql and countSql have to be assigned after the last change to the
// lines.
void Query::sqlChanged() {
    close();
    reverseSql.clear();
    countSql.clear();
    m_params.reset(parseParamNames(m_sql.text()));
}

// On return, a null `snapshot` means the cursor steps on the database's own connection. Only a
// failure to start the query falls back; an error while stepping is not retried here. A statement
// wrong on both connections reports the second error.
Cursor Query::openCursor(const QString &sql, bool onSnapshot, std::shared_ptr<Connection> &snapshot) {
    Database *db = database();
    if (!db) throw Exception(u"Banco de dados '"_qs + m_databaseName + u"' não encontrado"_qs);
    db->registerDataSet(this);
    Connection &connection = db->connection();
    // A statement the reader cannot run (one naming this connection's
    // temporary tables) steps here.
    snapshot = onSnapshot ? connection.leaseSnapshotReader() : nullptr;
    if (snapshot) {
        try {
            return snapshot->query(sql, m_params.bindings());
        } catch (const DatabaseError &) {
            snapshot.reset();
        }
    }
    return connection.query(sql, m_params.bindings());
}

void Query::forEachRow(const std::function<void(const Cursor &)> &row) {
    // Declared before the cursor so that it is destroyed after it.
    std::shared_ptr<Connection> snapshot;
    Cursor cursor = openCursor(m_sql.text(), true, snapshot);
    while (cursor.next()) row(cursor);
}

std::optional<DataSet::Totals> Query::totals(const QStringList &fieldNames) {
    if (!isActive() || allFetched()) return std::nullopt;
    QString sql = QStringLiteral("SELECT COUNT(*)");
    for (const QString &name : fieldNames) sql += u", SUM("_qs + name + u')';
    // The line break before the parenthesis keeps a trailing "--" comment in the statement from
    // swallowing it. For fields A and B the columns are the count at 0, the sum of A at 1 and the
    // sum of B at 2.
    sql += u" FROM (\n"_qs + m_sql.text() + u"\n) TOTAIS"_qs;
    // A statement that does not wrap (a trailing clause of its own) leaves
    // the totals to a pass over its rows.
    try {
        Cursor cursor = besideReading(sql);
        Totals totals;
        if (!cursor.next()) return totals;
        totals.rows = cursor.toInt64(0);
        for (int i = 0; i < fieldNames.size(); ++i) totals.sums.push_back(cursor.toDouble(i + 1));
        return totals;
    } catch (const DatabaseError &) {
        return std::nullopt;
    }
}

bool Query::fillRows(QList<Column> &columns, ColumnStore &store) {
    // A reading on demand steps on a snapshot of its own where the engine
    // gives one, so writes meanwhile need not read it to its end.
    std::shared_ptr<Connection> snapshot;
    Cursor cursor = openCursor(m_sql.text(), fetchOnDemand, snapshot);
    Connection &connection = database()->connection();
    const int n = cursor.columnCount();
    for (int i = 0; i < n; ++i) store.addCursorColumn(fieldTypeOf(cursor.columnType(i)));
    const bool pending = store.fillFrom(cursor, fetchOnDemand ? std::max(1, fetchSize) : -1);
    // An expression column takes the type of its first value; one still all
    // null after the first page of an opening on demand is text, and a later
    // value of another kind is kept as it comes.
    store.finish();
    for (int i = 0; i < n; ++i) columns.append({cursor.columnName(i), store.column(i).type});
    // Done only once the new first page is in, so a statement that fails to open leaves the
    // previous reading's cursors in place.
    dropPending();   // the rows left of the last reading
    if (pending) {
        m_cursor.emplace(std::move(cursor));
        m_snapshot = std::move(snapshot);
        // Comes after m_snapshot is set, because the last value registered tells whether this
        // reading has a reader of its own.
        m_reader = connection.addOpenReader({[this] { fetchAll(); }, [this] { abandonPending(); }, m_snapshot != nullptr});
    }
    return pending;
}

// No fallback to the database's own connection while a snapshot is held: it could answer from
// different rows.
Cursor Query::besideReading(const QString &sql) {
    if (m_snapshot) return m_snapshot->query(sql, m_params.bindings());
    std::shared_ptr<Connection> none;
    return openCursor(sql, false, none);
}

bool Query::fetchRows(ColumnStore &store, int limit) { return m_cursor && store.fillFrom(*m_cursor, limit); }

// Without reverseSql no count is given. A failing countSql throws, whereas a statement that cannot
// be wrapped by totals() yields no count.
std::optional<qint64> Query::countResult() {
    if (!m_cursor || reverseSql.isEmpty()) return std::nullopt;
    if (countSql.isEmpty()) {
        const std::optional<Totals> all = totals({});
        return all ? std::optional<qint64>(all->rows) : std::nullopt;
    }
    Cursor cursor = besideReading(countSql);
    return cursor.next() ? cursor.toInt64(0) : 0;
}

// The reverse cursor opens on the first call and is kept, so with a limit of 50 the first call
// reads the last 50 rows and the next call the 50 before them. After an error it is discarded, and
// a later call starts from the end again.
bool Query::fetchRowsBackwards(ColumnStore &store, int limit) {
    if (!m_cursor) return false;
    try {
        if (!m_reverse) m_reverse.emplace(besideReading(reverseSql));
        return store.fillFrom(*m_reverse, limit);
    } catch (...) {
        m_reverse.reset();
        throw;
    }
}

// The registration goes first, then both cursors, since m_reverse may step on m_snapshot just as
// m_cursor does.
void Query::dropPending() {
    m_reader.reset();
    m_reverse.reset();
    m_cursor.reset();
    m_snapshot.reset();   // after its cursor
}

bool Query::pendingSeesWrites() const { return m_cursor && !m_snapshot; }

// Matches by name; a parameter with no such field in the master keeps the value it had.
void Query::bindFromMaster(DataSet &master) {
    for (int i = 0; i < m_params.count(); ++i) {
        Param &p = m_params[i];
        if (Field *f = master.findField(p.name())) p.setValue(f->value());
    }
}

void Query::execSql() {
    Database *db = database();
    if (!db) throw Exception(u"Banco de dados '"_qs + m_databaseName + u"' não encontrado"_qs);
    if (masterSource() && masterSource()->dataSet()) bindFromMaster(*masterSource()->dataSet());
    // If the statement throws, the count of the previous run stays.
    m_rowsAffected = db->connection().execute(m_sql.text(), m_params.bindings());
}

} // namespace kavra::db
