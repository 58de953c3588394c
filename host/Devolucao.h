#pragma once
#include "host/HostCommands.h"

namespace kavra::host {

// `kavra-host motivos`: the return reasons register, modal; it needs a
// display. Also the main window's menu item.
HostCommand ComandoMotivosDevolucao();

} // namespace kavra::host
