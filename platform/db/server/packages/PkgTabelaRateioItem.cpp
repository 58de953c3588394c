#include "platform/db/server/packages/Packages.h"

namespace kavra::db::server::packages {

// INCLUIR_CUSTO_TITULO_PAGAR(table, title): adds the title's cost lines from the table's items, each its
// percentage of the title's stored value.
void installPkgTabelaRateioItem(Connection &connection) {
    connection.registerFunction(
        QStringLiteral("KAVRA_GER__PKG_TABELA_RATEIO_ITEM__INCLUIR_CUSTO_TITULO_PAGAR"), 2, [](Connection &c, const QVariantList &args) {
            Cursor itens = c.query(QStringLiteral("SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, PERCENTUAL FROM KAVRA_GER.TABELA_RATEIO_ITEM "
                                                  " WHERE ID_TABELA_RATEIO = :T ORDER BY CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO"),
                                   {{QStringLiteral("T"), args.value(0)}});
            RateiaCustoTituloPagar(c, args.value(1).toDouble(), itens, QStringLiteral("R"));
            return QVariant();
        });
}

} // namespace kavra::db::server::packages
