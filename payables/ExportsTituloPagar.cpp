// The payables list export of libkavrafin.so.
#include "host_api/ModuleExports.h"
#include "payables/U_Titulo_Pagar.h"

#include <type_traits>

#define KAVRA_PAYABLES_EXPORT extern "C" __attribute__((visibility("default")))

// The unnamed first argument is ignored.
KAVRA_PAYABLES_EXPORT void ex_titulo_pagar(void *, bool Modal) { ExTituloPagar(Modal); }

// The build stops here if the signature no longer matches the host's procedure type.
static_assert(std::is_same_v<decltype(&ex_titulo_pagar), kavra::host_api::TituloPagarProc>);
