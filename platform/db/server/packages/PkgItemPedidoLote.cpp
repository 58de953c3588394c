/*
 * Keeps order items and reception rows in step with the boxes of KAVRA_VEN.ITEM_PEDIDO_LOTE. Both
 * functions are registered twice from one body, where the suffix sets the registered name and the
 * link is written after each table name in the SQL. The two must therefore be passed as a matching
 * pair.
 */
#include "platform/db/server/packages/Packages.h"

namespace kavra::db::server::packages {

namespace {

// The same procedures run on the local tables and, called as
// PKG_ITEM_PEDIDO_LOTE.F@MASTER, on the master database's.
void install(Connection &connection, const QString &suffix, const QString &link) {
    // ATUALIZA_ITEM_PEDIDO(item): the item's shipped quantity and weight are its boxes'.
    connection.registerFunction(
        u"KAVRA_VEN__PKG_ITEM_PEDIDO_LOTE__ATUALIZA_ITEM_PEDIDO"_qs + suffix, 1, [link](Connection &c, const QVariantList &a) {
            // The totals are summed again from the boxes instead of being adjusted, so calling
            // this twice gives the same result. Boxes of 3 and 5 give a quantity of 8, and an item
            // with no boxes gets 0 rather than null.
            c.execute(QStringLiteral("UPDATE KAVRA_VEN.ITEM_PEDIDO%1 I SET "
                                     "QUANTIDADE_EXPEDIDO = (SELECT NVL(SUM(L.QUANTIDADE), 0) FROM KAVRA_VEN.ITEM_PEDIDO_LOTE%1 L "
                                     "WHERE L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO), "
                                     "QUANTIDADE_PESO = (SELECT NVL(SUM(L.PESO), 0) FROM KAVRA_VEN.ITEM_PEDIDO_LOTE%1 L "
                                     "WHERE L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO) "
                                     "WHERE I.SEQUENCIAL_ITEM_PEDIDO = :ITEM")
                          .arg(link),
                      {{QStringLiteral("ITEM"), a.value(0)}});
            return QVariant();
        });
    // ATUALIZA_CONSIST_ITEM_RECEPCAO(box): the box's reception rows follow it to its order.
    connection.registerFunction(
        u"KAVRA_VEN__PKG_ITEM_PEDIDO_LOTE__ATUALIZA_CONSIST_ITEM_RECEPCAO"_qs + suffix, 1,
        [link](Connection &c, const QVariantList &a) {
            // The order is found through the box's item. If the box no longer exists, the subquery
            // yields null and the reception rows lose their order.
            c.execute(QStringLiteral("UPDATE KAVRA_VEN.CONSISTENCIA_ITEM_RECEPCAO%1 R SET SEQUENCIAL_PEDIDO = "
                                     "(SELECT I.SEQUENCIAL_PEDIDO FROM KAVRA_VEN.ITEM_PEDIDO_LOTE%1 L, KAVRA_VEN.ITEM_PEDIDO%1 I "
                                     "WHERE L.ID_ITEM_PEDIDO_LOTE = R.ID_ITEM_PEDIDO_LOTE "
                                     "AND I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO) "
                                     "WHERE R.ID_ITEM_PEDIDO_LOTE = :LOTE")
                          .arg(link),
                      {{QStringLiteral("LOTE"), a.value(0)}});
            return QVariant();
        });
}

} // namespace

void installPkgItemPedidoLote(Connection &connection) {
    // An empty link leaves the table names plain, which makes this the local set.
    install(connection, {}, {});
    install(connection, QStringLiteral("_AT_MASTER"), QStringLiteral("@MASTER"));
}

} // namespace kavra::db::server::packages
