#include "ws_contracts/Contracts.h"

#include "ws_contracts/ApisulLog.h"
#include "ws_contracts/InvoiceCareServices1.h"
#include "ws_contracts/U_AverbacaoSeguroATM.h"
#include "ws_contracts/U_RoterizacaoVisilogWS.h"
#include "ws_contracts/WSCTe.h"
#include "ws_contracts/WSCargas.h"
#include "ws_contracts/WSIntegracaoRavex.h"
#include "ws_contracts/WSMDFe.h"
#include "ws_contracts/WSNFe.h"
#include "ws_contracts/WSIntegracaoSafeTrace.h"
#include "ws_contracts/WS_CEP.h"
#include "ws_contracts/WS_MDE.h"
#include "ws_contracts/WS_PamCard.h"

namespace kavra::ws {

// A plain array: the unload step runs after the process's static objects
// are gone (a library still loaded at exit), and must still find the list.
std::span<ContractModule *const> contractModules() {
    static ContractModule *const modules[] = {
        &WS_CEP::Contract,
        &WSIntegracaoRavex::Contract,
        &WSIntegracaoSafeTrace::Contract,
        &WSCargas::Contract,
        &WSNFe::Contract,
        &WSCTe::Contract,
        &WSMDFe::Contract,
        &InvoiceCareServices1::Contract,
        &WS_MDE::Contract,
        &U_RoterizacaoVisilogWS::Contract,
        &ApisulLog::Contract,
        &WS_PamCard::Contract,
        &U_AverbacaoSeguroATM::Contract,
    };
    return modules;
}

namespace {

void initializeAll() {
    for (ContractModule *module : contractModules())
        Initialization(*module, soap::invokableRegistry(), soap::remotableRegistry());
}

} // namespace

// Every command loads the library; few ever call a service.
void LoadContracts() { soap::registerOnFirstUse(&initializeAll); }

void UnloadContracts() {
    // Never run, never counted: nothing to count back, and the registries
    // must not call into a library that is going away.
    if (soap::withdrawRegistrar(&initializeAll)) return;
    const auto modules = contractModules();
    for (auto it = modules.rbegin(); it != modules.rend(); ++it)
        Finalization(**it);
}

} // namespace kavra::ws
