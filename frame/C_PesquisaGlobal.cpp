/*
 * Runs the lookup dialog: it shows a caller's statement in a grid and hands back a column of the
 * chosen row. The PesquisaGlobal overload that takes a statement loads text and values into Query,
 * sets ResultField and WordSearch, then calls Open; showing the form runs the query through
 * FormShow, and Open copies the row before closing it. Sorting by a title click rewrites the same
 * Query in place. Statement, parameters and WordSearch must therefore be set before Open.
 */
#include "frame/C_PesquisaGlobal.h"

#include "frame/SqlClause.h"
#include "platform/core/Exception.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace kavra;
namespace sql = kavra::frame::sql;

FormaDoModulo<TF_PesquisaGlobal> F_PesquisaGlobal;

TF_PesquisaGlobal *PesquisaGlobal(QWidget *Dono, std::unique_ptr<TF_PesquisaGlobal> &Propria) {
    // When the module's lookup exists Propria is left untouched, so callers use the returned
    // pointer, not Propria.
    if (F_PesquisaGlobal) return F_PesquisaGlobal;
    Propria = std::make_unique<TF_PesquisaGlobal>(Dono);
    return Propria.get();
}

void MostraColunas(ui::DBGrid *Grid, db::DataSet &DataSet, const QStringList &hidden) {
    QList<ui::GridColumn> columns;
    int shown = 0;
    for (const QString &name : DataSet.fieldNames()) {
        ui::GridColumn column;
        column.fieldName = name;
        column.visible = !hidden.contains(name.toUpper());
        // Counts visible columns only: five fields with two hidden give 3, so they still stretch
        // to the window.
        shown += column.visible ? 1 : 0;
        columns << column;
    }
    Grid->setColumns(columns);
    // A few columns share the window rather than cutting a description short.
    Grid->setFitToWidth(shown <= 3);
}

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget *parent) : Form(parent) {
    setObjectName(u"F_PesquisaGlobal"_qs);
    setCaption(u"Pesquisa "_qs);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ToolBarStrip = new TToolBarStrip(this, layout, TToolBarStrip::Generation::G2);
    B_OK = ToolBarStrip->addButton(u"B_OK"_qs, u"&OK"_qs);
    B_Cancela = ToolBarStrip->addButton(u"B_Cancela"_qs, u"&Cancela"_qs);
    B_Tabela = ToolBarStrip->addButton(u"B_Tabela"_qs, u"&Tabela"_qs);
    B_Tabela->hide();

    Panel1 = new QWidget(this);
    Panel1->setObjectName(u"Panel1"_qs);
    auto *panel = new QHBoxLayout(Panel1);
    panel->addWidget(new QLabel(u"Modo de Pesquisa:"_qs, Panel1));
    RadioButton1 = new QRadioButton(u"Conteúdo"_qs, Panel1);
    RadioButton1->setObjectName(u"RadioButton1"_qs);
    RadioButton1->setToolTip(u"Considera o conteúdo do campo para executar a pesquisa"_qs);
    // Qt keeps radio buttons of one parent exclusive, so one mode is set from the start and
    // B_PesquisaClick need not test RadioButton2.
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(u"Iniciado por"_qs, Panel1);
    RadioButton2->setObjectName(u"RadioButton2"_qs);
    RadioButton2->setToolTip(u"Considera o início do campo para executar a pesquisa"_qs);
    RadioButton3 = new QRadioButton(u"Finalizado por"_qs, Panel1);
    RadioButton3->setObjectName(u"RadioButton3"_qs);
    RadioButton3->setToolTip(u"Considera o final do campo para executar a pesquisa"_qs);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(u"Word_Search"_qs);
    B_Pesquisa = new ui::SpeedButton(Panel1, u"B_Pesquisa"_qs, u"&Pesquisar"_qs);
    // The words typed are what the clerk reads most here: never squeezed by the buttons beside them.
    Word_Search->setMinimumWidth(160);
    for (QWidget *w : std::initializer_list<QWidget *>{RadioButton1, RadioButton2, RadioButton3, Word_Search, B_Pesquisa})
        panel->addWidget(w, w == Word_Search ? 1 : 0);
    layout->addWidget(Panel1);

    DBGrid1 = new ui::DBGrid(this, u"DBGrid1"_qs);
    DBGrid1->setReadOnly(true);
    DBGrid1->horizontalHeader()->setStyleSheet(u"QHeaderView { font-weight: bold; }"_qs);
    DBGrid1->setDataSource(&DataSource1);
    layout->addWidget(DBGrid1);

    PopupMenu1 = new ui::PopupMenu(this, u"PopupMenu1"_qs);
    Pesquisar1 = PopupMenu1->addItem(u"Pesquisar1"_qs, u"&Pesquisar"_qs, QKeySequence(Qt::Key_F3));
    OK1 = PopupMenu1->addItem(u"OK1"_qs, u"OK"_qs, QKeySequence(Qt::Key_Return));
    Cancela1 = PopupMenu1->addItem(u"Cancela1"_qs, u"Cancela"_qs, QKeySequence(Qt::Key_Escape));
    ui::setPopupMenu(DBGrid1, PopupMenu1);
    PopupMenu2 = new ui::PopupMenu(this, u"PopupMenu2"_qs);
    Pesquisar2 = PopupMenu2->addItem(u"Pesquisar2"_qs, u"&Localizar"_qs, QKeySequence(Qt::Key_Return));
    ui::setPopupMenu(Panel1, PopupMenu2);

    B_OK->onClick = [this](QObject *) { setModalResult(ui::mrOk); };
    B_Cancela->onClick = [this](QObject *) { setModalResult(ui::mrCancel); };
    B_Pesquisa->onClick = [this](QObject *s) { B_PesquisaClick(s); };
    Pesquisar1->onClick = [this](QObject *) { B_Pesquisa->click(); };
    OK1->onClick = [this](QObject *) { B_OK->click(); };
    Cancela1->onClick = [this](QObject *) { B_Cancela->click(); };
    Pesquisar2->onClick = [this](QObject *) {
        B_Pesquisa->click();
        DBGrid1->setFocus();
    };
    DBGrid1->onDblClick = [this](QObject *) { B_OK->click(); };
    DBGrid1->onTitleClick = [](ui::DBGrid *grid, const ui::GridColumn &column) { OrdenaGrid(grid, column); };
    // Runs after each open, so the columns are rebuilt for a new statement, a search or a sort.
    Query.afterOpen = [this](db::DataSet &set) { MostraColunas(DBGrid1, set); };
    onShow = [this](QObject *s) { FormShow(s); };
    resize(520, 380);
}

