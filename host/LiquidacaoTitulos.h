#pragma once
#include "host/HostCommands.h"

namespace kavra::host {

// `kavra-host liquidacao`: the receivables settlement screen, modal; it needs
// a display. Also the main window's menu item.
HostCommand ComandoLiquidacao();

} // namespace kavra::host
