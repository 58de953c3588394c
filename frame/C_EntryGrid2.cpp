/*
 * Builds a list screen's toolbar and popup menu and runs their actions on its query. Showing the
 * screen captures the starting statement in SQL_INICIAL_Filtro, and filtering and row refresh both
 * wrap that text, so FormShow has to run before either. A filter run seeds a temporary dialog with
 * the remembered criterion, order and extra condition, then writes the resulting statement into
 * MainTableFiltro and remembers the new choices. A title click on that same query replaces the
 * remembered order, so the next filter starts from it.
 */
#include "frame/C_EntryGrid2.h"

#include "frame/C_FiltroGlobal.h"
#include "frame/DetailGridProtocol.h"
#include "frame/SqlClause.h"
#include "frame/U_Listagem.h"
#include "frame/U_Listagem5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"

#include <QVBoxLayout>

using namespace kavra;
namespace sql = kavra::frame::sql;

TF_EntryGrid2::TF_EntryGrid2(QWidget *parent) : Form(parent) {
    setKeyPreview(true);
    FormLayout = new QVBoxLayout(this);
    FormLayout->setContentsMargins(0, 0, 0, 0);
    FormLayout->setSpacing(0);
    ToolBarStrip = new TToolBarStrip(this, FormLayout, TToolBarStrip::Generation::G2);
    B_Novo = ToolBarStrip->addButton(u"B_Novo"_qs, u"&Novo"_qs, u"Cria um novo registro"_qs);
    B_Altera = ToolBarStrip->addButton(u"B_Altera"_qs, u"&Altera"_qs, u"Altera o registro corrente"_qs);
    B_Exclui = ToolBarStrip->addButton(u"B_Exclui"_qs, u"&Exclui"_qs, u"Exclui o registro corrente"_qs);
    ToolBarStrip->addDivider(u"ToolButton1"_qs);
    B_Filtro = ToolBarStrip->addButton(u"B_Filtro"_qs, u"&Filtro"_qs, u"Filtra os dados"_qs);
    B_Print = ToolBarStrip->addButton(u"B_Print"_qs, u"&Imprime"_qs, u"Imprime relatório de conferência"_qs);
    // Printing starts disabled, and no method of this class enables it.
    B_Print->setEnabled(false);
    ToolBarStrip->addDivider(u"ToolButton2"_qs);
    B_Sair = ToolBarStrip->addButton(u"B_Sair"_qs, u"&Sair"_qs, u"Fechar a tela"_qs);

    PopupMenu1 = new ui::PopupMenu(this, u"PopupMenu1"_qs);
    Novo1 = PopupMenu1->addItem(u"Novo1"_qs, u"&Novo"_qs, QKeySequence(Qt::Key_Insert));
    Altera1 = PopupMenu1->addItem(u"Altera1"_qs, u"&Altera"_qs, QKeySequence(u"Alt+Return"_qs));
    Exclui1 = PopupMenu1->addItem(u"Exclui1"_qs, u"&Exclui"_qs, QKeySequence(u"Ctrl+Del"_qs));
    PopupMenu1->addSeparatorItem();
    Filtro1 = PopupMenu1->addItem(u"Filtro1"_qs, u"&Filtro"_qs, QKeySequence(u"Ctrl+F"_qs));
    Imprime1 = PopupMenu1->addItem(u"Imprime1"_qs, u"&Imprime"_qs, QKeySequence(u"Ctrl+P"_qs));
    PopupMenu1->addSeparatorItem();
    Sair1 = PopupMenu1->addItem(u"Sair1"_qs, u"&Sair"_qs, QKeySequence(u"Alt+F4"_qs));
    PopupMenu1->addSeparatorItem();
    Permisses1 = PopupMenu1->addItem(u"Permisses1"_qs, u"Permissões"_qs);
    setPopupMenu(PopupMenu1);

    // Change, delete, filter, print and exit are bound to this class's handlers; B_Novo is given
    // none in this constructor.
    B_Altera->onClick = [this](QObject *s) { B_AlteraClick(s); };
    B_Exclui->onClick = [this](QObject *s) { B_ExcluiClick(s); };
    B_Filtro->onClick = [this](QObject *s) { B_FiltroClick(s); };
    B_Print->onClick = [this](QObject *s) { B_PrintClick(s); };
    B_Sair->onClick = [this](QObject *s) { B_SairClick(s); };
    // The menu items click the toolbar buttons instead of calling the handlers, so a handler
    // replaced on a button serves its menu item as well.
    Novo1->onClick = [this](QObject *) { B_Novo->click(); };
    Altera1->onClick = [this](QObject *) { B_Altera->click(); };
    Exclui1->onClick = [this](QObject *) { B_Exclui->click(); };
    Filtro1->onClick = [this](QObject *) { B_Filtro->click(); };
    Imprime1->onClick = [this](QObject *) { B_Print->click(); };
    Sair1->onClick = [this](QObject *) { B_Sair->click(); };
    onShow = [this](QObject *s) { FormShow(s); };
    onDestroy = [this](QObject *s) { FormDestroy(s); };
    onKeyPress = [this](QObject *s, QChar &k) { FormKeyPress(s, k); };
}

