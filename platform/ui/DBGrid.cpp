/*
 * Shows a data set in a table, keeps the selected row and the current record in step, and draws
 * column summaries in a strip below the rows. When the data set moves, the model's signal leads to
 * followDataSet; when the user moves, currentChanged sets the record number, and m_following keeps
 * the first from triggering the second. Column visibility and widths are applied again after each
 * column change or model reset. The strip takes its positions from the grid at each paint, in a
 * margin that updateGeometries reserves.
 */
#include "platform/ui/DBGrid.h"

#include <algorithm>

#include "platform/db/DataSet.h"
#include "platform/ui/Application.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>

namespace kavra::ui {

// The summary strip under the rows, aligned with the columns.
class GridFooter : public QWidget {
public:
    // A child of the grid rather than of its viewport, so it can sit in the margin and is not
    // moved when the rows scroll.
    explicit GridFooter(DBGrid *grid) : QWidget(grid), m_grid(grid) {}

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().button());
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(0, 0, width(), 0);
        painter.setPen(palette().color(QPalette::ButtonText));
        for (const Cell &cell : cells())
            painter.drawText(cell.rect, Qt::AlignRight | Qt::AlignVCenter, cell.text);
    }

public:
    struct Cell {
        int column;
        QRect rect;
        QString text;
    };
    // Each summary right-aligned in its column; one wider than its column
    // takes room to its left, up to the summary before it.
    QList<Cell> cells() const {
        QList<Cell> out;
        // First pixel not yet taken by a summary to the left; it keeps two texts from overlapping.
        int freeFrom = 0;
        const QFontMetrics metrics = fontMetrics();
        for (int c = 0; c < m_grid->columnCount(); ++c) {
            if (m_grid->isColumnHidden(c)) continue;
            const QString text = m_grid->footerText(c);
            if (text.isEmpty()) continue;
            const int right = m_grid->columnViewportPosition(c) + m_grid->columnWidth(c) - 2;
            // With a column at 50, 40 wide, right is 88. A text 60 wide would start at 28, but a
            // summary in the column ending at 50 has set freeFrom to 52, so the cell runs from 52
            // to 88. Without that neighbour it would start at 28.
            const int left = qMax(freeFrom, qMin(m_grid->columnViewportPosition(c) + 2,
                                                 right - metrics.horizontalAdvance(text)));
            out.append({c, QRect(left, 0, right - left, height()), text});
            freeFrom = right + 4;
        }
        return out;
    }

private:
    DBGrid *m_grid;
};

DBGrid::DBGrid(QWidget *parent, const QString &name)
    : QTableView(parent), m_model(new DatasetModel(this)), m_footer(new GridFooter(this)) {
    setObjectName(name);
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    m_footer->hide();
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section < 0 || section >= columnCount()) return;
        // A copy, so a title handler that replaces the columns does not change the one it was
        // given.
        const GridColumn column = m_model->column(section);
        Application::instance().guard([&] { onTitleClick(this, column); });
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, m_footer, qOverload<>(&QWidget::update));
    connect(m_model, &DatasetModel::summariesChanged, m_footer, qOverload<>(&QWidget::update));
    connect(m_model, &DatasetModel::currentRowChanged, this, &DBGrid::followDataSet);
    // A reset clears the view's current index, so the row has to be selected again once the
    // columns are set up.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        applyColumns();
        followDataSet(m_model->currentRow());
    });
}

void DBGrid::setColumns(const QList<GridColumn> &columns) {
    m_model->setColumns(columns);
    applyColumns();
    m_model->sync();
}

int DBGrid::addColumn(const GridColumn &column) {
    const int index = m_model->addColumn(column);
    applyColumns();
    return index;
}

