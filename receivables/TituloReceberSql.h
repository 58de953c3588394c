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
// With `valoresJuntados` (an engine that writes a table function into the
// statement's plan, Dialect::inlinesTableFunctions) each title's amounts come
// from one function joined beside it instead of one call per amount.
QStringList Lista(bool valoresJuntados = false);
// The order of the list by one of its columns without reading the list: a
// statement of each title's key ORDEM_CHAVE and the column's value
// ORDEM_VALOR, over the titles and only the joins the value and the list's
// `Condicoes` (its lines after " WHERE 1 = 1") name. Empty for a column
// sorted otherwise.
QString OrdemDasChaves(const QString &Coluna, const QStringList &Condicoes);
// One row over the titles the list's `Condicoes` keep, with only the joins
// they name: their number TITULOS, the sum of their VALOR and how many have
// no boleto SEM_BOLETO.
QString ResumoDasChaves(const QStringList &Condicoes);
// Their number TITULOS alone.
QString ContagemDasChaves(const QStringList &Condicoes);
// The same keys and values for the first `Limite` titles in the column's
// order, run `Descendente` or not, taken from an index (of the value with the
// key after it, or of the titles covering the column the value is found by,
// a joined table's or the key, and the key; read backwards when
// `Descendente`) with no condition tested, less those the conditions then
// drop: a bounded walk whose rows, once ordered, begin the whole order. Empty
// for a column without such an index, or under conditions that may keep few
// titles along it (only the list's company and status blocks allow it).
QString PercursoDasChaves(const QString &Coluna, const QStringList &Condicoes, bool Descendente, int Limite);
// The companies the user may see, with the row 0 "<Todas>".
QStringList Empresas();
// The statements that write a row of the list to KAVRA_FIN.TITULO_RECEBER.
void ConfiguraAtualizacao(kavra::db::UpdateSql &Update);
// One title for the manual-title report, by :chave on the day :hoje.
QStringList RelatorioTitulo();

} // namespace TituloReceberSql
