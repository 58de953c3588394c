#pragma once
// Demonstration titles: one filled title per bank, for the host's boleto
// command, the demo and the benchmarks.

#include "boleto/kbCobranca.h"

#include <memory>

namespace kavra::boleto {

// The banks the engine knows, in registration order.
QStringList BancosBoleto();

// Title number N (from 1) of a demonstration account at that bank; its due
// date and values vary with N.
std::unique_ptr<TkbTitulo> TituloDemonstracao(const QString &Banco, int N);

} // namespace kavra::boleto
