#include "host/TelaModalidade.h"

#include "host_api/ModalidadeExports.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <QGuiApplication>

namespace kavra::host {

int TelaModalidade(HostContext &context) {
    const qsizetype i = context.arguments.indexOf(QStringLiteral("--titulo"));
    bool ok = false;
    const double titulo = i >= 0 ? context.arguments.value(i + 1).toDouble(&ok) : 0;
    if (!ok || titulo <= 0) {
        context.out << "Uso: tela modalidade --titulo <sequencial do título a pagar>\n";
        return 2;
    }
    if (!podeAbrirTela(context, "modalidade de pagamento")) return 2;
    context.proc<host_api::ModalidadeTituloPagarProc>(host_api::kModalidadeTituloPagar)(nullptr, titulo);
    return 0;
}

} // namespace kavra::host
