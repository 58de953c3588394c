#pragma once
#include "platform/core/DateTime.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// Instalments of a payable: copies of the title on screen under new keys,
// numbered after its instalment, with their own due dates and a copy of its
// cost distribution. The template itself is not changed.
namespace ParcelasTituloPagar {

// A title number read as prefix-instalment/suffix ("/" counts as "-"). No
// separator: empty prefix and the whole number as instalment; "1" for an
// empty instalment.
struct Numero {
    QString prefixo;
    QString parcela;
    QString sufixo;
};
Numero DivideNumero(const QString &NumeroTitulo);
// The number of the instalment Contador: prefix "-" counter, then "/" suffix.
QString NumeroParcela(const Numero &Modelo, int Contador);
// The first counter after the template: its instalment + 1, or 1 when that
// is not a whole number.
int PrimeiroContador(const Numero &Modelo);

enum class RegraVencimento { DataFixa = 0, DiaFixo = 1, ProjecaoDias = 2 };

// Due dates of N instalments from Inicio. Projeção Dias: each Prazo days
// after the one before (the first Prazo days after Inicio). Dia Fixo: the
// day of Inicio (DiaFixo when one is given) i months after Inicio, or the
// last day of a shorter month. Data Fixa: Inicio for all.
QList<kavra::DateTime> Vencimentos(RegraVencimento Regra, kavra::DateTime Inicio, int N, int Prazo,
                                   std::optional<int> DiaFixo = std::nullopt);

struct Pedido {
    double modelo = 0;                 // SEQUENCIAL_TITULO_PAGAR of the template
    QString quantidade;                // the count as typed
    RegraVencimento regra = RegraVencimento::ProjecaoDias;
    kavra::DateTime inicio;
    int prazo = 30;
    std::optional<int> diaFixo;
    bool previsao = false;             // instalments become forecasts ('P')
    QVariant empresaLocal;             // forecasts: local company
    std::optional<kavra::DateTime> emissao;   // forecasts: issue date
    std::function<void()> verificaRateio;     // the detail's cost-distribution check; aborts when it fails
};

struct Resultado {
    double novoSequencial = 0;   // the last instalment created; 0 when none
    QString numeroTitulo;        // the number of the last instalment computed
    int criadas = 0;
};

extern const QString MsgDuplicado;
extern const QString MsgSucesso;

// Creates the instalments in one transaction: a number already used for the
// template's company, species and supplier stops the run with nothing
// created and names the number; any failure likewise leaves nothing.
// Messages and refusals go through the dialogs service (kavra::Abort).
Resultado GeraParcelas(const Pedido &P);

} // namespace ParcelasTituloPagar
