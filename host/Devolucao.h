#pragma once
#include "host/HostCommands.h"

namespace kavra::host {

// `kavra-host motivos`: the return reasons register, modal; it needs a
// display. Also the main window's menu item.
HostCommand ComandoMotivosDevolucao();
// `kavra-host pedido-devolucao [order]`: the return order entry.
HostCommand ComandoPedidoDevolucao();
HostCommand ComandoAssistenteDevolucao();
// `kavra-host detalhes-devolucao <title>`: the return details of a title.
HostCommand ComandoDetalhesDevolucao();

} // namespace kavra::host
