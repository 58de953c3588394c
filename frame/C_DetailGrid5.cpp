/*
 * Passes record actions to the inherited protocol, leaving the delete question to the caller, and
 * sorts a grid's query by the clicked column.
 */
#include "frame/C_DetailGrid5.h"

#include "frame/SqlClause.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrid.h"

using namespace kavra;
namespace sql = kavra::frame::sql;

TF_DetailGrid5::TF_DetailGrid5(QWidget *parent) : TDetailGridProtocol(parent, true) {}

void TF_DetailGrid5::Novo() { insertRecord(); }

void TF_DetailGrid5::Grava() { saveRecord(); }

void TF_DetailGrid5::ExcluiRegistro(db::Query &MTable, bool Pergunta, int Retorno) {
    deleteRecord(MTable, Pergunta, Retorno);
}

void TF_DetailGrid5::CliqueTitulo(ui::DBGrid *Grid, const ui::GridColumn &Column) {
    // The sort rewrites SQL text, so grids without a Query behind them are left alone.
    auto *query = Grid && Grid->dataSource() ? dynamic_cast<db::Query *>(Grid->dataSource()->dataSet()) : nullptr;
    if (!query) return;
    sql::sortQueryAtMarker(*query, Column.fieldName);
}
