/*
 * Keeps the rows of a query in memory with a current row, an edit buffer and optional cached
 * changes. Opening reads into a local store that load() adopts; after that m_store holds the
 * values and m_rows, index for index, the id and status of each row, so both must grow and shrink
 * together. Navigation fetches more rows when it runs past those held, and reading the end
 * backwards leaves m_gap unread rows before index m_tailAt. Edits stay in m_editBuffer until
 * post(); with cachedUpdates they then wait for applyUpdates() followed by commitUpdates(), or for
 * cancelUpdates().
 */
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/DataSource.h"
#include "platform/db/Param.h"
#include "platform/db/UpdateSql.h"

#include <QScopeGuard>

#include <algorithm>
#include <limits>

namespace kavra::db {

namespace {
bool isEditing(DataSetState s) { return s == DataSetState::Edit || s == DataSetState::Insert; }

void fire(const DataSet::Event &event, DataSet &ds) {
    if (event) event(ds);
}
} // namespace

DataSet::DataSet() = default;

// The master source and the observing sources hold pointers to this object, so both sides are told
// before it goes.
DataSet::~DataSet() {
    if (m_masterSource) m_masterSource->removeDetail(this);
    for (DataSource *source : std::as_const(m_observers)) source->dataSetDestroyed();
}

// ---------------------------------------------------------------- opening

void DataSet::open() {
    if (isActive()) return;
    fire(beforeOpen, *this);
    // The master's values must be bound before read() runs the query; without an active master the
    // query runs with whatever is bound already.
    if (m_masterSource && m_masterSource->dataSet() && m_masterSource->dataSet()->isActive())
        bindFromMaster(*m_masterSource->dataSet());
    QList<Column> columns;
    ColumnStore store;
    // Reading goes into locals, so a read that throws leaves the data set inactive with its old
    // fields.
    const bool pending = read(store, columns);
    load(columns, store, pending);
    m_state = DataSetState::Browse;
    m_current = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    m_modified = false;
    fire(afterOpen, *this);
    notify(true);
}

void DataSet::close() {
    if (!isActive()) return;
    fire(beforeClose, *this);
    // The pending reading is dropped while its rows are still there; release() then empties the
    // store.
    abandonPending();
    release();
    m_current = -1;
    m_eof = m_bof = true;
    m_state = DataSetState::Inactive;
    m_modified = false;
    fire(afterClose, *this);
    notify(true);
}

// Replaces the rows with `count` lent ones under the same columns and fields. The store is moved
// out first because release() would otherwise throw its columns away with the rows.
void DataSet::lendRows(std::shared_ptr<const LentRows> source, int count) {
    checkActive();
    checkBrowse();
    abandonPending();
    ColumnStore store = std::move(m_store);
    release();
    store.lend(std::move(source), count);
    m_store = std::move(store);
    m_rows.reset(count, m_lastRowId + 1);
    m_lastRowId += count;
    // With cached updates the lent rows count as new, so applyUpdates() will insert them.
    if (cachedUpdates)
        for (int i = 0; i < count; ++i) m_rows.setStatus(i, RowStatus::Inserted);
    m_current = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    notify(false);
}

void DataSet::refresh() {
    checkActive();
    // Posts or cancels an edit before the position is taken, since either can change the row
    // count.
    checkBrowse();
    const int position = recNo();
    // A row read from the end stays as far from the end.
    const int fromEnd = m_gap > 0 && m_current >= m_tailAt ? listedCount() - position : -1;
    QList<Column> columns;
    ColumnStore store;
    const bool pending = read(store, columns);   // a failing read keeps the rows there are
    load(columns, store, pending);
    m_current = -1;
    m_bof = m_eof = m_rows.empty();
    if (!m_rows.empty()) {
        // With row 990 of 1000 current in the tail, fromEnd is 10; if the new reading lists 1005
        // rows, the position becomes 995. When no tail can be opened, the old position from the
        // start is used.
        const int at = fromEnd >= 0 && openTail() ? listedCount() - fromEnd : position;
        // Reads as far as the position first, so that listedCount() in the clamp already counts
        // the rows fetched on the way.
        reachVisible(at);
        setRecNo(std::clamp(at, 1, listedCount()));
    }
    notify(false);
}

void DataSet::readRows(QList<Column> &, std::vector<QVariant> &) {}

// Default reading for subclasses that deliver everything at once: readRows() gives the values
// flat, row after row, and they are cut into rows of n columns. The n > 0 test keeps the loop from
// standing still without columns, and an incomplete last row is left out. Returning false means
// nothing is left to fetch.
bool DataSet::fillRows(QList<Column> &columns, ColumnStore &store) {
    std::vector<QVariant> values;
    readRows(columns, values);
    for (const Column &c : std::as_const(columns)) store.addValueColumn(c.type);
    const size_t n = columns.size();
    for (size_t at = 0; n > 0 && at + n <= values.size(); at += n) store.appendRow(values.data() + at);
    return false;
}

bool DataSet::read(ColumnStore &store, QList<Column> &columns) {
    // A reading on demand starts with a page: room for the whole last
    // reading would be memory it may never use.
    ColumnStore::Extent expected = m_lastExtent;
    if (fetchOnDemand && expected.rows > fetchSize) expected = {};
    store.expect(std::move(expected));
    const bool pending = fillRows(columns, store);
    store.finish();
    Q_ASSERT(store.columnCount() == columns.size());
    return pending;
}

// Fields are rebuilt before the old rows go, and the ids continue after m_lastRowId, so a bookmark
// from an earlier reading never names a new row.
void DataSet::load(QList<Column> &columns, ColumnStore &store, bool pending) {
    resetFields(columns);
    release();
    m_store = std::move(store);
    m_lastExtent = m_store.extent();
    m_rows.reset(m_store.rowCount(), m_lastRowId + 1);
    m_lastRowId += m_store.rowCount();
    // Counts rows read from the front only; openTail() subtracts it from the total to size the
    // gap.
    m_readForward = m_store.rowCount();
    m_pending = pending;
}

// ---------------------------------------------------------------- fetching on demand

int DataSet::fetchMore(int rows) {
    // While m_fetching is set a nested call gets 0, so a callback during a fetch cannot start a
    // second one on the same statement.
    if (!m_pending || m_fetching || rows <= 0) return 0;
    if (m_gap > 0) return fillGap(rows, false);
    const int before = m_store.rowCount();
    m_fetching = true;
    bool more = false;
    try {
        more = fetchRows(m_store, rows);
    } catch (...) {
        // The rows read before the failure stay; the rest are given up.
        m_fetching = false;
        // The store may already hold part of the batch; adopting those rows before rethrowing
        // keeps m_rows as long as m_store.
        abandonPending();
        adoptFetched(before);
        throw;
    }
    m_fetching = false;
    if (!more) abandonPending();
    return adoptFetched(before);
}

// Stops as well when a fetch brings no row, so a source that still claims to have more cannot loop
// for ever. With a gap open, each round goes to fillGap().
void DataSet::fetchAll() {
    while (m_pending && fetchMore(std::numeric_limits<int>::max()) > 0) {}
}

void DataSet::abandonPending() {
    m_gap = 0;   // nothing reads it any more: the rows on either side meet
    if (!m_pending) return;
    // Cleared before dropPending(), so a call coming back in here does not drop the reading twice.
    m_pending = false;
    dropPending();
}

// Rows the store took since it held `storeRowsBefore` rows get their ids.
int DataSet::adoptFetched(int storeRowsBefore) {
    const int added = m_store.rowCount() - storeRowsBefore;
    m_rows.append(added, m_lastRowId + 1);
    m_lastRowId += added;
    m_readForward += added;
    return added;
}

// The row index at a 1-based position in the result, reading on while it
// lies beyond the rows read, or in the gap from the gap's nearer side; -1
// when there is none.
int DataSet::reachVisible(int visible) {
    if (visible < 1) return -1;
    const int page = std::max(1, fetchSize);
    for (;;) {
        if (m_gap == 0) {
            const int index = rowIndexOfVisible(visible);
            // Asks for at least a page, or for the whole distance: with 50 rows held and a page of
            // 50, position 200 asks for 150 at once.
            if (index >= 0 || fetchMore(std::max(page, visible - visibleCount())) == 0) return index;
            continue;
        }
        if (const int held = heldPosition(visible); held > 0) return rowIndexOfVisible(held);
        // With 100 rows before a gap of 800, position 850 is 750 rows from the front and 51 from
        // the back, so 51 rows are read backwards and the wanted row becomes the first of the
        // tail.
        const int forward = visible - gapPosition(), backward = gapPosition() + m_gap - visible + 1;
        // A fill that brings nothing but closes the gap goes round once more, and the branch
        // without a gap then settles the answer.
        if (fillGap(std::max(page, std::min(forward, backward)), backward < forward) == 0 && m_gap > 0) return -1;
    }
}

// The end of the result read backwards after the rows read, the rows between
// left unread; false when the subclass cannot, or when about a page is left
// (then read on).
bool DataSet::openTail() {
    if (!m_pending || m_gap > 0 || m_fetching) return false;
    const int page = std::max(1, fetchSize);
    ColumnStore tail = m_store.emptyLike();
    {
        m_fetching = true;
        // Resets the flag on the early return and on an exception too; otherwise no later fetch
        // would run.
        const auto done = qScopeGuard([this] { m_fetching = false; });
        const std::optional<qint64> total = countResult();
        // With 50 rows read and a page of 50, a total of 100 is simply read on, while a total of
        // 1000 gets a tail of 50 and a gap of 900.
        if (!total || *total - m_readForward <= page) return false;
        fetchRowsBackwards(tail, page);
        m_gap = int(std::max<qint64>(0, *total - m_readForward - tail.rowCount()));
    }
    // The tail starts right after the rows held now, so this index is taken before placeRows()
    // adds to them.
    m_tailAt = m_rows.size();
    placeRows(tail, m_tailAt, true);
    if (m_gap == 0) abandonPending();
    return true;
}

// Up to `rows` rows of the gap, read from its start or from its end; the
// gap read whole, the two readings stop.
int DataSet::fillGap(int rows, bool fromEnd) {
    // Rows go into a store of their own first, because they belong in the middle of m_store and a
    // backward reading delivers them in reverse.
    ColumnStore read = m_store.emptyLike();
    bool more = false;
    {
        m_fetching = true;
        const auto done = qScopeGuard([this] { m_fetching = false; });
        const int limit = std::min(rows, m_gap);
        try {
            more = fromEnd ? fetchRowsBackwards(read, limit) : fetchRows(read, limit);
        } catch (...) {
            abandonPending();   // the rows read before stay, as in fetchMore
            throw;
        }
    }
    const int n = read.rowCount();
    placeRows(read, m_tailAt, fromEnd);
    // Both directions insert at m_tailAt. Rows read forward join the front part, so the tail moves
    // behind them: from 100 to 150 for 50 rows. Rows read backwards become the new start of the
    // tail, and m_tailAt stays at 100.
    if (!fromEnd) {
        m_tailAt += n;
        m_readForward += n;
    }
    m_gap -= n;
    // The source's own end counts even when the gap, computed from an earlier total, says rows
    // remain.
    if (m_gap <= 0 || !more) abandonPending();
    return n;
}

// Rows read into a store of their own go in at `at` (a reading backwards
// gives them last first), each with a bookmark of its own.
void DataSet::placeRows(const ColumnStore &rows, int at, bool reversed) {
    const int n = rows.rowCount();
    for (int i = 0; i < n; ++i) {
        // A backward reading of rows 1000, 999, 998 is taken from its last entry on, so they land
        // as 998, 999, 1000.
        m_store.insertRow(at + i, rows.row(reversed ? n - 1 - i : i));
        if (at + i == m_rows.size()) m_rows.append(1, ++m_lastRowId);
        else m_rows.insert(at + i, ++m_lastRowId, RowStatus::Unmodified);
    }
    // Current row and insert position are indexes; shifting them keeps them on the same rows after
    // rows were placed before them.
    if (m_current >= at) m_current += n;
    if (m_insertAt >= at) m_insertAt += n;
}

// Counts the rows before an index that are not marked deleted; without deletions the index is
// already the answer.
int DataSet::visibleBefore(int rowIndex) const {
    if (m_deleted == 0) return rowIndex;
    int n = 0;
    for (int i = 0; i < rowIndex; ++i) n += m_rows.status(i) != RowStatus::Deleted;
    return n;
}

int DataSet::gapPosition() const { return m_gap > 0 ? visibleBefore(m_tailAt) : visibleCount(); }

// A 1-based position in the result as one among the rows read; 0 in the gap.
int DataSet::heldPosition(int position) const {
    if (m_gap == 0 || position <= gapPosition()) return position;
    return position <= gapPosition() + m_gap ? 0 : position - m_gap;
}

// Closing gives the rows' memory back; the next opening reads into a new store.
void DataSet::release() {
    m_gap = 0;
    m_store = ColumnStore();
    m_rows.reset(0, m_lastRowId + 1);
    m_originals.clear();
    m_deleted = 0;
    std::vector<QVariant>().swap(m_editBuffer);
    std::vector<QVariant>().swap(m_rowCache);
    m_rowCacheId = 0;
}

void DataSet::insertRow(int rowIndex, const std::vector<QVariant> &values, RowStatus status) {
    // A row put in before the tail pushes its start along; one put in exactly at m_tailAt becomes
    // the first row of the tail.
    if (m_gap > 0 && rowIndex < m_tailAt) ++m_tailAt;
    m_store.insertRow(rowIndex, values);
    m_rows.insert(rowIndex, ++m_lastRowId, status);
}

void DataSet::eraseRow(int rowIndex) {
    if (m_gap > 0 && rowIndex < m_tailAt) --m_tailAt;
    m_store.eraseRow(rowIndex);
    // Status and id must be read before m_rows.erase(), after which the index names another row.
    if (m_rows.status(rowIndex) == RowStatus::Deleted) --m_deleted;
    m_originals.remove(m_rows.id(rowIndex));
    m_rows.erase(rowIndex);
}

// Matches old fields to the new columns by name, ignoring case, and by type. A kept field is
// moved, not copied, so pointers to it remain good; fields without a match are destroyed when the
// new list replaces the old one.
void DataSet::resetFields(const QList<Column> &columns) {
    // Fields that keep their name and type keep their display settings, as
    // the legacy persistent fields did.
    std::vector<std::unique_ptr<Field>> fields;
    for (int i = 0; i < columns.size(); ++i) {
        std::unique_ptr<Field> kept;
        // Fields already taken over are null here, hence the test on `old`.
        for (auto &old : m_fields)
            if (old && old->m_name.compare(columns[i].name, Qt::CaseInsensitive) == 0 && old->m_type == columns[i].type)
                kept = std::move(old);
        if (kept) {
            kept->m_index = i;
            kept->m_name = columns[i].name;
            fields.push_back(std::move(kept));
        } else {
            fields.push_back(std::make_unique<Field>(this, columns[i].name, columns[i].type, i));
        }
    }
    m_fields = std::move(fields);
}

// ---------------------------------------------------------------- fields

Field &DataSet::field(int index) {
    if (index < 0 || index >= fieldCount())
        throw Exception(u"Índice de campo fora dos limites: "_qs + QString::number(index));
    return *m_fields[index];
}

Field *DataSet::findField(const QString &fieldName) {
    for (auto &f : m_fields)
        if (f->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0) return f.get();
    return nullptr;
}

Field &DataSet::fieldByName(const QString &fieldName) {
    if (Field *f = findField(fieldName)) return *f;
    throw Exception(name + (name.isEmpty() ? QString() : u": "_qs) + u"Campo '"_qs + fieldName + u"' não encontrado"_qs);
}

QStringList DataSet::fieldNames() const {
    QStringList out;
    for (const auto &f : m_fields) out << f->fieldName();
    return out;
}

// While editing, the new value comes from the buffer. The old value is null for a row being
// inserted, else the original saved at the first cached change, else the stored value, which
// post() has not yet replaced.
const QVariant &DataSet::currentValue(int index, bool old) const {
    static const QVariant null;
    if (!old && isEditing(m_state)) return m_editBuffer.at(index);
    if (old && m_state == DataSetState::Insert) return null;
    if (!hasRow() || index < 0 || index >= columns()) return null;
    const qint64 id = m_rows.id(m_current);
    if (old) {
        const auto it = m_originals.constFind(id);
        if (it != m_originals.constEnd()) return (*it)[index];
    }
    // Stored values are not QVariants: the row is built once for callers
    // that keep the reference.
    if (m_rowCacheId != id || m_rowCacheVersion != m_store.version()) {
        m_rowCache = m_store.row(m_current);
        m_rowCacheId = id;
        m_rowCacheVersion = m_store.version();
    }
    return m_rowCache[index];
}

// Changes the edit buffer alone; the stored row stays as it was until post().
void DataSet::setCurrentValue(int index, const QVariant &value) {
    if (!isEditing(m_state))
        throw Exception(name + (name.isEmpty() ? QString() : u": "_qs)
                        + u"O conjunto de dados não está em modo de edição ou inserção"_qs);
    if (m_fields.at(index)->isReadOnly())
        throw Exception(u"O campo '"_qs + m_fields[index]->fieldName() + u"' não pode ser modificado"_qs);
    m_editBuffer.at(index) = value;
    m_modified = true;
    notify(false);
}

// ---------------------------------------------------------------- navigation

int DataSet::visibleCount() const { return m_rows.size() - m_deleted; }

int DataSet::recNo() const {
    if (m_current < 0) return 0;
    // Counts the current row itself, then adds the unread rows before it: index 150 behind a gap
    // of 800 is record 951. heldPosition() does the reverse.
    return visibleBefore(m_current + 1) + (m_gap > 0 && m_current >= m_tailAt ? m_gap : 0);
}

// Works among the rows held and knows nothing of the gap. With row 1 of five marked deleted,
// visible 2 is index 2.
int DataSet::rowIndexOfVisible(int visible) const {
    if (m_deleted == 0) return visible >= 1 && visible <= m_rows.size() ? visible - 1 : -1;
    int n = 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.status(i) == RowStatus::Deleted) continue;
        if (++n == visible) return i;
    }
    return -1;
}

