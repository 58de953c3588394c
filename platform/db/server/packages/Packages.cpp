#include "platform/db/server/packages/Packages.h"

namespace kavra::db::server::packages {

void installAll(Connection &connection) {
    installKavra(connection);
    installKavraFin(connection);
    installPkgFinanceiro(connection);
    installPkgErro(connection);
    installPkgKavra(connection);
    installPkgInconsistenciaContabil(connection);
    installPkgTituloPagar(connection);
    installPkgTituloReceber(connection);
    installPkgTabelaPreco(connection);
    installPkgTipoBaixa(connection);
    installPkgInstrucaoCobranca(connection);
}

} // namespace kavra::db::server::packages
