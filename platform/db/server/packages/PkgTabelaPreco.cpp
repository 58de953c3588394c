#include "platform/db/server/packages/Packages.h"

namespace kavra::db::server::packages {

// VALOR_UNITARIO_TABELA(price table, product, product line, payment
// condition, client, sales region): the table's price for the product (its
// base price, else its minimum); null when the table does not hold it. The
// line, condition, client and region take no part here.
void installPkgTabelaPreco(Connection &connection) {
    connection.registerFunction(
        QStringLiteral("KAVRA_VEN__PKG_TABELA_PRECO__VALOR_UNITARIO_TABELA"), 6,
        [](Connection &c, const QVariantList &args) {
            return c.scalar(QStringLiteral("SELECT NVL(PRECO_BASE, PRECO_MINIMO) FROM KAVRA_VEN.ITEM_PRECO "
                                           "WHERE SEQUENCIAL_TABELA_PRECO = :TABELA AND SEQUENCIAL_PRODUTO = :PRODUTO"),
                            {{QStringLiteral("TABELA"), args.value(0)}, {QStringLiteral("PRODUTO"), args.value(1)}});
        });
}

} // namespace kavra::db::server::packages
