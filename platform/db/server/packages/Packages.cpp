/*
 * Registers the embedded server's package functions on a connection through one installer per
 * package or schema, and holds the user-list check shared by the permission functions. The
 * caller's query supplies the names for a key, and the session supplies the user to look for.
 * Reading stops at the first match.
 */
#include "platform/db/server/packages/Packages.h"

namespace kavra::db::server::packages {

QVariant PermissaoPorLista(Connection &c, const QString &Sql, const QVariant &Codigo) {
    Cursor rows = c.query(Sql, {{QStringLiteral("CODIGO"), Codigo}});
    // Tells an empty list from one that lacks the user: no rows answer 1, while rows A and B
    // answer 0 to user C.
    bool listed = false;
    const QString user = c.session().userName.toUpper();
    while (rows.next()) {
        listed = true;
        if (rows.toString(0).toUpper() == user) return QVariant(1);
    }
    return QVariant(listed ? 0 : 1);
}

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
    installPkgChequePre(connection);
    installPkgInstrucaoCobranca(connection);
    installPkgRemessa(connection);
    installPkgSerasaPefinItem(connection);
    installKavraFinPagar(connection);
    installKavraMat(connection);
    installPkgNotaEntradaCusto(connection);
    installPkgTabelaRateioItem(connection);
    installPkgContaContabil(connection);
    installPkgOcorrenciaPagar(connection);
    installPkgDevolucaoPedido(connection);
    installPkgItemPedidoLote(connection);
    installPkgRpl(connection);
}

} // namespace kavra::db::server::packages
