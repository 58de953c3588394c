/*
 * Gathers the host's sub-commands into one list. The other entries come from the Comando functions
 * of their own sources, and dbsync is defined in place because it only prints a message. A new
 * command needs its header here and a line in the list.
 */
#include "host/HostCommands.h"

#include "host/BoletoHost.h"
#include "host/ChequeHost.h"
#include "host/CobrancaHost.h"
#include "host/Devolucao.h"
#include "host/EmissaoBoletoHost.h"
#include "host/ImprimeHost.h"
#include "host/LiquidacaoTitulos.h"
#include "host/LotesPagamento.h"
#include "host/RegistroHost.h"
#include "host/ReturnCommand.h"
#include "host/Telas.h"
#include "host/TitulosReceber.h"
#include "host_api/ModuleExports.h"
#include "platform/core/Exception.h"

namespace kavra::host {

const QList<HostCommand> &hostCommands() {
    // Built on the first call and kept until the program ends, so the reference returned stays
    // valid and the entries keep this order.
    static const QList<HostCommand> commands{
        {QStringLiteral("dbsync"), QStringLiteral("entrega a sessão ao módulo e a libera"),
         [](HostContext &context) {
             // DBSync has run before any command: nothing more to do.
             context.out << "Sessão entregue ao módulo.\n";
             return 0;
         }},
        ComandoRemessa(),
        ComandoRetorno(),
        ComandoBoleto(),
        ComandoCheques(),
        ComandoTitulos(),
        ComandoLiquidacao(),
        ComandoCobranca(),
        ComandoMotivosDevolucao(),
        ComandoPedidoDevolucao(),
        ComandoAssistenteDevolucao(),
        ComandoDetalhesDevolucao(),
        ComandoImprime(),
        ComandoTela(),
        ComandoRegistra(),
        ComandoBoletos(),
    };
    return commands;
}

} // namespace kavra::host
