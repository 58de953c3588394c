#pragma once
#include "platform/core/DateTime.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kavra::report {
struct Document;
}

// Payment receipts of selected payables, the cheque request and the payables
// listing, as the payables list prints them.
namespace ReciboTituloPagar {

// IMPRIME_RECIBO_PAGAR: "LAYOUT_B" ... "LAYOUT_F"; anything else is A.
enum class Layout { A, B, C, D, E, F };
Layout LayoutConfigurado();
// C and D print the payments of one payment date.
bool PorDataPagamento(Layout L);

// "referente ao pagamento parcial/final/total do(s):" of a payable settled on
// DataBaixa (0: open), paid on DataPagamento, with that many settlements.
QString Cabecalho(kavra::DateTime DataBaixa, kavra::DateTime DataPagamento, int QtdBaixas);
// The closing sentence of a settled (or not) payee.
QString Fechamento(bool Liquidado);
// "15 de março de 2025".
QString DataPorExtenso(kavra::DateTime Data);

// One receipt: a payee (and its settled state) over the selected payables.
struct Recibo {
    QString favorecido;
    QString documento;      // CNPJ or CPF formatted
    QString endereco;
    QString cidade;
    QString empresa;
    QString cidadeEmpresa;
    QString data;           // written out
    QString cabecalho;
    double valor = 0;       // what the payee received
    QString extenso;        // "(...)"
    QStringList pagamentos;     // up to 4
    QStringList observacoes;    // up to 4
    QString fechamento;
    bool liquidado = false;
};
// The receipts of the payables in key list 0 of KAVRA.CLAUSULA_IN; with a
// date only their payments of that day count. PorTitulo: one receipt per
// payable for its value (layout A), else one per payee for what it was paid.
QList<Recibo> MontaRecibos(std::optional<kavra::DateTime> Data, bool PorTitulo = false);
// The pages of the receipts in the layout.
kavra::report::Document DocumentoRecibos(const QList<Recibo> &Recibos, Layout L);

// The latest payment day of a payable; unset when it was never paid.
std::optional<kavra::DateTime> UltimoPagamento(double SequencialTitulo);

// The receipt action of the list. Selecionados: keys of the selected rows;
// Atual: the current row's key and number; PedeData: the payment-date dialog,
// given the proposed day (unset when cancelled). Messages go through the
// dialogs service; the receipt is previewed.
void EmiteRecibo(const QList<double> &Selecionados, double Atual, const QString &NumeroAtual,
                 const std::function<std::optional<kavra::DateTime>(kavra::DateTime)> &PedeData);

// The cheque request of the selected payables: Imprime prints the pages and
// says whether printing succeeded; only then are the payables marked
// PEDIDO_CHEQUE = 1.
bool SolicitacaoCheque(const QList<double> &Selecionados,
                       const std::function<bool(const kavra::report::Document &)> &Imprime);
// The printer dialog, then the pages on the chosen printer; false when the
// dialog was cancelled or the printer reported an error.
bool ImprimeNaImpressora(const kavra::report::Document &Documento);

} // namespace ReciboTituloPagar
