#pragma once
#include <QStringList>

namespace kavra::db {
class UpdateSql;
}

// The statements of the receivable titles screen, as the screen keeps them.
namespace TituloReceberSql {

// The list: "SELECT * FROM (" the inner statement ") TITULO_RECEBER" and the
// ordering placeholder line. Its optional conditions are "CRITERIO-" blocks,
// all switched on as written; the field blocks compare with the token "==".
QStringList Lista();
// The companies the user may see, with the row 0 "<Todas>".
QStringList Empresas();
// The statements that write a row of the list to KAVRA_FIN.TITULO_RECEBER.
void ConfiguraAtualizacao(kavra::db::UpdateSql &Update);
// One title for the manual-title report, by :chave on the day :hoje.
QStringList RelatorioTitulo();

} // namespace TituloReceberSql