void DataSet::setRecNo(int value) {
    checkActive();
    const int index = reachVisible(value);
    if (index >= 0) moveTo(index);
}

void DataSet::moveTo(int rowIndex, bool fireScroll) {
    // Comes before the scroll events: if posting the edit throws, the cursor has not moved.
    checkBrowse();
    if (fireScroll) fire(beforeScroll, *this);
    m_current = rowIndex;
    if (fireScroll) fire(afterScroll, *this);
    notify(false);
}

void DataSet::first() {
    checkActive();
    const int index = reachVisible(1);
    // moveTo() settles an open edit; with no row to go to, checkBrowse() has to be called on its
    // own.
    if (index >= 0) moveTo(index);
    else checkBrowse();
    m_bof = true;
    m_eof = index < 0;
}

void DataSet::last() {
    checkActive();
    // An open gap means the end is already held. Otherwise the tail is read backwards, and where
    // that is not possible everything is read.
    if (m_gap == 0 && !openTail()) fetchAll();
    const int index = reachVisible(listedCount());
    if (index >= 0) moveTo(index);
    else checkBrowse();
    m_eof = true;
    m_bof = index < 0;
}

void DataSet::next() {
    checkActive();
    checkBrowse();
    // Walks on from the current row past deleted ones, fetching when it meets the gap or the end
    // of the rows held. If nothing follows, the current row stays and just m_eof is set.
    int index = m_current + 1;
    for (;;) {
        // The rows of a gap come before the row after it.
        if (atGap(index) && fetchMore(fetchSize) > 0) continue;
        if (index < m_rows.size() && m_rows.status(index) == RowStatus::Deleted) {
            ++index;
            continue;
        }
        if (index < m_rows.size() || m_current < 0 || fetchMore(fetchSize) == 0) break;
    }
    if (m_current >= 0 && index < m_rows.size()) {
        moveTo(index);
        m_bof = false;
        m_eof = false;
    } else {
        m_eof = true;
    }
}

