#include "host/Devolucao.h"

#include "host_api/DevolucaoExports.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <QGuiApplication>

namespace kavra::host {

namespace {

// A screen needs a display; the console gets a plain refusal instead.
bool semTela(HostContext &context, const char *tela) {
    if (QGuiApplication::platformName() != u"offscreen") return false;
    context.out << "A tela de " << tela << " precisa de uma tela gráfica (DISPLAY).\n";
    return true;
}

int motivos(HostContext &context) {
    if (semTela(context, "motivos de devolução")) return 2;
    ui::Application::instance().setDialogs(std::make_unique<ui::QtDialogs>());
    context.proc<host_api::MotivoDevolucaoProc>(host_api::kMotivoDevolucao)(nullptr, true);
    return 0;
}

} // namespace

HostCommand ComandoMotivosDevolucao() {
    return {QStringLiteral("motivos"), QStringLiteral("abre o cadastro de motivos de devolução (precisa de uma tela gráfica)"),
            QStringLiteral("&Motivos de Devolução"), motivos};
}

} // namespace kavra::host
