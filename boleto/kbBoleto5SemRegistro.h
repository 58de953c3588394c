#pragma once
// The unregistered (CNR) boleto of bank 399: older captions, the instalment
// beside the due date, the payee's address lines on the payer's receipt.

#include "boleto/kbBoletoLeiaute.h"
#include "boleto/kbCobranca.h"

namespace kavra::boleto {

class TBoletoSemRegistro : public TkbLeiauteBoleto {
public:
    TBoletoSemRegistro();
};

void PrepararBoletoSemRegistro(TkbTitulo &Titulo, TBoletoSemRegistro &Boleto);

} // namespace kavra::boleto
