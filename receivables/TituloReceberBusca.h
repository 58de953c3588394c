#pragma once
#include "frame/BuscaLista.h"
#include "platform/core/DateTime.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace kavra::db {
class Query;
}

// How the receivable titles list composes its statement before each opening:
// the status blocks, the search field with its operator and case option, the
// user's own-titles block, the company, one title by key and the server
// ordering. Pure rules over the query, callable without the screen.
namespace TituloReceberBusca {

enum class Tipo { Texto, Numero, NumeroOuZero, Data, Periodo };
enum class Operadores { Texto, Comparacao, Periodo };
using Caixa = BuscaLista::Caixa;

struct Campo {
    const char *legenda;
    const char *parametro;
    Tipo tipo;
    Operadores operadores;
};

// The search fields of the screen, by item index; the block of field N is
// "CRITERIO-" + N written with two digits.
std::span<const Campo> Campos();
inline constexpr int CampoGerado = 20;
inline constexpr int CampoPeriodo = 21;
QStringList ListaOperadores(Operadores kind);
// The operator list the form starts with, before the first change of field.
QStringList OperadoresIniciais();

// The optional blocks of the statement, all switched off before each opening.
QStringList TodosBlocos();
// The status blocks for the three flags ("S"/"N").
QStringList BlocosStatus(bool Aberto, bool Liquidado, bool Vencido);

// "sim" in any case becomes "Sim"; "não"/"nao" in any case "Não".
QString NormalizaGerado(const QString &Texto);
// The search value as bound: case option, trimmed, wrapped for the text operators.
QString ValorBusca(int CampoIndex, const QString &Operador, const QString &Texto, Caixa CaixaOpcao);
// "LIKE" for the text operators, else the operator itself.
QString OperadorSql(const QString &Operador);

// What the screen chose: the field, its operator and text, the case option and
// the period.
struct Pesquisa {
    int campo = 0;
    QString operador = QStringLiteral("Contendo");
    QString texto;
    Caixa caixa = Caixa::Maiusculas;
    kavra::DateTime dataInicial, dataFinal;
};

// Everything before an opening, on the query whose parameters EMPRESA, CHAVE,
// ABERTO, LIQUIDADO and VENCIDO are set: blocks, HOJE, USUARIO, the field and
// the ordering (empty: none). Raises for a value that does not convert.
void PreparaAbertura(kavra::db::Query &Query, const Pesquisa &Pesquisa, const QString &Ordenacao);
// The list's conditions in a statement composed with no ordering: the lines
// after " WHERE 1 = 1" of its inner list; nothing for another statement.
std::optional<QStringList> Condicoes(const QStringList &Linhas);
// The ordering step alone: the placeholder line kept, replaced by the ORDER BY.
void AplicaOrdenacao(kavra::db::Query &Query, const QString &Ordenacao);
// The statement that step makes of `Linhas` (composed as the query's are)
// for the query's engine and page, the query left as it is.
QStringList Ordenada(const kavra::db::Query &Query, QStringList Linhas, const QString &Ordenacao);
// Every column of an ordering the other way, so the key after them too:
// the same rows from the last.
QString OrdenacaoInversa(const QString &Ordenacao);
// How far along an index of a column's value the first page of a sort by it
// is looked for before the titles are read whole instead: some milliseconds
// of seeks.
inline constexpr int PercursoMaximo = 2000;
// The grid's sorted columns as the server ordering: "NAME ASC,OTHER DESC ".
QString Ordenacao(const QList<std::pair<QString, bool>> &ColunasDescendentes);

} // namespace TituloReceberBusca
