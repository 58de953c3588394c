#pragma once
#include "platform/db/ColumnStore.h"
#include "platform/db/Field.h"
#include "platform/db/RowTable.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kavra::db {

class Database;
class DataSource;
class UpdateSql;

enum class DataSetState { Inactive, Browse, Edit, Insert };
enum class UpdateKind { Modify, Insert, Delete };

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;
};

// A buffered set of rows with the legacy engine's behaviour: states browse,
// edit and insert; before/after events where a before-event throwing
// kavra::Abort stops the action and keeps the state; cached updates applied
// through an update object; bookmarks; master-detail through a DataSource.
class DataSet {
public:
    using Event = std::function<void(DataSet &)>;
    using Bookmark = qint64;   // 0 is no bookmark

    DataSet();
    virtual ~DataSet();
    DataSet(const DataSet &) = delete;
    DataSet &operator=(const DataSet &) = delete;

    QString name;   // the component's name, for messages

    // --- opening
    void open();
    void close();
    bool isActive() const { return m_state != DataSetState::Inactive; }
    void setActive(bool active) { active ? open() : close(); }
    virtual void refresh();   // reads again, staying on the same row when it is still there
    DataSetState state() const { return m_state; }

    // --- fetching on demand
    // With fetchOnDemand an opening reads the first fetchSize rows and keeps
    // its statement open; the rest are read as code walks the rows (next,
    // last, locate, recordCount, setRecNo) or a grid scrolls (fetchMore),
    // and all of them before an append, and before the data set or its
    // connection writes unless the statement steps on a snapshot of its own.
    // Closing lets the statement go.
    bool fetchOnDemand = false;
    int fetchSize = 100;
    bool allFetched() const { return !m_pending; }
    int fetchedCount() const { return visibleCount(); }   // the rows read so far
    int fetchMore(int rows);   // reads up to `rows` more; returns how many came
    void fetchAll();
    // last() on a subclass that can read its rows backwards reads the end of
    // the result that way, after the rows read from its start: the rows
    // between stay unread (a gap) until a position in them is reached, and
    // are then read from the nearer side. Positions (recNo, setRecNo) count
    // the gap; the rows read (fetchedCount, valueAt, bookmarkAt) do not.
    int gapRows() const { return m_gap; }
    int gapPosition() const;   // the 0-based position among the rows read the gap lies before
    int listedCount() const { return fetchedCount() + m_gap; }   // the rows read and the gap's
    // Reads what brings the row at this 1-based position among the rows
    // read; false when there is no such row.
    bool reach(int recNo) { return reachVisible(recNo) >= 0; }

    // --- fields
    int fieldCount() const { return int(m_fields.size()); }
    Field &field(int index);
    Field &fieldByName(const QString &name);   // throws when absent
    Field *findField(const QString &name);
    QStringList fieldNames() const;

    // --- navigation
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const { return visibleCount() == 0 && !m_pending; }
    int recordCount() {
        fetchAll();
        return visibleCount();
    }
    int recNo() const;   // 1-based; 0 when empty
    void setRecNo(int recNo);
    bool locate(const QString &keyFields, const QVariantList &values, LocateOptions options = {});
    bool locate(const QString &keyField, const QVariant &value, LocateOptions options = {}) {
        return locate(keyField, QVariantList{value}, options);
    }
    // A value on the row at a 0-based position among the visible rows,
    // without moving (grids read this way); the row being edited shows its
    // edit buffer.
    QVariant valueAt(int row, int fieldIndex) const;
    Bookmark bookmark() const;
    Bookmark bookmarkAt(int row) const;   // of the row at a 0-based visible position; 0 when none
    void gotoBookmark(Bookmark bookmark);
    bool bookmarkValid(Bookmark bookmark) const;
    void disableControls() { ++m_controlsDisabled; }
    void enableControls();
    bool controlsDisabled() const { return m_controlsDisabled > 0; }

    // --- editing
    bool canModify() const;
    bool readOnly = false;
    void insert();
    void append();
    void edit();
    void post();
    void cancel();
    void remove();   // Delete
    bool modified() const { return m_modified; }
    // Current values as an editor sees them (the edit buffer while editing).
    const QVariant &currentValue(int index, bool old) const;   // valid until the row changes
    void setCurrentValue(int index, const QVariant &value);

    // --- cached updates
    bool cachedUpdates = false;
    UpdateSql *updateObject = nullptr;
    bool updatesPending() const;
    // Changes posted to the cache and not applied yet; the edit buffer's
    // are not among them.
    bool postedUpdatesPending() const;
    void applyUpdates();    // runs the update object; on error raises and keeps the cache
    void commitUpdates();   // the applied changes become the rows' own values
    void cancelUpdates();   // every cached change undone
    RowStatus updateStatus() const;

    // The rows become the source's `count` rows, read on demand (a large
    // result its producer keeps compact); with cached updates they are
    // pending inserts, as rows appended one by one would be.
    void lendRows(std::shared_ptr<const LentRows> source, int count);

    // --- events
    Event beforeOpen, afterOpen, beforeClose, afterClose;
    Event beforeInsert, afterInsert, beforeEdit, afterEdit, beforePost, afterPost;
    Event beforeCancel, afterCancel, beforeDelete, afterDelete;
    Event beforeScroll, afterScroll, onNewRecord;

    // Master-detail: a detail's parameters take the master's current values
    // (by name) and it reopens when the master moves.
    DataSource *masterSource() const { return m_masterSource; }
    void setMasterSource(DataSource *source);

    // Data sources watching this data set (controls, details).
    void addObserver(DataSource *source);
    void removeObserver(DataSource *source);