void DataSet::prior() {
    checkActive();
    checkBrowse();
    int index = m_current - 1;
    for (;;) {
        // Back over a gap: its last rows first (they go in before the row at index + 1).
        if (index >= 0 && atGap(index + 1)) {
            const int read = fillGap(std::max(1, fetchSize), true);
            if (read > 0) {
                // The rows went in behind `index`, so it moves to the last of them: from 99, with
                // 50 rows read, to 149, directly before the old tail.
                index += read;
                continue;
            }
        }
        if (index < 0 || m_rows.status(index) != RowStatus::Deleted) break;
        --index;
    }
    if (index >= 0) {
        moveTo(index);
        m_bof = false;
        m_eof = false;
    } else {
        m_bof = true;
    }
}

// Returns the steps made, negative for backwards. On the second of three rows, moveBy(5) moves
// once, then reaches the end and returns 1.
int DataSet::moveBy(int distance) {
    int moved = 0;
    for (; distance > 0 && !eof(); --distance) {
        const int before = m_current;
        next();
        if (m_current != before) ++moved;
    }
    for (; distance < 0 && !bof(); ++distance) {
        const int before = m_current;
        prior();
        if (m_current != before) --moved;
    }
    return moved;
}

// Searches from the first row, not from the current one, fetching as it goes. If nothing matches,
// it returns false and the current row stays, though the rest of the result has been read by then.
bool DataSet::locate(const QString &keyFields, const QVariantList &values, LocateOptions options) {
    checkActive();
    checkBrowse();
    const QStringList names = keyFields.split(u';', Qt::SkipEmptyParts);
    if (names.size() != values.size()) throw Exception(u"Locate: número de campos e valores diferentes"_qs);
    QList<Field *> fields;
    QVariantList wanted;
    for (int k = 0; k < names.size(); ++k) {
        Field &f = fieldByName(names[k].trimmed());
        fields << &f;
        // Wanted values are converted once to the type of their field, so the comparison per row
        // needs no conversion of them.
        wanted << (f.dataType() == FieldType::String ? QVariant(variantText(values[k])) : f.convert(values[k]));
    }
    auto matches = [&](int row) {
        for (int k = 0; k < fields.size(); ++k) {
            const QVariant have = m_store.value(fields[k]->index(), row);
            const QVariant &want = wanted[k];
            // An empty text counts as null, as in Oracle, and a null matches a null alone.
            const bool wantNull = !want.isValid() || (want.userType() == QMetaType::QString && want.toString().isEmpty());
            if (!have.isValid() || wantNull) {
                if (have.isValid() != !wantNull) return false;
                continue;
            }
            if (fields[k]->dataType() == FieldType::String) {
                const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
                const QString h = have.toString(), w = want.toString();
                if (options.partialKey ? !h.startsWith(w, cs) : h.compare(w, cs) != 0) return false;
            } else if (fields[k]->dataType() == FieldType::DateTime) {
                if (have.value<DateTime>() != want.value<DateTime>()) return false;
            } else if (have.toDouble() != want.toDouble()) {
                return false;
            }
        }
        return true;
    };
    const auto more = [this](int i) {
        if (atGap(i)) fetchMore(fetchSize);   // the gap's rows where the walk meets them
        return i < m_rows.size() || fetchMore(fetchSize) > 0;
    };
    for (int i = 0; more(i); ++i) {
        if (m_rows.status(i) == RowStatus::Deleted || !matches(i)) continue;
        moveTo(i);
        m_bof = m_eof = false;
        return true;
    }
    return false;
}

