#pragma once
#include "host/HostCommands.h"

namespace kavra::host {

// `kavra-host titulos`: the receivable titles screen, modal; it needs a
// display. Also the main window's menu item.
HostCommand ComandoTitulos();

} // namespace kavra::host
