#pragma once
#include <QString>
#include <QStringList>

namespace kavra::db {
class Query;
}

// What the title lists share when they compose their statement: the state
// blocks of the three state boxes, the operators of a search field, the case
// option and the search value as bound. A list's statement carries its
// optional conditions as "CRITERIO-" blocks; a search field's block compares
// with the token "==", which becomes the chosen operator.
namespace BuscaLista {

enum class Caixa { Maiusculas, Minusculas, Identico };

QString Bloco(const QString &Codigo);   // "CRITERIO-" + code
// "Contendo", "Iniciado", "Finalizado" and the comparisons; the comparisons alone.
QStringList OperadoresTexto();
QStringList OperadoresComparacao();
// The blocks switched on for the boxes "Abertos", "Liquidados", "Vencidos".
QStringList BlocosStatus(bool Aberto, bool Liquidado, bool Vencido);
// "LIKE" for the text operators, else the operator itself.
QString OperadorSql(const QString &Operador);
// The text with the case option applied, trimmed and wrapped in "%" for the text operators.
QString ValorBusca(const QString &Operador, const QString &Texto, Caixa CaixaOpcao);
// In the lines of the block, "==" becomes the operator; only an operator of
// Permitidos ever reaches the statement.
void TrocaOperador(kavra::db::Query &Query, const QString &Bloco, const QString &Operador, const QStringList &Permitidos);

} // namespace BuscaLista