// `row` is 0-based among the visible rows held, and nothing is fetched. The row being edited shows
// its buffer; a row being inserted is not among the rows until it is posted.
QVariant DataSet::valueAt(int row, int fieldIndex) const {
    const int index = rowIndexOfVisible(row + 1);
    if (index < 0 || fieldIndex < 0 || fieldIndex >= columns()) return {};
    if (index == m_current && m_state == DataSetState::Edit) return m_editBuffer.at(fieldIndex);
    return m_store.value(fieldIndex, index);
}

// The row's id serves as bookmark, so it survives rows being inserted or removed around it; 0
// stands for no row.
DataSet::Bookmark DataSet::bookmark() const { return hasRow() ? m_rows.id(m_current) : 0; }

DataSet::Bookmark DataSet::bookmarkAt(int row) const {
    const int index = rowIndexOfVisible(row + 1);
    return index < 0 ? 0 : m_rows.id(index);
}

// A row marked deleted under cached updates still exists in m_rows but no longer counts as a
// target.
bool DataSet::bookmarkValid(Bookmark b) const {
    const int row = b != 0 ? m_rows.find(b) : -1;
    return row >= 0 && m_rows.status(row) != RowStatus::Deleted;
}

void DataSet::gotoBookmark(Bookmark b) {
    checkActive();
    const int row = b != 0 ? m_rows.find(b) : -1;
    if (row >= 0 && m_rows.status(row) != RowStatus::Deleted) {
        moveTo(row);
        m_bof = m_eof = false;
        return;
    }
    throw Exception(u"Registro não encontrado"_qs);
}

