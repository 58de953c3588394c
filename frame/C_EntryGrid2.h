#pragma once
#include "frame/C_Global_Form.h"
#include "platform/ui/DatasetModel.h"

namespace kavra::db {
class Query;
}
namespace kavra::ui {
class DBGrid;
}

// The base of the list screens: new, change, delete, filter, print and exit
// actions, the user's rights, the filter the user composes (remembered
// between uses) or the code applies, title-click sorting and the refresh of
// one row after its detail dialog saved it.
class TF_EntryGrid2 : public kavra::ui::Form {
    Q_OBJECT
public:
    explicit TF_EntryGrid2(QWidget *parent = nullptr);

    TToolBarStrip *ToolBarStrip;
    QVBoxLayout *FormLayout;
    kavra::ui::SpeedButton *B_Novo, *B_Altera, *B_Exclui, *B_Filtro, *B_Print, *B_Sair;
    kavra::ui::PopupMenu *PopupMenu1;
    kavra::ui::MenuItem *Novo1, *Altera1, *Exclui1, *Filtro1, *Imprime1, *Sair1, *Permisses1;

    QString SQL_INICIAL_Filtro;
    QString ULTIMO_CRITERIO_Filtro;
    QString ULTIMO_ORDER_BY_Filtro;   // comma text: NOME,"VALOR desc"
    QString ULTIMA_CONDICAO_EXTRA;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    kavra::db::Query *MainTableFiltro = nullptr;
    kavra::ui::DBGrid *Grid = nullptr;          // printed by the generation-2 listing
    kavra::ui::DBGrid *cxGridTV = nullptr;      // printed by the generation-5 listing
    kavra::ui::DBGrid *cxGridBandTV = nullptr;
    kavra::db::Query *MainTable = nullptr;
    QString Log_Kavra;

    void SetMaintableFiltro(kavra::db::Query *Query) { MainTableFiltro = Query; }
    QString GetSQLPrincipal() const { return SQL_INICIAL_Filtro; }
    QString GetCriterioFiltro() const { return ULTIMO_CRITERIO_Filtro; }
    // The remembered criterion and sort with a new extra condition, without
    // showing the dialog.
    void AplicaFiltro(const QString &Condicao);
    // Reloads the current row of MainTable from the database by its key.
    void AtualizaValueFields(const QString &pChaveUnica);
    // Title-click sort with direction toggle, for descendants to bind.
    void OnCliqueTitulo(kavra::ui::DBGrid *Grid, const kavra::ui::GridColumn &Column);

    void FormShow(QObject *Sender);
    void FormDestroy(QObject *Sender);
    void FormKeyPress(QObject *Sender, QChar &Key);
    void B_AlteraClick(QObject *Sender);
    void B_ExcluiClick(QObject *Sender);
    void B_FiltroClick(QObject *Sender);
    // Previews the listing of Grid, else of the generation-5 view, titled
    // "Listagem " + the caption; nothing without a grid.
    void B_PrintClick(QObject *Sender);
    void B_SairClick(QObject *Sender);

private:
    void filter(const QString &extra, bool hidden);
};

// Sorts the grid's query by the clicked column: the text is cut at the
// ORDER BY marker (or wrapped) and reopened, its parameters kept. A browse
// screen's filter query remembers the key as its last sort.
void CliqueTituloGrid(kavra::ui::DBGrid *Grid, const kavra::ui::GridColumn &Column);
