#pragma once
#include "host/HostCommands.h"

namespace kavra::host {

// `kavra-host tela modalidade --titulo <key>`: the payment modality editor of
// a payable; it needs a display.
int TelaModalidade(HostContext &context);

} // namespace kavra::host
