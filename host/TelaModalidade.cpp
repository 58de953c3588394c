/*
 * Finds the payable's key from the command's arguments and opens the module's modality editor on
 * it.
 */
#include "host/TelaModalidade.h"

#include "host/NumeroVisivel.h"
#include "host_api/ModalidadeExports.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <QGuiApplication>

namespace kavra::host {

int TelaModalidade(HostContext &context) {
    const double titulo = ChaveDoDocumento(context, Documento::TituloPagar, "--titulo");
    if (titulo <= 0) {
        context.out << "Uso: tela modalidade --titulo <sequencial do título a pagar> | --numero <número do título a pagar>\n";
        return 2;
    }
    // Checked after the key, so a call without a valid title gets the usage text first. Both
    // refusals return status 2.
    if (!podeAbrirTela(context, "modalidade de pagamento")) return 2;
    context.proc<host_api::ModalidadeTituloPagarProc>(host_api::kModalidadeTituloPagar)(nullptr, titulo);
    return 0;
}

} // namespace kavra::host
