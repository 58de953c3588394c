#pragma once
#include "host/HostCommands.h"

namespace kavra::host {

// `kavra-host boletos --titulo KEY [--pdf FILE]`: issues the title's boleto
// through the module and prints where its PDF is, its nosso número, digitable
// line and barcode.
HostCommand ComandoBoletos();

} // namespace kavra::host
