#pragma once
#include "host/HostCommands.h"

namespace kavra::host {

// `kavra-host imprime --job <export> --nota <número> --saida <arquivo>`: runs
// one invoice print export on a demo invoice, with the printer pointed at the
// file (`--impressora <fila>` sends it to that spool queue instead).
HostCommand ComandoImprime();

} // namespace kavra::host
