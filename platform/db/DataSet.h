#pragma once
#include "platform/db/Field.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace kavra::db {

class Database;
class DataSource;
class UpdateSql;

enum class DataSetState { Inactive, Browse, Edit, Insert };
enum class UpdateKind { Modify, Insert, Delete };
enum class RowStatus { Unmodified, Modified, Inserted, Deleted };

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
    bool isEmpty() const { return visibleCount() == 0; }
    int recordCount() const { return visibleCount(); }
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
    void applyUpdates();    // runs the update object; on error raises and keeps the cache
    void commitUpdates();   // the applied changes become the rows' own values
    void cancelUpdates();   // every cached change undone
    RowStatus updateStatus() const;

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

    // Subclasses read their rows here: the columns, then every row's values
    // one row after another (rows x columns).
    virtual void readRows(QList<Column> &columns, std::vector<QVariant> &values) = 0;
    // Subclasses whose parameters come from a master.
    virtual void bindFromMaster(DataSet &) {}
    // A change written at once (no cached updates): through the update object.
    virtual void writeRow(UpdateKind kind, RowValues row) { applyRow(kind, row); }

    void applyRow(UpdateKind kind, RowValues row);
    void notify(bool dataChanged);

private:
    friend class DataSource;
    // Rows live in one flat array of values (rows x columns); the row table
    // keeps each row's identity (its bookmark) and cache status. Values a
    // cached change replaced are kept aside by row id.
    struct RowInfo {
        qint64 id = 0;
        RowStatus status = RowStatus::Unmodified;
    };
    int columns() const { return int(m_fields.size()); }
    const QVariant *rowValues(int rowIndex) const { return m_values.data() + qsizetype(rowIndex) * columns(); }
    QVariant *rowValues(int rowIndex) { return m_values.data() + qsizetype(rowIndex) * columns(); }
    RowValues rowRef(int rowIndex) const;
    void insertRow(int rowIndex, const std::vector<QVariant> &values, RowStatus status);
    void eraseRow(int rowIndex);
    void load(QList<Column> &columns, std::vector<QVariant> &values);

    int visibleCount() const;
    int rowIndexOfVisible(int visible) const;
    void moveTo(int rowIndex, bool fireScroll = true);
    void checkActive() const;
    void checkBrowse();
    void masterChanged();
    void resetFields(const QList<Column> &columns);
    void beginInsert(bool atEnd);
    void relocate(Bookmark at);
    bool hasRow() const { return m_current >= 0 && m_current < int(m_rows.size()); }

    std::vector<std::unique_ptr<Field>> m_fields;
    std::vector<QVariant> m_values;
    std::vector<RowInfo> m_rows;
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
    DataSource *m_masterSource = nullptr;
    QList<DataSource *> m_observers;
};

} // namespace kavra::db