// The grid outlives the query and its source (children go last).
TF_PesquisaGlobal::~TF_PesquisaGlobal() { DBGrid1->setDataSource(nullptr); }

// With the search panel the first query runs on empty text, so the list opens with only wildcards
// in the parameter; without it the statement is reopened as it stands.
void TF_PesquisaGlobal::FormShow(QObject *) {
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    Panel1->setVisible(WordSearch);
    if (WordSearch) {
        Word_Search->setFocus();
        B_PesquisaClick(this);
        return;
    }
    Query.close();
    Query.open();
}

void TF_PesquisaGlobal::B_PesquisaClick(QObject *) {
    const QString text = Word_Search->text().toUpper().trimmed();
    QString value = text + u'%';
    // For "silva" the three modes give %SILVA%, SILVA% and %SILVA, the second being the value set
    // above; empty text gives %% or %. Only the typed text is upper-cased here, so the statement
    // has to upper-case its column if case is to be ignored.
    if (RadioButton1->isChecked()) value = u'%' + text + u'%';
    else if (RadioButton3->isChecked()) value = u'%' + text;
    Query.paramByName(u"WordSearch"_qs).setAsString(value);
    Query.close();
    Query.open();
}

QVariant TF_PesquisaGlobal::Open() {
    QVariant result;
    // Emptied first, so after a cancel or an empty result GetResults returns Null for every index.
    Results.clear();
    if (showModal() == ui::mrOk && Query.isActive() && !Query.isEmpty()) {
        // Copied while the query is still open, because the close below ends the row; GetResults
        // reads this copy until the next Open.
        for (int i = 0; i < Query.fieldCount(); ++i) Results << Query.field(i).value();
        // ResultField 2 takes Results.at(1); 0, or 5 in a row of four columns, gives Null.
        result = ResultField >= 1 && ResultField <= Results.size() ? Results.at(ResultField - 1) : QVariant();
    }
    Query.close();
    return result;
}

QVariant TF_PesquisaGlobal::GetResults(int Index) const {
    return Index >= 1 && Index <= Results.size() ? Results.at(Index - 1) : QVariant();
}

void OrdenaGrid(ui::DBGrid *Grid, const ui::GridColumn &Column) {
    // A grid without a source, or one whose data set is not a Query, has no statement to rewrite,
    // so the click does nothing.
    auto *query = Grid && Grid->dataSource() ? dynamic_cast<db::Query *>(Grid->dataSource()->dataSet()) : nullptr;
    if (!query) return;
    ui::WaitCursor wait;
    struct Saved {
        QString name;
        db::FieldType type;
        QVariant value;
    };
    // Copies of the values, not references, because the parameter list is to be filled again after
    // each change of text.
    QList<Saved> params;
    for (int i = 0; i < query->paramCount(); ++i) {
        const db::Param &p = query->params()[i];
        params << Saved{p.name(), p.dataType(), p.value()};
    }
    auto restore = [&] {
        for (const Saved &p : params)
            if (db::Param *param = query->params().findParam(p.name)) {
                param->setDataType(p.type);
                param->setValue(p.value);
            }
    };
    const QString old = query->sql().text();
    query->sql().setText(sql::sortAtKeywords(old, Column.fieldName));
    restore();
    try {
        query->close();
        query->open();
    } catch (const Abort &) {
        // Caught first so that an Abort passes on without the filter message.
        throw;
    } catch (const std::exception &) {
        ui::Application::instance().dialogs().error(u"Erro no filtro!"_qs);
        // Puts the old text and values back and reopens, so the grid has an open query again
        // before Abort ends the click.
        query->sql().setText(old);
        restore();
        query->close();
        query->open();
        throw Abort();
    }
}

QVariant PesquisaGlobal(const QString &Sql, int ResultField, const QList<std::pair<QString, QVariant>> &Valores, QWidget *Dono) {
    std::unique_ptr<TF_PesquisaGlobal> propria;
    TF_PesquisaGlobal *dialogo = PesquisaGlobal(Dono, propria);
    dialogo->Query.close();
    dialogo->Query.sql().setText(Sql);
    // Looked up after the text is set, since the names come from the statement; a name it lacks is
    // skipped. A value for WordSearch is overwritten by the search in FormShow.
    for (const auto &[nome, valor] : Valores)
        if (db::Param *p = dialogo->Query.params().findParam(nome)) p->setValue(valor);
    dialogo->ResultField = ResultField;
    dialogo->WordSearch = Sql.contains(u":WordSearch"_qs, Qt::CaseInsensitive);
    return dialogo->Open();
}
