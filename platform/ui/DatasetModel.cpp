/*
 * Feeds a Qt table view from a data set, asking it for each cell as the view paints. Change
 * notices arrive in dataSetChanged(), which shows an edit in place or else schedules one sync(),
 * and that leads to rebuild(), where field names, formats and row counts are taken again. Reads
 * pass from data() through cell() and rowRead(), which turns a grid row into a position among the
 * rows read; writes go through setData() back to the data set. m_rows, m_dataSetRows and
 * m_insertRow must agree with what the view was told, so they change only between the begin and
 * end calls of the model.
 */
#include "platform/ui/DatasetModel.h"

#include "platform/core/Format.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/ui/Application.h"

#include <QScopeGuard>
#include <QSet>
#include <QTimer>

#include <algorithm>

namespace kavra::ui {

using db::DataSetState;

namespace {
// An insert counts as editing too. The pointer must not be null; callers test it first.
bool editing(const db::DataSet *ds) {
    return ds->state() == DataSetState::Edit || ds->state() == DataSetState::Insert;
}

// The mask applies only to values stored as a DateTime or a number. A string "12" with the mask
// ",0.00" skips it and goes through variantText().
QString formatted(const QVariant &value, const QString &format) {
    if (!value.isValid()) return {};
    if (!format.isEmpty()) {
        // The exact type is compared because canConvert() alone could also accept other types that
        // merely convert to a DateTime.
        if (value.canConvert<DateTime>() && value.userType() == qMetaTypeId<DateTime>())
            return ptbr::formatDateTime(format, value.value<DateTime>());
        if (value.userType() == QMetaType::Double || value.userType() == QMetaType::LongLong
            || value.userType() == QMetaType::Int)
            return ptbr::formatFloat(format, value.toDouble());
    }
    return db::variantText(value);
}
} // namespace

QVariant RowValues::value(const QString &fieldName) const { return m_model->value(m_row, fieldName); }

QString RowValues::text(const QString &fieldName) const { return db::variantText(value(fieldName)); }

DatasetModel::DatasetModel(QObject *parent) : QAbstractTableModel(parent) {}

DatasetModel::~DatasetModel() = default;

db::DataSet *DatasetModel::dataSet() const { return m_source ? m_source->dataSet() : nullptr; }

void DatasetModel::setDataSource(db::DataSource *source) {
    // The callback is attached first; the sync() that follows takes the rows already there without
    // waiting for a change notice.
    m_source.attach(source, [this](bool stateChanged) { dataSetChanged(stateChanged); });
    sync();
}

void DatasetModel::setColumns(const QList<GridColumn> &columns) {
    // The number of columns may change, which needs a full reset. Fields are looked up by name at
    // each read, so no binding has to be redone.
    beginResetModel();
    m_columns = columns;
    endResetModel();
    emit summariesChanged();
}

int DatasetModel::addColumn(const GridColumn &column) {
    // First and last are inclusive positions: with three columns both are 3, which is also the
    // index returned.
    beginInsertColumns({}, int(m_columns.size()), int(m_columns.size()));
    m_columns << column;
    endInsertColumns();
    emit summariesChanged();
    return int(m_columns.size()) - 1;
}

// ---------------------------------------------------------------- following the data set

void DatasetModel::dataSetChanged(bool) {
    db::DataSet *ds = dataSet();
    if (!ds) return;
    if (ds->isActive() && editing(ds)) {
        // Rows read again (a reopen) and put into edit before the model took
        // them: take them now, or the grid shows the old rows until it is
        // rebuilt. Reading rows does not move the data set.
        if (ds->state() == DataSetState::Edit && (m_scheduled || m_rows != ds->listedCount())) {
            m_scheduled = false;
            rebuild();
        }
        // Moving now would post the edit: show the edit buffer in place.
        if (ds->state() == DataSetState::Insert && m_insertRow < 0) {
            // recNo() counts from 1, so record 3 gives row 2. A record number of 0 would give -1
            // and is raised to 0, the only place in an empty grid.
            const int at = std::clamp(ds->recNo() - 1, 0, m_rows);
            beginInsertRows({}, at, at);
            m_insertRow = at;
            // m_dataSetRows is left alone: it counts the data set's own rows, while m_rows also
            // counts this extra one.
            ++m_rows;
            endInsertRows();
        }
        // Once placed, the row being inserted keeps its position for the whole insert, whatever
        // recNo() reports.
        const int row = m_insertRow >= 0 ? m_insertRow : ds->recNo() - 1;
        currentRowEdited(row);
        setCurrent(row);
        return;
    }
    // The current row follows at once; only the re-reading of the rows waits for the event loop.
    if (ds->isActive()) setCurrent(ds->recNo() - 1);
    schedule();
}

// Any number of notices before the timer fires lead to one sync(). The timer is bound to this
// object, so it does not fire after the model is destroyed.
void DatasetModel::schedule() {
    if (m_scheduled) return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        // The flag may have been cleared by a direct sync() in the meantime, and then nothing is
        // left to do.
        if (m_scheduled) sync();
    });
}

