#pragma once
#include "frame/BuscaLista.h"

#include <QString>
#include <QStringList>

#include <span>

namespace kavra::db {
class Query;
}

// How the payables list composes its statement before each opening: the
// user's own-payables and species blocks, the company, one payable by key or
// the state boxes, the search field with its operator and case option.
namespace TituloPagarBusca {

enum class Tipo { Texto, Numero, Data };

struct Campo {
    const char *legenda;
    const char *parametro;
    Tipo tipo;
};

// The search fields by item index; the block of field N is "CRITERIO-" + N in two digits.
std::span<const Campo> Campos();
// The operators a field offers: the comparisons for the key, the dates and the value.
QStringList Operadores(int CampoIndex);
// The optional blocks of the statement, all switched off before each opening.
QStringList TodosBlocos();

struct Pesquisa {
    int campo = 0;
    QString operador = QStringLiteral("Contendo");
    QString texto;
    BuscaLista::Caixa caixa = BuscaLista::Caixa::Maiusculas;
};

// Everything before an opening, on the query whose parameters EMPRESA, CHAVE,
// ABERTO, LIQUIDADO, VENCIDO and RETORNO_PAGFOR are set. Raises for a search
// value that does not convert.
void PreparaAbertura(kavra::db::Query &Query, const Pesquisa &Pesquisa);

} // namespace TituloPagarBusca
