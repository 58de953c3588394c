#pragma once
// The standard boleto: delivery receipt, payer's receipt, registration stub
// and compensation stub on one A4 page.

#include "boleto/kbBoletoLeiaute.h"
#include "boleto/kbCobranca.h"

namespace kavra::boleto {

class TBoleto : public TkbLeiauteBoleto {
public:
    TBoleto();
};

// Fills a fresh layout from the title. Failures are exceptions; the caller
// frees the partly filled layout.
void PrepararBoleto(TkbTitulo &Titulo, TBoleto &Boleto);

// The standard payer's receipt: its headings over the grid, the cheque clause
// under it.
void AdicionarReciboPadrao(kavra::report::Band &Banda, const TkbGrade &Grade);
// The digitable line on the payer's receipt, or its heading, as the payee asks.
void PreencherCabecalhoRecibo(TkbLeiauteBoleto &Boleto, TkbTitulo &Titulo);

// The bank code box and the local-payment caption, by bank and correspondent.
QString TextoCodigoBanco(const TkbTitulo &Titulo);
QString LegendaLocalPagamento(const TkbTitulo &Titulo);

} // namespace kavra::boleto
