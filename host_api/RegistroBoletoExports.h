#pragma once
// The boleto registration entry point, as kavra-host's `registra` command
// calls it. Failures cross as kavra::Exception with the Portuguese text.

#include <QString>
#include <QStringList>

namespace kavra::host_api {

// ex_registra_boleto(title key, service, out lines): registers the open
// title with the boleto registration service and stores its boleto. Service
// is the service's base URL (the other settings come from the site's
// settings file), or "fake" for a local stand-in started for the call.
// Saida receives what was done; the result is 0 when the title is
// registered, 1 when the service refused it.
using RegistraBoletoProc = int (*)(double Titulo, const QString &Servidor, QStringList &Saida);
inline constexpr const char *kRegistraBoleto = "ex_registra_boleto";

} // namespace kavra::host_api
