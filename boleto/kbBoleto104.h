#pragma once
// The boleto of bank 104: its own logo, no CIP box, the digitable line
// always on the payer's receipt and the customer-service lines under it.

#include "boleto/kbBoletoLeiaute.h"
#include "boleto/kbCobranca.h"

namespace kavra::boleto {

class TBoleto104 : public TkbLeiauteBoleto {
public:
    TBoleto104();
};

void PrepararBoleto104(TkbTitulo &Titulo, TBoleto104 &Boleto);

} // namespace kavra::boleto
