/*
 * Provides the command that opens the module's receivables screen, returning 2 when it cannot be
 * opened.
 */
#include "host/TitulosReceber.h"

#include "host_api/ModuleExports.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <QGuiApplication>

namespace kavra::host {

namespace {

int titulos(HostContext &context) {
    if (!podeAbrirTela(context, "títulos a receber")) return 2;
    // The null is the parent argument's place; true asks for the modal form.
    context.proc<host_api::TituloReceberProc>(host_api::kTituloReceber)(nullptr, true);
    return 0;
}

} // namespace

HostCommand ComandoTitulos() {
    return {QStringLiteral("titulos"), QStringLiteral("abre a tela de títulos a receber (precisa de uma tela gráfica)"), titulos};
}

} // namespace kavra::host
