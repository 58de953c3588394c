// The payables exports of libkavrafin.so.
#include "host_api/ModuleExports.h"
#include "payables/U_Banco.h"

#include <type_traits>

// Plain C name, visible outside the library.
#define KAVRA_PAYABLES_EXPORT extern "C" __attribute__((visibility("default")))

KAVRA_PAYABLES_EXPORT void ex_cadastro_banco(void *) { ExBanco(); }

// Stops the build if the export no longer matches the host's type.
static_assert(std::is_same_v<decltype(&ex_cadastro_banco), kavra::host_api::CadastroBancoProc>);