// The starting statement is captured before the first open and only while the field is empty.
// Showing the screen again therefore keeps the original text, even if the query holds a filtered
// statement by then.
void TF_EntryGrid2::FormShow(QObject *) {
    if (!MainTableFiltro) MainTableFiltro = MainTable;
    // Every filter wraps the statement the screen started with.
    if (MainTableFiltro && SQL_INICIAL_Filtro.isEmpty()) SQL_INICIAL_Filtro = MainTableFiltro->sql().text();
    ui::Application::processMessages();
    // The rights have to be read before the button updates below, which depend on these flags.
    LeDireitosUsuario(NO_Insert, NO_Update, NO_Delete);
    B_Novo->setEnabled(!NO_Insert);
    // Lacking the update right changes only the caption; the button stays usable for looking at
    // the record.
    B_Altera->setText(NO_Update ? u"&Visualiza"_qs : u"&Altera"_qs);
    B_Exclui->setEnabled(!NO_Delete);
    // The menu copies the buttons' state, so these lines must follow the ones that set it.
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    if (MainTable) MainTable->open();
}

void TF_EntryGrid2::FormDestroy(QObject *) {
    if (MainTable) MainTable->close();
}

void TF_EntryGrid2::FormKeyPress(QObject *, QChar &Key) { applyEnterKey(Key, ui::EnterKey::NextControl); }

void TF_EntryGrid2::B_AlteraClick(QObject *) {}

void TF_EntryGrid2::B_ExcluiClick(QObject *) {}

void TF_EntryGrid2::B_SairClick(QObject *) { close(); }

// Passes on the extra condition last applied by code, so a filter composed by the user still keeps
// it.
void TF_EntryGrid2::B_FiltroClick(QObject *) { filter(ULTIMA_CONDICAO_EXTRA, false); }

void TF_EntryGrid2::AplicaFiltro(const QString &Condicao) { filter(Condicao, true); }

// Runs the filter dialog, visibly or hidden, and reopens the query with its result. When the user
// cancels, Filtro returns the query's present text, which equals the text saved in before, so
// nothing is remembered or reopened. A rejected hidden filter leaves by exception, also before any
// state changes.
void TF_EntryGrid2::filter(const QString &extra, bool hidden) {
    if (!MainTableFiltro) return;
    const QString before = MainTableFiltro->sql().text();
    QString result, criterion, order, condition;
    QList<TF_FiltroGlobal::ParameterValue> parameters;
    {
        // The dialog lives only inside this block, so its results are copied to the outer
        // variables before it is destroyed.
        TF_FiltroGlobal dialog(ui::Application::instance().activeWindow());
        dialog.SQL_MAINTABLE = SQL_INICIAL_Filtro;
        dialog.setCriterion(ULTIMO_CRITERIO_Filtro);
        dialog.CONDICAO_EXTRA = extra;
        // The order has to be set before Filtro runs, because Filtro leaves the chosen columns out
        // of the available list.
        dialog.setOrderItems(FromCommaText(ULTIMO_ORDER_BY_Filtro));
        result = dialog.Filtro(*MainTableFiltro, hidden);
        parameters = dialog.ParametersValues;
        criterion = dialog.criterion();
        order = CommaText(dialog.orderItems());
        condition = dialog.CONDICAO_EXTRA;
    }
    // A filter differing only in letter case (a value typed in another
    // case) is a different filter.
    if (result == before) return;
    ULTIMO_CRITERIO_Filtro = criterion;
    ULTIMO_ORDER_BY_Filtro = order;
    // Only a hidden run can bring a new extra condition; a visible run was given the remembered
    // one.
    if (hidden) ULTIMA_CONDICAO_EXTRA = condition;
    ui::WaitCursor wait;
    MainTableFiltro->sql().setText(result);
    // Puts back, by name, the values Filtro captured before the text was replaced. A name the new
    // statement lacks is skipped.
    for (const TF_FiltroGlobal::ParameterValue &p : parameters) {
        if (db::Param *param = MainTableFiltro->params().findParam(p.name)) {
            param->setDataType(p.dataType);
            param->setValue(p.value);
        }
    }
    MainTableFiltro->open();
}

