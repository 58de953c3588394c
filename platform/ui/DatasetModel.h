#pragma once
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/RowSelection.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPixmap>
#include <QStringList>

#include <functional>
#include <optional>

namespace kavra::db {
class DataSet;
class DataSource;
} // namespace kavra::db

namespace kavra::ui {

enum class Summary { None, Sum, Count };

// A grid column bound to a field by name.
struct GridColumn {
    QString fieldName;
    QString title;                 // the field name when empty
    int width = 0;                 // pixels; 0 leaves the view's default
    bool visible = true;
    bool readOnly = false;
    bool checkBox = false;         // ticked when the value is checkedValue
    QString checkedValue = QStringLiteral("1");
    QString uncheckedValue = QStringLiteral("0");
    QString displayFormat;         // number or date mask; the field's own when empty
    Qt::Alignment alignment = {};  // numbers right, the rest left when not given
    Summary summary = Summary::None;
    QString summaryFormat;         // a number mask with literals: "Total:,0"
    // Shown instead of the text when given: the first for an empty or zero
    // value, the second for any other.
    QList<QPixmap> pictures;
    // A check box ticked by this selection of the data set's rows instead of
    // by a field; ticking it edits no row.
    db::RowSelection *selection = nullptr;
};

class DatasetModel;

// One row of the model as a colour callback sees it.
class RowValues {
public:
    RowValues(const DatasetModel *model, int row) : m_model(model), m_row(row) {}
    int row() const { return m_row; }
    QVariant value(const QString &fieldName) const;
    QString text(const QString &fieldName) const;

private:
    const DatasetModel *m_model;
    int m_row;
};

// The rows of a data set for a QTableView. It holds no copy of them: each
// cell is read from the data set's typed columns when the view asks (without
// moving the data set and without its scroll events). It follows the data set
// through a DataSource, its changes coalesced until the event loop runs;
// while the data set edits, the current row shows the edit buffer. An edited
// cell is written and posted at once. A data set fetching on demand shows the
// rows it has read; scrolling to the end reads the next page (a column's
// summary over rows not read yet comes from the data set's totals). Once
// the data set has read the list's end from its end (DataSet::last), every
// row of the list is shown and those of the gap are read as the view asks.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(QObject *parent = nullptr);
    ~DatasetModel() override;

    void setDataSource(db::DataSource *source);
    db::DataSource *dataSource() const { return m_source.get(); }
    db::DataSet *dataSet() const;

    void setColumns(const QList<GridColumn> &columns);
    int addColumn(const GridColumn &column);
    const QList<GridColumn> &columns() const { return m_columns; }
    const GridColumn &column(int index) const { return m_columns.at(index); }
    bool readOnly = false;

    // Custom colours of a row; leave a colour invalid for the default.
    std::function<void(const RowValues &row, QColor &text, QColor &background)> rowColors;

    // Reads the data set again now (normally done when the event loop runs).
    void sync();
    int currentRow() const { return m_current; }
    QVariant value(int row, const QString &fieldName) const;
    QString text(int row, int column) const;
    double summary(int column) const;
    QString summaryText(int column) const;   // empty without a summary

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void currentRowChanged(int row);
    void summariesChanged();

private:
    void dataSetChanged(bool stateChanged);
    void schedule();
    void rebuild();
    void currentRowEdited(int row);
    int rowRead(int row) const;
    QVariant cell(int row, int field) const;
    bool selected(int row, const GridColumn &column) const;
    int fieldIndex(const QString &fieldName) const;
    bool editable(int column) const;
    void setCurrent(int row);

    db::SourceLink m_source;
    QList<GridColumn> m_columns;
    QStringList m_fields;
    QStringList m_formats;
    QList<bool> m_numeric;
    int m_rows = 0;          // rows the view was told of: the data set's (a gap's too), plus a row being inserted
    int m_current = -1;
    int m_insertRow = -1;    // where the row being inserted shows; -1 when none
    int m_dataSetRows = 0;   // the data set's rows listed when the model last took them
    std::optional<db::DataSet::Totals> m_totals;   // while the data set has rows not read
    QStringList m_summed;    // the fields m_totals sums, in order
    bool m_scheduled = false;
};

} // namespace kavra::ui
