#pragma once
#include "host/HostCommands.h"

namespace kavra::host {

// `kavra-host registra --titulo <chave> --servidor <url>|fake` registers an
// open title of a registering collection account with the boleto
// registration service, stores the boleto it renders and prints what was
// done; "fake" starts a local stand-in of the service for the demonstration.
HostCommand ComandoRegistra();

} // namespace kavra::host
