#pragma once
// Demonstration titles of the demo company, for the host's collection
// command, the demo and the benchmarks.

#include "boleto/kbCobrancaLote.h"

namespace kavra::boleto {

// Fills the batch with Quantidade titles of the demo company's account at
// bank Banco, issued on Data, with the batch's number and date set. The
// collection accounts are at 341, 653 and 104; any other code gets an
// account of the same shape.
void PreencherCobrancaDemonstracao(TkbCobranca &Lote, const QString &Banco, int Quantidade,
                                   kavra::DateTime Data);

} // namespace kavra::boleto
