#pragma once
// The web-service contracts the module carries, handed to the SOAP run time
// when the library loads and registered the first time its registries are
// used. Nothing in the module calls these services: the registered contracts
// are there for a client of them.
#include "ws_contracts/ContractModule.h"

#include <span>

namespace kavra::ws {

// The contract modules in load order.
std::span<ContractModule *const> contractModules();

// Called once from the library's load step, before anything else of the
// module runs; a repeated call registers nothing more.
void LoadContracts();
void UnloadContracts();

} // namespace kavra::ws