    virtual Database *database() const { return nullptr; }

    // The number of rows and the sums of some fields over the whole result,
    // rows not read yet included, worked out where the rows come from
    // instead of read in. Nothing when the rows read are all there is: a
    // pass over them gives it.
    struct Totals {
        qint64 rows = 0;
        std::vector<double> sums;   // one per field asked, in order
    };
    virtual std::optional<Totals> totals(const QStringList & /*fieldNames*/) { return std::nullopt; }

protected:
    struct Column {
        QString name;
        FieldType type;
    };
    // A row as the update machinery sees it: its values and, when it was
    // changed in the cache, the values it was read with.
    struct RowValues {
        const QVariant *values;
        const QVariant *original;   // equals values when unchanged
    };

    // Subclasses holding their rows as values hand them over here: the
    // columns, then every row's values one row after another (rows x
    // columns). None by default.
    virtual void readRows(QList<Column> &columns, std::vector<QVariant> &values);
    // Subclasses reading a cursor fill the store straight from it (columns
    // added first, their types as found after the fill); by default the
    // store takes what readRows gives. True when rows were left in the
    // cursor (fetchOnDemand): fetchRows reads up to `limit` more of them and
    // says whether any may remain; dropPending lets the cursor go.
    virtual bool fillRows(QList<Column> &columns, ColumnStore &store);
    virtual bool fetchRows(ColumnStore &, int /*limit*/) { return false; }
    // Reading the result backwards while rows remain in the cursor: the
    // number of its rows, counted where they come from (nothing when the
    // subclass cannot read it backwards), and up to `limit` rows from its
    // last one back, on from where the last call stopped, into a store of
    // its columns; true while rows may remain. Both see the rows the cursor
    // steps through; dropPending lets this reading go too.
    virtual std::optional<qint64> countResult() { return std::nullopt; }
    virtual bool fetchRowsBackwards(ColumnStore &, int /*limit*/) { return false; }
    virtual void dropPending() {}
    // Whether the rows left in the cursor would show this data set's own
    // writes (the cursor steps on the connection that writes).
    virtual bool pendingSeesWrites() const { return true; }
    // The rows left in the cursor will never come (its connection closed).
    void abandonPending();
    // Subclasses whose parameters come from a master.
    virtual void bindFromMaster(DataSet &) {}
    // A change written at once (no cached updates): through the update object.
    virtual void writeRow(UpdateKind kind, RowValues row) { applyRow(kind, row); }

    void applyRow(UpdateKind kind, RowValues row);
    void notify(bool dataChanged);

private:
    friend class DataSource;
    friend class Field;
    // Rows live in a column store; the row table keeps each row's identity
    // (its bookmark) and cache status. Values a cached change replaced are
    // kept aside by row id.
    int columns() const { return int(m_fields.size()); }
    // The stored column a field reads on the current row, and that row;
    // nullptr while the row is being edited or there is none.
    const ColumnStore::Column *storedColumn(int index, int &row) const {
        if (m_state != DataSetState::Browse || !hasRow()) return nullptr;
        row = m_current;
        return &m_store.column(index);
    }
    void insertRow(int rowIndex, const std::vector<QVariant> &values, RowStatus status);
    void eraseRow(int rowIndex);
    bool read(ColumnStore &store, QList<Column> &columns);
    void load(QList<Column> &columns, ColumnStore &store, bool pending);
    int adoptFetched(int storeRowsBefore);
    int reachVisible(int visible);
    bool openTail();
    int fillGap(int rows, bool fromEnd);
    void placeRows(const ColumnStore &rows, int at, bool reversed);
    int heldPosition(int position) const;
    int visibleBefore(int rowIndex) const;
    bool atGap(int rowIndex) const { return m_gap > 0 && rowIndex == m_tailAt; }
    void release();

    int visibleCount() const;
    int rowIndexOfVisible(int visible) const;
    void moveTo(int rowIndex, bool fireScroll = true);
    void checkActive() const;
    void checkBrowse();
    void masterChanged();
    void resetFields(const QList<Column> &columns);
    void beginInsert(bool atEnd);
    void relocate(Bookmark at);
    bool hasRow() const { return m_current >= 0 && m_current < m_rows.size(); }

    std::vector<std::unique_ptr<Field>> m_fields;
    ColumnStore m_store;
    ColumnStore::Extent m_lastExtent;   // what the last reading held, kept when the rows are released
    RowTable m_rows;
    // The current row as QVariants, for callers holding a reference from
    // currentValue; built when asked, for one row id and store version.
    mutable std::vector<QVariant> m_rowCache;
    mutable qint64 m_rowCacheId = 0;
    mutable quint64 m_rowCacheVersion = 0;
    QHash<qint64, std::vector<QVariant>> m_originals;
    int m_deleted = 0;          // rows marked deleted in the cache
    int m_current = -1;         // index in m_rows; -1 when empty
    bool m_eof = true, m_bof = true;
    DataSetState m_state = DataSetState::Inactive;
    std::vector<QVariant> m_editBuffer;   // the row being edited or inserted
    int m_insertAt = -1;        // where an inserted row goes
    bool m_modified = false;
    qint64 m_lastRowId = 0;
    int m_controlsDisabled = 0;
    bool m_pending = false;     // rows remain in the subclass's cursor
    int m_readForward = 0;      // rows the cursor gave from the start
    int m_gap = 0;              // rows not read between those read from the start and from the end
    int m_tailAt = 0;           // with a gap: the index of the first row read from the end
    bool m_fetching = false;
    DataSource *m_masterSource = nullptr;
    QList<DataSource *> m_observers;
};

} // namespace kavra::db