void DataSet::enableControls() {
    // Calls nest: the one that brings the counter to zero sends a single notification for what was
    // held back.
    if (m_controlsDisabled > 0 && --m_controlsDisabled == 0) notify(true);
}

// ---------------------------------------------------------------- editing

void DataSet::checkActive() const {
    if (!isActive())
        throw Exception(name + (name.isEmpty() ? QString() : u": "_qs) + u"Operação não permitida com o conjunto de dados fechado"_qs);
}

// Leaving the row posts what was typed, or drops an untouched insert.
void DataSet::checkBrowse() {
    if (!isEditing(m_state)) return;
    if (m_modified) post();
    else cancel();
}

// Cached updates allow editing without an update object, since the changes can then stay in
// memory.
bool DataSet::canModify() const { return !readOnly && (cachedUpdates || updateObject); }

void DataSet::beginInsert(bool atEnd) {
    checkActive();
    if (!canModify()) throw Exception(u"Não é possível modificar um conjunto de dados somente leitura"_qs);
    checkBrowse();
    if (atEnd) fetchAll();   // the end is after every row, read or not
    fire(beforeInsert, *this);
    // Remembers where the row will go; neither m_rows nor m_store gets it before post(). insert()
    // places it before the current row.
    m_insertAt = atEnd || m_current < 0 ? m_rows.size() : m_current;
    m_editBuffer.assign(m_fields.size(), QVariant());
    m_state = DataSetState::Insert;
    m_modified = false;
    notify(true);
    // Fired once the state and the empty buffer are in place, so a handler can fill in defaults.
    fire(onNewRecord, *this);
    fire(afterInsert, *this);
}

