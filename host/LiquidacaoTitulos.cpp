/*
 * Opens the receivables settlement screen through the module's export, after asking whether a
 * screen can be opened at all.
 */
#include "host/LiquidacaoTitulos.h"

#include "host_api/ModuleExports.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <QGuiApplication>

namespace kavra::host {

namespace {

// Gives 2 when no screen can be opened, and 0 once the export returns.
int liquidacao(HostContext &context) {
    if (!podeAbrirTela(context, "liquidação de títulos")) return 2;
    context.proc<host_api::RecebimentoTituloProc>(host_api::kRecebimentoTitulo)(nullptr, true);
    return 0;
}

} // namespace

HostCommand ComandoLiquidacao() {
    return {QStringLiteral("liquidacao"), QStringLiteral("abre a tela de liquidação de títulos a receber (precisa de uma tela gráfica)"), liquidacao};
}

} // namespace kavra::host
