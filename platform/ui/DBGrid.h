#pragma once
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Event.h"

#include <QTableView>

namespace kavra::db {
class DataSource;
}

namespace kavra::ui {

class GridFooter;

// The data grid: a QTableView over its own DatasetModel. The selected row is
// the data set's current row (both ways); title clicks go to onTitleClick
// (the screens sort there); a footer shows the columns' summaries.
class DBGrid : public QTableView {
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
public:
    explicit DBGrid(QWidget *parent = nullptr, const QString &name = {});

    DatasetModel *gridModel() const { return m_model; }
    void setDataSource(db::DataSource *source) { m_model->setDataSource(source); }
    db::DataSource *dataSource() const { return m_model->dataSource(); }

    void setColumns(const QList<GridColumn> &columns);
    int addColumn(const GridColumn &column);
    const GridColumn &column(int index) const { return m_model->column(index); }
    int columnCount() const { return m_model->columnCount(); }
    int columnOf(const QString &fieldName) const;   // -1 when absent

    // The selected column (the legacy SelectedIndex).
    int selectedIndex() const;
    void setSelectedIndex(int column);

    bool isReadOnly() const { return m_model->readOnly; }
    void setReadOnly(bool readOnly);
    // Columns share the width of the grid instead of keeping their own.
    bool fitToWidth() const { return m_fitToWidth; }
    void setFitToWidth(bool fit);
    void setFooterVisible(bool visible);
    bool footerVisible() const { return m_footerVisible; }
    QString footerText(int column) const { return m_model->summaryText(column); }
    // Where the footer draws a column's summary (empty without one).
    QRect footerRect(int column) const;
    void setSelectionColors(const QColor &text, const QColor &background);

    Event<DBGrid *, const GridColumn &> onTitleClick;
    NotifyEvent onDblClick;

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void followDataSet(int row);
    void applyColumns();
    DatasetModel *m_model;
    GridFooter *m_footer;
    bool m_fitToWidth = false;
    bool m_footerVisible = false;
    bool m_following = false;
    bool m_inGeometry = false;
};

} // namespace kavra::ui