void DataSet::insert() { beginInsert(false); }

void DataSet::append() { beginInsert(true); }

void DataSet::edit() {
    checkActive();
    if (isEditing(m_state)) return;
    if (!canModify()) throw Exception(u"Não é possível modificar um conjunto de dados somente leitura"_qs);
    if (!hasRow()) return insert();   // editing an empty data set inserts, as the legacy engine did
    fire(beforeEdit, *this);
    // Works on a copy, so cancel() has nothing to restore in the store.
    m_editBuffer = m_store.row(m_current);
    m_state = DataSetState::Edit;
    m_modified = false;
    notify(true);
    fire(afterEdit, *this);
}

void DataSet::post() {
    if (!isEditing(m_state)) return;
    fire(beforePost, *this);
    // Checked before anything is written; a throw here leaves the data set in edit mode with the
    // typed values kept.
    for (const auto &f : m_fields)
        if (f->isRequired() && !m_editBuffer[f->index()].isValid())
            throw Exception(u"O campo '"_qs + f->displayLabel() + u"' deve ter um valor"_qs);
    if (m_state == DataSetState::Insert) {
        // The database is written first. If that throws, neither the rows nor the state have
        // changed and the user can correct the entry.
        if (!cachedUpdates) writeRow(UpdateKind::Insert, {m_editBuffer.data(), m_editBuffer.data()});
        // Read after the write, because fetching in between may have shifted m_insertAt through
        // placeRows().
        const int at = std::min<int>(m_insertAt, m_rows.size());
        insertRow(at, m_editBuffer, cachedUpdates ? RowStatus::Inserted : RowStatus::Unmodified);
        m_current = at;
    } else {
        if (cachedUpdates) {
            // The original is saved at the first change only: a row going from A to B to C keeps
            // A. A row still marked inserted stays so and needs no original.
            if (m_rows.status(m_current) == RowStatus::Unmodified) {
                m_originals.insert(m_rows.id(m_current), m_store.row(m_current));
                m_rows.setStatus(m_current, RowStatus::Modified);
            }
        } else {
            const std::vector<QVariant> before = m_store.row(m_current);
            writeRow(UpdateKind::Modify, {m_editBuffer.data(), before.data()});
        }
        m_store.setRow(m_current, m_editBuffer);
    }
    m_state = DataSetState::Browse;
    m_modified = false;
    m_editBuffer.clear();
    m_eof = m_bof = false;
    notify(true);
    fire(afterPost, *this);
}