void DatasetModel::sync() {
    // Cleared before the work, so that a change reported during it can schedule another sync.
    m_scheduled = false;
    db::DataSet *ds = dataSet();
    // rebuild() would drop the row being inserted, so an edit under way takes the in-place path
    // instead.
    if (ds && ds->isActive() && editing(ds)) {
        dataSetChanged(false);
        return;
    }
    rebuild();
}

// Takes the data set's shape (fields, rows read); the cells stay where they are.
void DatasetModel::rebuild() {
    db::DataSet *ds = dataSet();
    QStringList fields, formats;
    QList<bool> numeric;
    int current = -1;
    int dataSetRows = 0;
    std::optional<db::DataSet::Totals> totals;
    QStringList summed;
    if (ds && ds->isActive()) {
        // Summaries over rows not read yet come from one aggregate where
        // the rows come from; otherwise from one pass over the rows read.
        const bool summaries = std::any_of(m_columns.begin(), m_columns.end(),
                                           [](const GridColumn &c) { return c.summary != Summary::None; });
        for (const GridColumn &c : std::as_const(m_columns))
            if (c.summary == Summary::Sum && ds->findField(c.fieldName)) summed << c.fieldName;
        // The sums come back in the order of the names passed, which is why that list is kept in
        // m_summed.
        totals = summaries ? ds->totals(summed) : std::nullopt;
        if (summaries && !totals) ds->fetchAll();
        for (int i = 0; i < ds->fieldCount(); ++i) {
            db::Field &f = ds->field(i);
            fields << f.fieldName();
            formats << f.displayFormat();
            numeric << (f.dataType() == db::FieldType::Integer || f.dataType() == db::FieldType::Float);
        }
        // Counted after fetchAll(), which can lengthen the list.
        dataSetRows = ds->listedCount();
        current = ds->recNo() - 1;
    }
    // A shown insert row always forces a reset. With 10 rows plus one being inserted m_rows is 11,
    // and after the post the data set may list 11 as well: equal counts, yet the new row may
    // belong elsewhere.
    const bool sameFields = m_insertRow < 0 && fields == m_fields;
    const bool sameShape = sameFields && dataSetRows == m_rows;
    // Rows only added after those shown (the end of a list read from its end)
    // keep the view's place and current row.
    const bool grown = sameFields && ds && ds->isActive() && ds->gapRows() > 0 && dataSetRows > m_rows && m_rows > 0;
    // Growing from 50 to 200 rows announces rows 50 to 199.
    if (grown) beginInsertRows({}, m_rows, dataSetRows - 1);
    else if (!sameShape) beginResetModel();
    // The old count is kept because only those rows need a repaint; added ones are announced by
    // the insertion.
    const int shown = m_rows;
    m_fields = fields;
    m_formats = formats;
    m_numeric = numeric;
    m_rows = dataSetRows;
    m_dataSetRows = dataSetRows;
    m_insertRow = -1;
    m_totals = std::move(totals);
    m_summed = summed;
    if (grown) endInsertRows();
    else if (!sameShape) endResetModel();
    if ((sameShape || grown) && shown > 0)
        emit dataChanged(index(0, 0), index(shown - 1, std::max<int>(0, int(m_columns.size()) - 1)));
    // No row is ever numbered -2, so setCurrent() sees a change and emits even when the row is the
    // same or is -1.
    m_current = -2;
    setCurrent(current);
    emit summariesChanged();
}

// Also true when the data set lists a different number of rows than the model last took, even with
// all fetched: the view's request then makes fetchMore() sync. Refused during an edit.
bool DatasetModel::canFetchMore(const QModelIndex &parent) const {
    db::DataSet *ds = dataSet();
    // A list read from its end shows every row already: its gap is read
    // where the view asks for a row of it.
    return !parent.isValid() && ds && ds->isActive() && !editing(ds)
           && ((!ds->allFetched() && ds->gapRows() == 0) || ds->listedCount() != m_dataSetRows);
}

void DatasetModel::fetchMore(const QModelIndex &parent) {
    if (!canFetchMore(parent)) return;
    db::DataSet *ds = dataSet();
    // Rows the data set read or changed since the model took its rows: take
    // its shape again.
    if (m_scheduled || ds->listedCount() != m_dataSetRows || m_rows != m_dataSetRows) return sync();
    // Success is judged by the row count afterwards; if it did not grow, the view is told nothing.
    Application::instance().guard([ds] { ds->fetchMore(ds->fetchSize); });
    const int count = ds->listedCount();
    if (count <= m_dataSetRows) return;
    // Going from 100 to 150 rows announces rows 100 to 149.
    beginInsertRows({}, m_dataSetRows, count - 1);
    m_rows = count;
    m_dataSetRows = count;
    endInsertRows();
    emit summariesChanged();
}

