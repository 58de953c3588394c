#pragma once
#include "host/HostCommands.h"

namespace kavra::host {

// `kavra-host cheques`: the cheque printing screen (with a display); on the
// console, the demo account's cheques printed into a file beside the database.
// `kavra-host cheques --banco N --conta SEQ --inicial N [--final N] --saida FILE`:
// the account's unprinted cheques printed by the module into a file, as the
// character printer would receive them, numbered from N.
HostCommand ComandoCheques();

} // namespace kavra::host
