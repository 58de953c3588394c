// The receivables exports of libkavrafin.so (ordinals kept with the others).
#include "host_api/ModuleExports.h"
#include "receivables/ExTituloReceber.h"
#include "receivables/U_Recebimento_Titulo.h"

#include <type_traits>

#define KAVRA_RECEIVABLES_EXPORT extern "C" __attribute__((visibility("default")))

// Ordinal 4: (not used, modal flag).
KAVRA_RECEIVABLES_EXPORT void ex_titulo_receber(void *, bool Modal) { ExTituloReceber(Modal); }

static_assert(std::is_same_v<decltype(&ex_titulo_receber), kavra::host_api::TituloReceberProc>);

// The settlement screen in normal mode.
KAVRA_RECEIVABLES_EXPORT void ex_recebimento_titulo(void *, bool Modal) { ExRecebimentoTitulo(Modal); }

static_assert(std::is_same_v<decltype(&ex_recebimento_titulo), kavra::host_api::RecebimentoTituloProc>);