// Ignores case; if a field appears in two columns, the first is returned.
int DBGrid::columnOf(const QString &fieldName) const {
    for (int c = 0; c < columnCount(); ++c)
        if (m_model->column(c).fieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

void DBGrid::applyColumns() {
    for (int c = 0; c < columnCount(); ++c) {
        const GridColumn &column = m_model->column(c);
        setColumnHidden(c, !column.visible);
        // Never narrower than the caption, in the header's own font, whether
        // the column's width was given or left to the default.
        if (m_fitToWidth) continue;
        const int caption = horizontalHeader()->sectionSizeHint(c);
        // With a caption needing 65, a given width of 40 becomes 65 and 120 stays 120. A column
        // without a width keeps its present size unless that is below 65.
        if (column.width > 0) setColumnWidth(c, std::max(column.width, caption));
        else if (columnWidth(c) < caption) setColumnWidth(c, caption);
    }
    // In Stretch mode the header works out the widths itself, which is why the loop sets none when
    // fitting.
    horizontalHeader()->setSectionResizeMode(m_fitToWidth ? QHeaderView::Stretch : QHeaderView::Interactive);
}

int DBGrid::selectedIndex() const { return currentIndex().isValid() ? currentIndex().column() : 0; }

void DBGrid::setSelectedIndex(int column) {
    // Without a selected cell the data set's row is used, or row 0 if it has none. In an empty
    // grid the test below fails and nothing is selected.
    const int row = currentIndex().isValid() ? currentIndex().row() : std::max(0, m_model->currentRow());
    if (row < m_model->rowCount()) setCurrentIndex(m_model->index(row, column));
}

void DBGrid::setReadOnly(bool readOnly) {
    m_model->readOnly = readOnly;
    // Tab steps through the cells only where they are typed into: a list's
    // Tab goes on to the next control (arrows move within it).
    setTabKeyNavigation(!readOnly);
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::AnyKeyPressed);
}

void DBGrid::setFitToWidth(bool fit) {
    m_fitToWidth = fit;
    applyColumns();
}

// Computed afresh by the same routine that paints, so it matches what is drawn at the present
// scroll position.
QRect DBGrid::footerRect(int column) const {
    for (const GridFooter::Cell &cell : m_footer->cells())
        if (cell.column == column) return cell.rect;
    return {};
}

void DBGrid::setFooterVisible(bool visible) {
    m_footerVisible = visible;
    m_footer->setVisible(visible);
    // Takes or gives back the bottom margin at once, since showing the strip does not itself make
    // room for it.
    updateGeometries();
}

void DBGrid::setSelectionColors(const QColor &text, const QColor &background) {
    QPalette p = palette();
    // Both groups are set so the selected row looks the same when the window is not active.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Highlight, background);
        p.setColor(group, QPalette::HighlightedText, text);
    }
    setPalette(p);
}

// The data set moved: select its row, keeping the column.
void DBGrid::followDataSet(int row) {
    // A row the model does not hold is ignored, and the selection stays where it was.
    if (row < 0 || row >= m_model->rowCount()) return;
    if (currentIndex().isValid() && currentIndex().row() == row) return;
    // setCurrentIndex calls currentChanged before it returns; the flag stops that call from moving
    // the data set again.
    m_following = true;
    setCurrentIndex(m_model->index(row, std::max(0, currentIndex().column())));
    m_following = false;
}

// Acts on moves that did not come from the data set. Rows count from 0 and records from 1, so
// selecting row 4 asks for record 5.
void DBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
    QTableView::currentChanged(current, previous);
    if (m_following || !current.isValid() || current.row() == m_model->currentRow()) return;
    db::DataSet *ds = m_model->dataSet();
    if (!ds || !ds->isActive()) return;
    // The user chose a row: the data set follows (its scroll events run).
    Application::instance().guard([&] { ds->setRecNo(current.row() + 1); });
}

// Ctrl+End goes to the list's last row: the data set reads its end (from
// the end where it can, the rows between left unread) and the grid takes it.
QModelIndex DBGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    db::DataSet *ds = m_model->dataSet();
    if (action == MoveEnd && (modifiers & Qt::ControlModifier) && ds && ds->isActive() && !ds->allFetched()) {
        Application::instance().guard([ds] { ds->last(); });
        // The base class picks the target from the model's row count, so the model must catch up
        // with the data set before that call.
        m_model->sync();
    }
    return QTableView::moveCursor(action, modifiers);
}

void DBGrid::updateGeometries() {
    // The base call sets the margins for the headers, so the footer's bottom margin has to be put
    // on after it.
    QTableView::updateGeometries();
    // Changing the viewport margins resizes the viewport and can call this method again; the flag
    // ends that inner call after the base part.
    if (m_inGeometry) return;
    m_inGeometry = true;
    const int footer = m_footerVisible ? fontMetrics().height() + 8 : 0;
    QMargins margins = viewportMargins();
    if (margins.bottom() != footer) {
        margins.setBottom(footer);
        setViewportMargins(margins);
    }
    if (m_footerVisible) {
        const QRect view = viewport()->geometry();
        // QRect::bottom() is the last row inside: a viewport at 20 and 200 high ends at 219, so
        // the strip starts at 220.
        m_footer->setGeometry(view.left(), view.bottom() + 1, view.width(), footer);
        m_footer->raise();
    }
    m_inGeometry = false;
}

void DBGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    // Scrolling up or down leaves the columns in place, so a repaint is needed just for sideways
    // movement.
    if (dx) m_footer->update();
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent *event) {
    // The base class goes first, so an editor opened by the double click exists before the handler
    // runs. The event also fires on empty space below the rows, so a handler cannot assume a row
    // was hit.
    QTableView::mouseDoubleClickEvent(event);
    Application::instance().guard([this] { onDblClick(this); });
}

} // namespace kavra::ui
