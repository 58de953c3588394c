#pragma once
// The boleto of bank 021: its logo in every section and the ASBACE key
// under the instructions.

#include "boleto/kbBoletoLeiaute.h"
#include "boleto/kbCobranca.h"

namespace kavra::boleto {

class TBoleto021 : public TkbLeiauteBoleto {
public:
    TBoleto021();
};

void PrepararBoleto021(TkbTitulo &Titulo, TBoleto021 &Boleto);

} // namespace kavra::boleto
