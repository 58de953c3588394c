#pragma once
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace kavra::db {
class DataSet;
}

// Rules of the payable detail that need no screen: the net value, the title
// number's characters, the origin choices and which of them a payable may
// take.
namespace TituloPagarDetalheRegras {

// What the net value is computed from, as the row holds it.
struct ValorLiquido {
    double valor = 0, abatimento = 0, multa = 0, moraDiaria = 0, valorJuros = 0;
    double desconto = 0, descontoDiario = 0, taxaBoleto = 0;
    bool descontoPercentual = true;             // "%": a share of the value; "$": an amount
    std::optional<QDate> dataDesconto, vencimentoOriginal;
    bool liquidado = false;
};
ValorLiquido ValorLiquidoDoTitulo(kavra::db::DataSet &Titulo);
// The net value on the day Hoje: value less abatement, plus fine and daily
// interest once late (a due date on a weekend is not late on the Monday
// after), plus fixed interest, less the discount valid that day or the daily
// discount of the days early, plus the boleto fee; 0 for a settled payable.
// Without an original due date nothing is late yet. No rounding.
double Calcula_Valor_Liquido(const ValorLiquido &Titulo, QDate Hoje);

// Symbols and accented letters of a typed title number made plain (Ç and Ñ kept).
QString NormalizaNumeroTitulo(const QString &Numero);

// The origin choices in their order on the screen ("Acadêmico" only for
// academic sites).
struct Origem {
    const char *codigo;
    const char *legenda;
};
QList<Origem> Origens(bool UtilizaAcademico);
int IndiceOrigem(const QString &Codigo, bool UtilizaAcademico);   // -1 when not offered

// Which choices are enabled when editing starts: "Conversão" never (a
// conversion payable locks the whole group), "Adiantamento" never, "Folha
// Pagamento" not while editing; a loose expense or forecast of the visible
// list may only be a loose expense.
struct EstadoOrigem {
    bool grupoHabilitado = true;
    QList<bool> habilitadas;
};
EstadoOrigem OrigensHabilitadas(const QString &OrigemAtual, bool UtilizaAcademico, bool Editando, bool ListaVisivel);

// Amounts compared as texts with two decimals: the distribution matches the
// value when both show the same cents.
bool RateioConfere(double Valor, double TotalDistribuido);
QString FormataRateio(double Valor);

} // namespace TituloPagarDetalheRegras
