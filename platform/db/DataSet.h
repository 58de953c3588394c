#pragma once
#include "platform/db/Field.h"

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
    QVariant currentValue(int index, bool old) const;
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
    struct Row {
        qint64 id = 0;
        RowStatus status = RowStatus::Unmodified;
        std::vector<QVariant> values;
        std::vector<QVariant> original;   // as read; empty until the row is first changed
    };

    // Subclasses read their rows here: the columns, then the rows.
    virtual void readRows(QList<Column> &columns, std::vector<Row> &rows) = 0;
    // Subclasses whose parameters come from a master.
    virtual void bindFromMaster(DataSet &) {}
    // A change the subclass writes at once (not cached): default is none.
    virtual void writeRow(UpdateKind, const Row &, const Row *before);

    void applyRow(UpdateKind kind, const Row &row);
    qint64 newRowId() { return ++m_lastRowId; }
    void notify(bool dataChanged);
    const Row *currentRow() const;

private:
    friend class DataSource;
    int visibleCount() const;
    int visibleIndex(int rowIndex) const;
    int rowIndexOfVisible(int visible) const;
    void moveTo(int rowIndex, bool fireScroll = true);
    void checkActive() const;
    void checkBrowse();
    void masterChanged();
    void resetFields(const QList<Column> &columns);
    void beginInsert(bool atEnd);
    Row &rowForWrite();

    std::vector<std::unique_ptr<Field>> m_fields;
    std::vector<Row> m_rows;
    int m_current = -1;         // index in m_rows; -1 when empty
    bool m_eof = true, m_bof = true;
    DataSetState m_state = DataSetState::Inactive;
    Row m_editBuffer;           // the row being edited or inserted
    int m_insertAt = -1;        // where an inserted row goes
    bool m_modified = false;
    qint64 m_lastRowId = 0;
    int m_controlsDisabled = 0;
    DataSource *m_masterSource = nullptr;
    QList<DataSource *> m_observers;
};

} // namespace kavra::db