void DataSet::cancel() {
    if (!isEditing(m_state)) return;
    fire(beforeCancel, *this);
    m_state = DataSetState::Browse;
    m_modified = false;
    m_editBuffer.clear();
    if (m_current >= m_rows.size()) m_current = m_rows.size() - 1;
    notify(true);
    fire(afterCancel, *this);
}

void DataSet::remove() {
    checkActive();
    if (m_state == DataSetState::Insert) return cancel();
    if (!hasRow()) throw Exception(u"Não é possível excluir: o conjunto de dados está vazio"_qs);
    if (!canModify()) throw Exception(u"Não é possível modificar um conjunto de dados somente leitura"_qs);
    if (m_state == DataSetState::Edit) cancel();
    fire(beforeDelete, *this);
    if (cachedUpdates) {
        // A row inserted in this cache has nothing to delete in the database and goes at once.
        // Others stay, marked, so that applyUpdates() can send the delete.
        if (m_rows.status(m_current) == RowStatus::Inserted) {
            eraseRow(m_current);
        } else {
            m_rows.setStatus(m_current, RowStatus::Deleted);
            ++m_deleted;
        }
    } else {
        const std::vector<QVariant> values = m_store.row(m_current);
        writeRow(UpdateKind::Delete, {values.data(), values.data()});
        eraseRow(m_current);
    }
    // The next row becomes current; at the end, the one before.
    int index = m_current;
    while (index < m_rows.size() && m_rows.status(index) == RowStatus::Deleted) ++index;
    if (index >= m_rows.size()) {
        // After the last of three rows is erased, m_current is 2 and two rows remain, so the
        // search backwards starts at 1. It gives -1 when no visible row is left.
        index = std::min<int>(m_current, m_rows.size()) - 1;
        while (index >= 0 && m_rows.status(index) == RowStatus::Deleted) --index;
    }
    m_current = index;
    m_eof = m_current < 0;
    m_bof = m_current < 0;
    notify(false);
    fire(afterDelete, *this);
}

// Runs the update object's statement for one row, with parameters bound by field name. The
// pointers in `row` refer to the caller's buffers and are used during this call alone.
void DataSet::applyRow(UpdateKind kind, RowValues row) {
    if (!updateObject) {
        if (cachedUpdates) return;   // an in-memory result
        throw Exception(u"Não é possível modificar um conjunto de dados somente leitura"_qs);
    }
    const QString sql = updateObject->statement(kind);
    if (sql.trimmed().isEmpty()) return;   // empty statements: edits stay in memory
    Database *db = database();
    if (!db) throw Exception(u"Objeto de atualização sem banco de dados"_qs);
    if (pendingSeesWrites()) fetchAll();   // an open statement would see the change it walks into
    Params bindings;
    for (const QString &param : parseParamNames(sql)) {
        // OLD_ID is cut to ID and takes the original value; a plain ID takes the new one.
        const bool old = param.startsWith(u"OLD_"_qs, Qt::CaseInsensitive);
        Field *f = findField(old ? param.mid(4) : param);
        if (!f) throw Exception(u"Objeto de atualização: campo '"_qs + param + u"' não encontrado"_qs);
        bindings.set(param, (old ? row.original : row.values)[f->index()]);
    }
    const int affected = db->connection().execute(sql, bindings);
    // A change that reaches no row means someone else changed or removed it:
    // say so instead of losing the edit quietly.
    if (affected == 0 && kind != UpdateKind::Insert)
        throw DatabaseError(u"Falha na atualização: o registro foi alterado ou excluído por outro usuário."_qs, sql);
}

