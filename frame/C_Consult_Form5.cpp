/*
 * Adds the consultation buttons to the inherited toolbar and sorts a grid's query on a title
 * click. Only the search button is bound here; descendants bind the others and route their grids'
 * title clicks to CliqueTitulo.
 */
#include "frame/C_Consult_Form5.h"

#include "frame/SqlClause.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrid.h"

using namespace kavra;
namespace sql = kavra::frame::sql;

TF_Consult_Form5::TF_Consult_Form5(QWidget *parent) : TF_Single_Form5(parent) {
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    B_Sair->setToolTip(u"Fechar a janela"_qs);
    ToolBarStrip->addDivider(u"ToolButton1"_qs);
    B_Localiza = ToolBarStrip->addButton(u"B_Localiza"_qs, u"&Localizar"_qs, u"Localiza um registro"_qs);
    b_detalhe = ToolBarStrip->addButton(u"b_detalhe"_qs, u"&Detalhes"_qs, u"Exibir detalhes do item selecionado"_qs);
    b_imprime = ToolBarStrip->addButton(u"b_imprime"_qs, u"&Imprime"_qs, u"Imprimir os dados da consulta"_qs);
    b_grafico = ToolBarStrip->addButton(u"b_grafico"_qs, u"&Gráfico"_qs, u"Exibir o gráfico da consulta"_qs);
    b_grafico->hide();
    B_Localiza->onClick = [this](QObject *s) { B_LocalizaClick(s); };
}

// Taking the focus away makes the edited control finish its input before a search reads it.
void TF_Consult_Form5::B_LocalizaClick(QObject *) { setActiveControl(nullptr); }

void TF_Consult_Form5::CliqueTitulo(ui::DBGrid *Grid, const ui::GridColumn &Column) {
    // A missing grid, a missing source or a data set that is not a Query all end as null, and the
    // click does nothing.
    auto *query = Grid && Grid->dataSource() ? dynamic_cast<db::Query *>(Grid->dataSource()->dataSet()) : nullptr;
    if (!query) return;
    sql::sortQueryAtMarker(*query, Column.fieldName);
}
