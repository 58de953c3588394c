#include "platform/ui/tests/UiTest.h"

#include "platform/ui/DBGrid.h"
#include "platform/ui/Form.h"

#include <QHeaderView>
#include <QVBoxLayout>
#include <sqlite3.h>

using namespace kavra;
using namespace kavra::ui;
using namespace kavra::ui::test;

namespace {

class GridTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        form = Application::instance().createForm<Form>();
        grid = new DBGrid(form, u"DBGrid1"_qs);
        new QVBoxLayout(form);
        form->layout()->addWidget(grid);
        GridColumn id, nome, valor, ativo;
        id.fieldName = u"ID"_qs;
        nome.fieldName = u"NOME"_qs;
        nome.title = u"Nome"_qs;
        valor.fieldName = u"VALOR"_qs;
        valor.summary = Summary::Sum;
        valor.summaryFormat = u"Total:,0"_qs;
        ativo.fieldName = u"ATIVO"_qs;
        ativo.checkBox = true;
        grid->setColumns({id, nome, valor, ativo});
        grid->setDataSource(source.get());
        form->resize(400, 300);
        activate(form);
        grid->setFocus();
    }
    DatasetModel *model() { return grid->gridModel(); }
    Form *form = nullptr;
    DBGrid *grid = nullptr;
};