// ---------------------------------------------------------------- cached updates

bool DataSet::updatesPending() const {
    // Also counts typed values not yet posted; postedUpdatesPending() leaves those out.
    return m_rows.anyChanged() || (isEditing(m_state) && m_modified);
}

bool DataSet::postedUpdatesPending() const { return m_rows.anyChanged(); }

RowStatus DataSet::updateStatus() const {
    if (m_state == DataSetState::Insert) return RowStatus::Inserted;
    return hasRow() ? m_rows.status(m_current) : RowStatus::Unmodified;
}

// Sends the changed rows in row order, deleted ones included. Statuses and originals are left
// alone, so after a failure the same changes can be applied again; commitUpdates() clears them.
void DataSet::applyUpdates() {
    checkActive();
    checkBrowse();
    if (pendingSeesWrites()) fetchAll();   // rows not read yet carry no change
    for (int i = 0; i < m_rows.size(); ++i) {
        const RowStatus status = m_rows.status(i);
        if (status == RowStatus::Unmodified) continue;
        const UpdateKind kind = status == RowStatus::Inserted  ? UpdateKind::Insert
                                : status == RowStatus::Deleted ? UpdateKind::Delete
                                                               : UpdateKind::Modify;
        const std::vector<QVariant> values = m_store.row(i);
        const auto it = m_originals.constFind(m_rows.id(i));
        // Without a saved original the current values stand in, so OLD_ parameters are bound for
        // inserted and unedited deleted rows too.
        applyRow(kind, {values.data(), it == m_originals.constEnd() ? values.data() : it->data()});
    }
}

// Writes nothing to the database: it makes the cached state the new starting point once the
// changes are applied.
void DataSet::commitUpdates() {
    const Bookmark at = bookmark();
    // Goes backwards so that erasing does not shift rows still to be visited, and before the
    // statuses are cleared, since they tell which rows to erase.
    for (int i = m_rows.size() - 1; i >= 0; --i)
        if (m_rows.status(i) == RowStatus::Deleted) eraseRow(i);
    m_rows.clearStatuses();
    m_originals.clear();
    relocate(at);
}

void DataSet::cancelUpdates() {
    // An open edit is dropped rather than posted; posting would add a change to those being
    // undone.
    if (isEditing(m_state)) cancel();
    const Bookmark at = bookmark();
    for (int i = m_rows.size() - 1; i >= 0; --i) {
        if (m_rows.status(i) == RowStatus::Inserted) {
            eraseRow(i);
            continue;
        }
        const auto it = m_originals.constFind(m_rows.id(i));
        // Covers rows changed and then deleted as well; clearing the statuses below makes deleted
        // rows visible again.
        if (it != m_originals.constEnd()) m_store.setRow(i, *it);
    }
    m_rows.clearStatuses();
    m_originals.clear();
    // Must follow clearStatuses(), or visibleCount() would go on subtracting rows that are no
    // longer deleted.
    m_deleted = 0;
    relocate(at);
    notify(false);
}

// Back on the row with this bookmark, or the first row when it is gone.
void DataSet::relocate(Bookmark at) {
    const int row = at != 0 ? m_rows.find(at) : -1;
    m_current = row >= 0 ? row : m_rows.empty() ? -1 : 0;
    m_eof = m_bof = m_rows.empty();
}

// ---------------------------------------------------------------- sources

void DataSet::addObserver(DataSource *source) {
    if (!m_observers.contains(source)) m_observers << source;
}

void DataSet::removeObserver(DataSource *source) { m_observers.removeAll(source); }

void DataSet::notify(bool stateChanged) {
    // Changes made while controls are disabled are not queued; enableControls() sends one full
    // notification instead.
    if (m_controlsDisabled > 0 || m_observers.isEmpty()) return;
    const auto observers = m_observers;   // an observer may go away while told
    for (DataSource *source : observers) source->dataSetChanged(stateChanged);
}

// A null source ends the link. The old source is left first so that it no longer calls
// masterChanged() here.
void DataSet::setMasterSource(DataSource *source) {
    if (m_masterSource) m_masterSource->removeDetail(this);
    m_masterSource = source;
    if (m_masterSource) m_masterSource->addDetail(this);
}

// The master moved, was edited or closed: follow it.
void DataSet::masterChanged() {
    DataSet *master = m_masterSource ? m_masterSource->dataSet() : nullptr;
    if (!master || !master->isActive()) {
        close();
        return;
    }
    if (isEditing(master->state())) return;   // the master's edit buffer is not a new row yet
    // Reopening lets open() bind the master's new values. A detail that is closed stays closed
    // when the master moves.
    if (isActive()) {
        close();
        open();
    }
}

} // namespace kavra::db
