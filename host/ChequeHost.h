#pragma once
#include "host/HostCommands.h"

namespace kavra::host {

// `kavra-host cheques --banco N --conta SEQ --inicial N [--final N] --saida FILE`:
// the account's unprinted cheques printed by the module into a file, as the
// character printer would receive them, numbered from N.
HostCommand ComandoCheques();

} // namespace kavra::host
