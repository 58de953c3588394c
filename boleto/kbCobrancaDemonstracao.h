#pragma once
// Demonstration titles of the demo company, for the host's collection
// command, the demo and the benchmarks.

#include "boleto/kbCobrancaLote.h"

namespace kavra::boleto {

// Fills the batch with Quantidade titles of the demo company's account at
// bank Banco (341, 653 or 104), issued on Data, with the batch's number and
// date set. Raises for a bank the demo company has no collection account at.
void PreencherCobrancaDemonstracao(TkbCobranca &Lote, const QString &Banco, int Quantidade,
                                   kavra::DateTime Data);

// The banks the demo company collects through.
QStringList BancosCobrancaDemonstracao();

} // namespace kavra::boleto