TEST_F(GridTest, ShowsTheRowsWithTitlesFormatsAndTheFooterTotal) {
    ASSERT_EQ(model()->rowCount(), 3);
    EXPECT_EQ(model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), u"ID"_qs);
    EXPECT_EQ(model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), u"Nome"_qs);
    EXPECT_EQ(model()->data(model()->index(1, 2), Qt::DisplayRole).toString(), u"1234,25"_qs);
    EXPECT_EQ(model()->data(model()->index(1, 3), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_EQ(model()->data(model()->index(0, 3), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(grid->footerText(2), u"Total:1.345"_qs);   // 1344,75 rounded by the mask
    EXPECT_TRUE(grid->footerText(1).isEmpty());
}

// A caption longer than the default width is not cut, given a width or not.
TEST_F(GridTest, ColumnsAreNeverNarrowerThanTheirCaptions) {
    GridColumn semLargura, estreita;
    semLargura.fieldName = u"NOME"_qs;
    semLargura.title = u"Nome Fornecedor do Título a Pagar"_qs;
    estreita.fieldName = u"ID"_qs;
    estreita.title = u"Banco Fornecedor"_qs;
    estreita.width = 10;
    grid->setColumns({semLargura, estreita});
    const QFontMetrics metrics(grid->horizontalHeader()->font());
    for (int c = 0; c < 2; ++c)
        EXPECT_GT(grid->columnWidth(c), metrics.horizontalAdvance(grid->column(c).title)) << c;
}

// A total wider than its column borrows room on its left and is shown whole.
TEST_F(GridTest, AFooterTotalWiderThanItsColumnIsShownWhole) {
    grid->setFooterVisible(true);
    grid->setColumnWidth(2, 30);
    QApplication::processEvents();
    const QRect cell = grid->footerRect(2);
    EXPECT_GE(cell.width(), grid->fontMetrics().horizontalAdvance(grid->footerText(2)));
    EXPECT_EQ(cell.right(), grid->columnViewportPosition(2) + 30 - 3);
    EXPECT_TRUE(grid->footerRect(1).isNull());
}

TEST_F(GridTest, TheSelectedRowAndTheDataSetFollowEachOther) {
    grid->setCurrentIndex(model()->index(2, 1));
    EXPECT_EQ(query->recNo(), 3);
    int scrolls = 0;
    query->afterScroll = [&](db::DataSet &) { ++scrolls; };
    query->first();
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(scrolls, 1);
    // Reading the rows again moves nothing and fires no scroll event.
    query->last();
    query->prior();
    model()->sync();
    EXPECT_EQ(scrolls, 3);
    EXPECT_EQ(query->recNo(), 2);
    EXPECT_FALSE(query->eof());
    query->last();
    model()->sync();
    EXPECT_TRUE(query->eof());
}

TEST_F(GridTest, EditingACellOrTickingACheckBoxPostsAtOnce) {
    EXPECT_TRUE(model()->setData(model()->index(1, 1), u"Banco Novo"_qs, Qt::EditRole));
    EXPECT_EQ(query->state(), db::DataSetState::Browse);
    EXPECT_EQ(query->recNo(), 2);
    EXPECT_EQ(query->fieldByName(u"NOME"_qs).asString(), u"Banco Novo"_qs);
    EXPECT_TRUE(model()->setData(model()->index(1, 3), int(Qt::Checked), Qt::CheckStateRole));
    EXPECT_EQ(query->fieldByName(u"ATIVO"_qs).asString(), u"1"_qs);
    EXPECT_TRUE(query->updatesPending());
    model()->sync();
    EXPECT_EQ(model()->data(model()->index(1, 1), Qt::DisplayRole).toString(), u"Banco Novo"_qs);

    // A refused post stays in edit and reaches nobody but the user.
    query->beforePost = [](db::DataSet &) { throw Abort(); };
    EXPECT_FALSE(model()->setData(model()->index(0, 1), u"X"_qs, Qt::EditRole));
    EXPECT_EQ(query->state(), db::DataSetState::Edit);
    EXPECT_EQ(model()->data(model()->index(0, 1), Qt::DisplayRole).toString(), u"X"_qs);   // the edit buffer
    query->beforePost = nullptr;
    query->cancel();
    model()->sync();
    EXPECT_EQ(model()->data(model()->index(0, 1), Qt::DisplayRole).toString(), u"Caixa"_qs);

    // Read-only grids and columns refuse.
    grid->setReadOnly(true);
    EXPECT_FALSE(model()->flags(model()->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model()->setData(model()->index(0, 1), u"Y"_qs, Qt::EditRole));
}

TEST_F(GridTest, TitleClicksRowColoursAndColumnSteps) {
    QStringList clicked;
    grid->onTitleClick = [&](DBGrid *, const GridColumn &column) { clicked << column.fieldName; };
    grid->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(clicked, QStringList{u"NOME"_qs});

    model()->rowColors = [](const RowValues &row, QColor &text, QColor &) {
        if (row.text(u"ATIVO"_qs) != u"1") text = Qt::red;
    };
    EXPECT_EQ(model()->data(model()->index(1, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(model()->data(model()->index(0, 0), Qt::ForegroundRole).isValid());

    // Enter in a grid steps through the columns and wraps to the first.
    form->setKeyPreview(true);
    form->onKeyPress = [&](QObject *, QChar &key) { form->applyEnterKey(key, EnterKey::GridStepOrNext); };
    grid->setSelectedIndex(2);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->selectedIndex(), 3);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->selectedIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), grid);

    grid->setFitToWidth(true);
    EXPECT_EQ(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
}

TEST_F(GridTest, AnInsertShowsTheNewRowUntilItIsPostedOrCancelled) {
    query->insert();
    query->fieldByName(u"ID"_qs).setValue(9);
    query->fieldByName(u"NOME"_qs).setValue(u"Nova"_qs);
    EXPECT_EQ(model()->rowCount(), 4);
    EXPECT_EQ(model()->text(model()->currentRow(), 1), u"Nova"_qs);
    query->cancel();
    model()->sync();
    EXPECT_EQ(model()->rowCount(), 3);
    query->close();
    model()->sync();
    EXPECT_EQ(model()->rowCount(), 0);
}

// A check box bound to a selection ticks rows by their bookmark and edits
// none; the whole-list operations need no row, and a tick survives rows
// inserted before it.
TEST_F(GridTest, ASelectionColumnTicksRowsWithoutEditingThem) {
    db::RowSelection selecao;
    QList<GridColumn> columns = model()->columns();
    columns[3].fieldName = u"ID"_qs;
    columns[3].selection = &selecao;
    grid->setColumns(columns);
    model()->sync();
    auto ticked = [&] {
        QList<int> rows;
        for (int r = 0; r < model()->rowCount(); ++r)
            if (model()->data(model()->index(r, 3), Qt::CheckStateRole).toInt() == Qt::Checked) rows << r;
        return rows;
    };
    EXPECT_TRUE(ticked().isEmpty());
    EXPECT_TRUE(model()->setData(model()->index(2, 3), int(Qt::Checked), Qt::CheckStateRole));
    EXPECT_TRUE(model()->setData(model()->index(0, 3), int(Qt::Checked), Qt::CheckStateRole));   // before the first tick
    EXPECT_EQ(query->state(), db::DataSetState::Browse);
    EXPECT_FALSE(query->updatesPending());
    EXPECT_EQ(ticked(), (QList<int>{0, 2}));
    selecao.invert();
    EXPECT_EQ(ticked(), (QList<int>{1}));
    EXPECT_FALSE(selecao.none());
    selecao.selectAll();
    EXPECT_TRUE(model()->setData(model()->index(1, 3), int(Qt::Unchecked), Qt::CheckStateRole));
    EXPECT_EQ(ticked(), (QList<int>{0, 2}));

    query->first();
    query->insert();   // shows unticked and takes no tick; the others keep theirs
    EXPECT_EQ(ticked(), (QList<int>{1, 3}));
    EXPECT_FALSE(model()->setData(model()->index(0, 3), int(Qt::Checked), Qt::CheckStateRole));
    query->cancel();
    selecao.clear();
    model()->sync();
    EXPECT_TRUE(ticked().isEmpty());
    EXPECT_TRUE(selecao.none());
}

// Rows written behind the query, reopened and put into edit before any
// event runs: the grid shows them at once, the edited row's buffer too.
TEST_F(GridTest, AReopenedQueryPutIntoEditShowsItsRowsAtOnce) {
    conn->executeScript(u"INSERT INTO KAVRA.T (ID, NOME, VALOR) VALUES (4, 'Quarta', 4);"_qs);
    query->close();
    query->open();
    query->edit();
    query->fieldByName(u"NOME"_qs).setValue(u"Primeira"_qs);
    ASSERT_EQ(model()->rowCount(), 4);
    EXPECT_EQ(model()->text(0, 1), u"Primeira"_qs);
    EXPECT_EQ(model()->text(3, 1), u"Quarta"_qs);
    query->cancel();
}

} // namespace

// Over a data set fetching on demand the grid shows the rows read so far and
// scrolling to the end reads the next page; a column's total is over every
// row, read or not, without reading them into the data set.
TEST_F(GridTest, ALongListShowsItsRowsPageByPage) {
    sqlite3_exec(conn->handle(),
                 "WITH RECURSIVE N(I) AS (SELECT 4 UNION ALL SELECT I + 1 FROM N WHERE I < 200) "
                 "INSERT INTO KAVRA__T (ID, NOME, VALOR, ATIVO) SELECT I, 'Conta ' || I, 1, 0 FROM N",
                 nullptr, nullptr, nullptr);
    query->close();
    query->fetchOnDemand = true;
    query->fetchSize = 20;
    query->open();
    model()->sync();
    EXPECT_EQ(grid->footerText(2), u"Total:1.542"_qs);
    EXPECT_EQ(model()->rowCount(), 20);
    EXPECT_EQ(query->fetchedCount(), 20);

    QList<GridColumn> columns = model()->columns();
    columns[2].summary = Summary::None;
    grid->setColumns(columns);
    query->close();
    query->open();
    model()->sync();
    ASSERT_EQ(model()->rowCount(), 20);
    EXPECT_TRUE(model()->canFetchMore({}));
    grid->scrollToBottom();
    QApplication::processEvents();
    EXPECT_EQ(model()->rowCount(), 40);
    EXPECT_EQ(model()->value(39, u"NOME"_qs).toString(), u"Conta 40"_qs);

    query->setRecNo(70);   // code walking on: the grid follows (and may read a page past it)
    model()->sync();
    EXPECT_GE(model()->rowCount(), 70);
    EXPECT_EQ(model()->currentRow(), 69);
    EXPECT_EQ(model()->value(69, u"NOME"_qs).toString(), u"Conta 70"_qs);
    query->last();
    model()->sync();
    EXPECT_EQ(model()->rowCount(), 200);
    EXPECT_FALSE(model()->canFetchMore({}));
}
