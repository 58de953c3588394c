#pragma once
#include <QStringList>

namespace kavra::db {
class UpdateSql;
}

// The statements of the payables list and of the payable detail's cost tab.
namespace TituloPagarSql {

// The list: every payable of the permitted companies with its names, values
// and approval state. Its optional conditions are "CRITERIO-" blocks, all
// switched on as written; the search blocks compare with the token "==".
QStringList Lista();
// The list's statement (as composed for an opening) from its last title:
// its order the other way. Empty for a statement not ordered as the list.
QString ListaInversa(const QString &Lista);
// The companies the user may see, with the row 0 "<Todas>".
QStringList Empresas();
// The statements that write a row of the list to KAVRA_FIN.TITULO_PAGAR.
void ConfiguraAtualizacao(kavra::db::UpdateSql &Update);
// The cost lines of :SEQUENCIAL_TITULO_PAGAR, their statements, and their
// total with what is still to distribute (no row without lines).
QStringList CustoTitulo();
void ConfiguraAtualizacaoCusto(kavra::db::UpdateSql &Update);
QStringList TotalCusto();

} // namespace TituloPagarSql