void TF_EntryGrid2::B_PrintClick(QObject *) {
    const QString title = u"Listagem "_qs + caption();
    // Grid takes precedence over the other two views, and cxGridTV over cxGridBandTV.
    if (Grid) {
        TF_Listagem listagem;
        listagem.CriaRelatorio(Grid);
        listagem.title = title;
        listagem.QRLabel1().item.text = title;
        listagem.Visualiza();
    } else if (cxGridTV || cxGridBandTV) {
        TF_Listagem5 listagem;
        if (cxGridTV) listagem.CriaRelatorio(cxGridTV, TVisaoGrade::TableView);
        else listagem.CriaRelatorio(cxGridBandTV, TVisaoGrade::BandedTableView);
        listagem.title = title;
        listagem.QRLabel1().item.text = title;
        listagem.Visualiza();
    }
}

// Reads one row through a separate query and copies it into the current record. With a starting
// text of SELECT * FROM T and the key ID, the query becomes SELECT * FROM ( SELECT * FROM T )
// WHERE ID = :pChaveUnica. If no row comes back, the record stays as it was.
void TF_EntryGrid2::AtualizaValueFields(const QString &pChaveUnica) {
    if (!MainTable) return;
    // Stands in when MainTable has no update object. It is a local, so MainTable must not keep
    // pointing to it after return; both exits restore the previous pointer.
    db::UpdateSql none;
    db::UpdateSql *update = MainTable->updateObject ? MainTable->updateObject : &none;
    const QString modify = update->modifySql;
    db::UpdateSql *previousObject = MainTable->updateObject;
    try {
        db::Query query(QStringLiteral("Data_Base"));
        query.sql().add(u"SELECT * FROM ( "_qs + SQL_INICIAL_Filtro + u" )"_qs);
        query.sql().add(u" WHERE "_qs + pChaveUnica + u" = :pChaveUnica"_qs);
        for (int i = 0; i < query.paramCount(); ++i) {
            db::Param &param = query.params()[i];
            if (param.name().compare(u"pChaveUnica"_qs, Qt::CaseInsensitive) == 0) {
                const db::Field &key = MainTable->fieldByName(pChaveUnica);
                param.setDataType(key.dataType());
                param.setValue(key.value());
                continue;
            }
            const db::Param *source = MainTable->params().findParam(param.name());
            // A parameter not found by name is taken by position. This works because the starting
            // statement comes first in the text and the key parameter last.
            if (!source && i < MainTable->paramCount()) source = &MainTable->params()[i];
            if (source) {
                param.setDataType(source->dataType());
                param.setValue(source->value());
            }
        }
        query.open();
        if (!query.isEmpty()) {
            // The row takes the database's values without a write: an empty
            // modify statement keeps the change in memory.
            update->modifySql.clear();
            MainTable->updateObject = update;
            MainTable->edit();
            for (int i = 0; i < query.fieldCount(); ++i) {
                const db::Field &from = query.field(i);
                // Columns are matched by name, and those MainTable lacks are ignored.
                if (db::Field *to = MainTable->findField(from.fieldName())) to->setValue(from.value());
            }
            MainTable->post();
            // Pending changes have to be settled here, while the modify statement is still empty.
            if (MainTable->cachedUpdates) {
                MainTable->applyUpdates();
                MainTable->commitUpdates();
            }
        }
    } catch (...) {
        // Without this restore, a failed refresh would leave the update object with no modify
        // statement for later edits.
        update->modifySql = modify;
        MainTable->updateObject = previousObject;
        throw;
    }
    update->modifySql = modify;
    MainTable->updateObject = previousObject;
}

// A missing grid, a missing source or a data set that is not a Query ends the click quietly, since
// dynamic_cast then yields null.
void TF_EntryGrid2::OnCliqueTitulo(ui::DBGrid *Grid, const ui::GridColumn &Column) {
    auto *query = Grid && Grid->dataSource() ? dynamic_cast<db::Query *>(Grid->dataSource()->dataSet()) : nullptr;
    if (!query) return;
    sql::sortQueryWrapped(*query, Column.fieldName, true);
    if (query == MainTableFiltro) ULTIMO_ORDER_BY_Filtro = sql::quotedName(Column.fieldName);
}

// Finds the screen through the grid's window, and records the sort only if the sorted query is
// that screen's filter query. On another kind of form the grid is still sorted.
void CliqueTituloGrid(ui::DBGrid *Grid, const ui::GridColumn &Column) {
    auto *query = Grid && Grid->dataSource() ? dynamic_cast<db::Query *>(Grid->dataSource()->dataSet()) : nullptr;
    if (!query) return;
    sql::sortQueryWrapped(*query, Column.fieldName, false);
    auto *screen = dynamic_cast<TF_EntryGrid2 *>(Grid->window());
    if (screen && screen->MainTableFiltro == query) screen->ULTIMO_ORDER_BY_Filtro = sql::quotedName(Column.fieldName);
}
