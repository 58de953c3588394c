#pragma once
// Prompts take the number the clerk reads on a document, not its internal key.
#include "host/HostCommands.h"

namespace kavra::host {

enum class Documento { NotaSaida, TituloReceber, TituloPagar };

// The key of the document the clerk names by its number in the session's
// company: a title's number as printed ("7001/01"), or number and instalment
// ("10001/1"); an invoice's number. Refused by name when none or several match.
double ChavePeloNumero(HostContext &context, Documento documento, const QString &numero);

// The key given after `flagChave`, else the one named after "--numero"; 0
// when neither flag is there.
double ChaveDoDocumento(HostContext &context, Documento documento, const char *flagChave);

} // namespace kavra::host
