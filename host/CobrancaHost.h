#pragma once
#include "host/HostCommands.h"

namespace kavra::host {

// `kavra-host cobranca remessa --banco <código> --layout 240|400 --saida <arquivo>`
// writes the collection remittance of the demo titles and prints the batch
// report; `kavra-host cobranca retorno --arquivo <arquivo>` reads a collection
// return and prints the titles read and the report.
HostCommand ComandoCobranca();

} // namespace kavra::host
