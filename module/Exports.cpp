// The library's exports. Each forwards to its job unchanged: what the job
// raises goes on to the host.
#include "frame/KavraFin.h"
#include "platform/ui/Application.h"
#include "host_api/ModuleExports.h"
#include "ws_contracts/Contracts.h"

#include <type_traits>

#define KAVRA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The exports' ordinals, kept for the Windows build's definition file; each
// job's export brings its row. Ordinals 1 to 3 belong to the run time.
struct ExportOrdinal {
    int ordinal;
    const char *name;
};
[[maybe_unused]] constexpr ExportOrdinal kExportOrdinals[] = {
    {4, kavra::host_api::kTituloReceber},
    {60, kavra::host_api::kCadastroBanco},
    {20, kavra::host_api::kImpressaoCheque},
    {30, "ex_gera_pagamento_eletronico_brasil"},
    {31, "ex_gera_pagamento_eletronico_cnab240"},
    {32, "ex_gera_pagamento_eletronico_bradescocnab240"},
    {33, "ex_gera_pagamento_eletronico_bradesco"},
    {23, "ex_gera_pagamento_eletronico_safra"},
    {25, "ex_gera_pagamento_eletronico_unibanco"},
    {29, "ex_gera_pagamento_eletronico_citibank"},
    {27, "ex_gera_pagamento_eletronico_itau"},
    {24, "ex_gera_pagamento_eletronico_santander"},
    {28, "ex_gera_pagamento_eletronico_hsbc"},
    {26, "ex_gera_pagamento_eletronico_real"},
    {5, "ex_processar_retorno_santander"},
    {7, "ex_processar_retorno_real"},
    {10, "ex_processar_retorno_brasil"},
    {11, "ex_processar_retorno_cnab240"},
    {12, "ex_processar_retorno_bradescocnab240"},
    {8, "ex_processar_retorno_itau"},
    {9, "ex_processar_retorno_hsbc"},
    {13, "ex_processar_retorno_bradesco"},
    {22, "ex_processar_retorno_safra"},
    {6, "ex_processar_retorno_unibanco"},
    {17, "ex_imprime_boletos_nota_saida_banco_do_brasil"},
    {16, "ex_imprime_boletos_nota_saida_bradesco"},
    {15, "ex_imprime_boletos_nota_saida_credinosp"},
    {14, "ex_imprime_boletos_nota_saida_real"},
    {21, "ex_impressao_boleto_mirasco"},
    {19, "ex_impressao_duplicata_quarnel"},
    {18, "ex_impressao_duplicata_lorvanta"},
    {34, kavra::host_api::kDBSync},
    {35, kavra::host_api::kLibExit},
};

// The web-service contracts are handed to the SOAP run time before anything
// else of the module runs; unloading withdraws nothing registered.
__attribute__((constructor)) void loadLibrary() {
    kavra::ws::LoadContracts();
    KavraFin::InicializaModulo();
}
__attribute__((destructor)) void unloadLibrary() {
    // A library that stays loaded until the process ends is finalised after
    // the process's own objects: nothing is left to free.
    if (!kavra::ui::Application::exists()) return;
    KavraFin::FinalizaModulo();
    kavra::ws::UnloadContracts();
}

} // namespace

KAVRA_EXPORT void DBSync(void *, kavra::db::Connection *Handle, void *) { KavraFin::DBSync(Handle); }

KAVRA_EXPORT void LibExit() { KavraFin::LibExit(); }

// The signatures the host declares.
static_assert(std::is_same_v<decltype(&DBSync), kavra::host_api::DBSyncProc>);
static_assert(std::is_same_v<decltype(&LibExit), kavra::host_api::LibExitProc>);
