#pragma once
#include "host/HostCommands.h"

namespace kavra::host {

// `kavra-host boleto --banco <code|TODOS> [--quantidade N] --pdf <file>`:
// demonstration titles of that bank (of every bank) printed into one PDF by
// the module; prints the file and its page count.
HostCommand ComandoBoleto();

} // namespace kavra::host
