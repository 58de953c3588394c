#include "host/TitulosReceber.h"

#include "host_api/ModuleExports.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <QGuiApplication>

namespace kavra::host {

namespace {

int titulos(HostContext &context) {
    if (QGuiApplication::platformName() == u"offscreen") {
        context.out << "A tela de títulos a receber precisa de uma tela gráfica (DISPLAY).\n";
        return 2;
    }
    // A screen talks to its user through windows, not the console.
    ui::Application::instance().setDialogs(std::make_unique<ui::QtDialogs>());
    context.proc<host_api::TituloReceberProc>(host_api::kTituloReceber)(nullptr, true);
    return 0;
}

} // namespace

HostCommand ComandoTitulos() {
    return {QStringLiteral("titulos"), QStringLiteral("abre a tela de títulos a receber (precisa de uma tela gráfica)"), titulos};
}

} // namespace kavra::host
