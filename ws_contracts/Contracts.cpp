#include "ws_contracts/Contracts.h"

#include "ws_contracts/WSCargas.h"
#include "ws_contracts/WSIntegracaoRavex.h"
#include "ws_contracts/WSIntegracaoSafeTrace.h"
#include "ws_contracts/WS_CEP.h"

namespace kavra::ws {

const std::vector<ContractModule *> &contractModules() {
    static const std::vector<ContractModule *> modules = {
        &WS_CEP::Contract,
        &WSIntegracaoRavex::Contract,
        &WSIntegracaoSafeTrace::Contract,
        &WSCargas::Contract,
    };
    return modules;
}

void LoadContracts() {
    for (ContractModule *module : contractModules())
        Initialization(*module, soap::invokableRegistry(), soap::remotableRegistry());
}

void UnloadContracts() {
    const auto &modules = contractModules();
    for (auto it = modules.rbegin(); it != modules.rend(); ++it)
        Finalization(**it);
}

} // namespace kavra::ws