// Repaints the whole row, since the notice does not say which field changed. The range test drops
// the -1 that comes from a record number of 0.
void DatasetModel::currentRowEdited(int row) {
    if (row < 0 || row >= m_rows) return;
    if (!m_columns.isEmpty()) emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    emit summariesChanged();
}

void DatasetModel::setCurrent(int row) {
    // Repeated notices for the same row emit nothing.
    if (row == m_current) return;
    m_current = row;
    emit currentRowChanged(row);
}

// ---------------------------------------------------------------- reading

int DatasetModel::fieldIndex(const QString &fieldName) const {
    // rebuild() fills m_fields in the data set's field order, so the position found here also
    // serves as the data set's field index.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(fieldName, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// A grid row as a position among the data set's rows read, those of a gap
// read first (from its nearer side); -1 for the row being inserted, which
// pushes the rows after it down one.
int DatasetModel::rowRead(int row) const {
    db::DataSet *ds = dataSet();
    if (!ds || row < 0 || row >= m_rows || row == m_insertRow) return -1;
    // With the insert shown at row 3, grid row 5 is the data set's row 4.
    if (m_insertRow >= 0 && row > m_insertRow) --row;
    if (ds->gapRows() > 0 && row >= ds->gapPosition()) {
        if (row < ds->gapPosition() + ds->gapRows())
            Application::instance().guard([ds, row] { ds->reach(row + 1); });
        // The gap is asked for again because reach() may have shrunk it. With a gap of 800 rows at
        // position 100, row 950 is read position 150.
        if (row >= ds->gapPosition() + ds->gapRows()) return row - ds->gapRows();
        if (row >= ds->gapPosition()) return -1;   // its reading failed
    }
    return row;
}

// The row being edited shows its buffer through the data set.
QVariant DatasetModel::cell(int row, int field) const {
    db::DataSet *ds = dataSet();
    // The field is checked against the data set itself, as m_fields may be out of date until a
    // pending sync runs.
    if (!ds || row < 0 || row >= m_rows || field < 0 || field >= ds->fieldCount()) return {};
    // After the insert ends and before the next sync the row is still shown, but has no buffer, so
    // it reads as blank.
    if (row == m_insertRow) return editing(ds) ? ds->currentValue(field, false) : QVariant();
    return ds->valueAt(rowRead(row), field);
}

// Ticks are looked up by bookmark, not by row number. A row being inserted, or one whose reading
// failed, shows as not ticked.
bool DatasetModel::selected(int row, const GridColumn &column) const {
    db::DataSet *ds = dataSet();
    const int read = rowRead(row);
    return ds && read >= 0 && column.selection->contains(ds->bookmarkAt(read));
}

QVariant DatasetModel::value(int row, const QString &fieldName) const { return cell(row, fieldIndex(fieldName)); }

QString DatasetModel::text(int row, int column) const {
    const GridColumn &c = m_columns.at(column);
    const int f = fieldIndex(c.fieldName);
    if (f < 0) return {};
    // The column's own mask wins over the field's.
    return formatted(cell(row, f), c.displayFormat.isEmpty() ? m_formats.value(f) : c.displayFormat);
}

// The aggregate's figures while rows remain unread; else one pass over the
// rows read, nothing kept.
double DatasetModel::summary(int column) const {
    const GridColumn &c = m_columns.at(column);
    if (m_totals) {
        if (c.summary == Summary::Count) return double(m_totals->rows);
        // A name's position in m_summed is the position of its sum; a field that was not summed
        // gives 0.
        const qsizetype at = m_summed.indexOf(c.fieldName);
        return c.summary == Summary::Sum && at >= 0 ? m_totals->sums[size_t(at)] : 0;
    }
    // This includes a row being inserted.
    if (c.summary == Summary::Count) return double(m_rows);
    double total = 0;
    const int f = fieldIndex(c.fieldName);
    if (c.summary == Summary::Sum && f >= 0)
        for (int row = 0; row < m_rows; ++row) total += cell(row, f).toDouble();
    return total;
}

QString DatasetModel::summaryText(int column) const {
    const GridColumn &c = m_columns.at(column);
    if (c.summary == Summary::None) return {};
    // The mask's leading literal text ("Total:") is copied as it is.
    QString mask = c.summaryFormat.isEmpty() ? QStringLiteral(",0.00") : c.summaryFormat;
    // "Total:,0" splits at the comma into "Total:" and ",0". The literal part therefore ends at
    // the first 0, #, comma or point.
    qsizetype start = 0;
    while (start < mask.size() && !QStringLiteral("0#,.").contains(mask.at(start))) ++start;
    return mask.left(start) + ptbr::formatFloat(mask.mid(start), summary(column));
}

// Cells have no children; a table model has to report 0 for any valid parent.
int DatasetModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

int DatasetModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant DatasetModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_rows) return {};
    const GridColumn &c = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return c.checkBox || !c.pictures.isEmpty() ? QVariant() : QVariant(text(index.row(), index.column()));
    case Qt::DecorationRole: {
        if (c.pictures.isEmpty()) return {};
        const QVariant v = value(index.row(), c.fieldName);
        // Null, zero and text that is not a number all choose the first picture.
        const bool outro = !v.isNull() && v.toDouble() != 0;
        // With a single picture the index is held at 0, so it serves for every value.
        return c.pictures.at(std::min<qsizetype>(outro ? 1 : 0, c.pictures.size() - 1));
    }
    case Qt::EditRole:
        // The editor gets the text without the display mask, because setData() passes what is
        // typed to setAsString().
        return db::variantText(value(index.row(), c.fieldName));
    case Qt::CheckStateRole:
        if (!c.checkBox) return {};
        // A selection takes precedence over the field's value.
        if (c.selection) return selected(index.row(), c) ? Qt::Checked : Qt::Unchecked;
        return db::variantText(value(index.row(), c.fieldName)).compare(c.checkedValue, Qt::CaseInsensitive) == 0
                   ? Qt::Checked
                   : Qt::Unchecked;
    case Qt::TextAlignmentRole: {
        if (c.alignment) return int(c.alignment);
        const int f = fieldIndex(c.fieldName);
        if (c.checkBox) return int(Qt::AlignCenter);
        // Without a known field the cell is aligned left.
        return int((f >= 0 && m_numeric.value(f) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    case Qt::ForegroundRole:
    case Qt::BackgroundRole: {
        if (!rowColors) return {};
        QColor textColor, background;
        // The callback runs once for each of the two colour roles, so it should be quick and
        // change nothing.
        rowColors(RowValues(this, index.row()), textColor, background);
        const QColor &chosen = role == Qt::ForegroundRole ? textColor : background;
        return chosen.isValid() ? QVariant(chosen) : QVariant();
    }
    default:
        return {};
    }
}

// ---------------------------------------------------------------- editing

bool DatasetModel::editable(int column) const {
    db::DataSet *ds = dataSet();
    // The column's readOnly, canModify() and the field do not matter here, since a tick writes
    // nothing to the data set; the model's readOnly still blocks it.
    if (m_columns.at(column).selection) return !readOnly && ds && ds->isActive();
    return !readOnly && !m_columns.at(column).readOnly && ds && ds->isActive() && ds->canModify()
           && fieldIndex(m_columns.at(column).fieldName) >= 0;
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // A check box column is made checkable but not editable, so no text editor opens over it.
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (editable(index.column()))
        flags |= m_columns.at(index.column()).checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return flags;
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || !editable(index.column())) return false;
    const GridColumn &c = m_columns.at(index.column());
    // Each kind of column accepts just its own role.
    if (c.checkBox ? role != Qt::CheckStateRole : role != Qt::EditRole) return false;
    db::DataSet *ds = dataSet();
    if (c.selection) {
        // A tick is the screen's own: the row is neither edited nor posted.
        const int row = rowRead(index.row());
        if (row < 0) return false;
        c.selection->set(ds->bookmarkAt(row), value.toInt() == Qt::Checked);
        emit dataChanged(index, index, {Qt::CheckStateRole});
        return true;
    }
    // The guard's result becomes the answer to the view.
    return Application::instance().guard([&] {
        // Moves to the clicked row first, counting from 1. During an edit no move is made, as it
        // would post the edit.
        if (!editing(ds) && ds->recNo() != index.row() + 1) ds->setRecNo(index.row() + 1);
        ds->edit();
        db::Field &f = ds->fieldByName(c.fieldName);
        // Empty text clears the field instead of storing an empty string.
        if (c.checkBox) f.setAsString(value.toInt() == Qt::Checked ? c.checkedValue : c.uncheckedValue);
        else if (value.toString().isEmpty()) f.clear();
        else f.setAsString(value.toString());
        ds->post();
    });
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= m_columns.size()) return {};
    const GridColumn &c = m_columns.at(section);
    // An untitled column shows its field name.
    return c.title.isEmpty() ? c.fieldName : c.title;
}

} // namespace kavra::ui
