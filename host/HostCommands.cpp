#include "host/HostCommands.h"

#include "host/BoletoHost.h"
#include "host/CobrancaHost.h"
#include "host/RemittanceQueries.h"
#include "host/ReturnCommand.h"
#include "host/Telas.h"
#include "host/TitulosReceber.h"
#include "host_api/ModuleExports.h"
#include "platform/core/Exception.h"

#include <dlfcn.h>

namespace kavra::host {

void *HostContext::symbol(const char *name) const {
    void *address = dlsym(library, name);
    if (!address)
        throw Exception(u"O módulo não exporta "_qs + QString::fromLatin1(name));
    return address;
}

const QList<HostCommand> &hostCommands() {
    static const QList<HostCommand> commands{
        {QStringLiteral("dbsync"), QStringLiteral("entrega a sessão ao módulo e a libera"), {},
         [](HostContext &context) {
             // DBSync has run before any command: nothing more to do.
             context.out << "Sessão entregue ao módulo.\n";
             return 0;
         }},
        ComandoRemessa(),
        ComandoRetorno(),
        ComandoBoleto(),
        ComandoTitulos(),
        ComandoCobranca(),
        ComandoTela(),
    };
    return commands;
}

} // namespace kavra::host
