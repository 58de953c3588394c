#pragma once
#include "host/HostCommands.h"

class QMainWindow;

namespace kavra::host {

// The main window's menus: the payment batches' screen, then every item of
// the menu table (itensMenu), and "Arquivo" → "Sair".
void montaMenus(QMainWindow &window, HostContext &context);

} // namespace kavra::host
