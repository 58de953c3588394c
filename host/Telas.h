#pragma once
#include "host/HostCommands.h"

namespace kavra::host {

// `kavra-host tela <nome>`: one of the module's register screens, modal; it
// needs a display. Without a name (as the main window's menu runs it) the
// bank register.
HostCommand ComandoTela();

} // namespace kavra::host
