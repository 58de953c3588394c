#include "platform/db/server/packages/Packages.h"

namespace kavra::db::server::packages {

// RELACIONA_INSTRUCAO(return, instruction): ties a collection instruction to
// the goods return that gave it; tying it twice changes nothing.
void installPkgDevolucaoPedidoInstrucao(Connection &connection) {
    connection.registerFunction(
        QStringLiteral("KAVRA_VEN__PKG_DEVOLUCAO_PEDIDO__RELACIONA_INSTRUCAO"), 2, [](Connection &c, const QVariantList &args) {
            c.execute(QStringLiteral("INSERT INTO KAVRA_VEN.DEVOLUCAO_PEDIDO_INSTRUCAO (ID_DEVOLUCAO_PEDIDO, SEQUENCIAL_INSTRUCAO_RECEBER)\n"
                                     "SELECT :DEVOLUCAO, :INSTRUCAO FROM DUAL WHERE NOT EXISTS (\n"
                                     "  SELECT 1 FROM KAVRA_VEN.DEVOLUCAO_PEDIDO_INSTRUCAO WHERE ID_DEVOLUCAO_PEDIDO = :DEVOLUCAO\n"
                                     "     AND SEQUENCIAL_INSTRUCAO_RECEBER = :INSTRUCAO)"),
                      {{QStringLiteral("DEVOLUCAO"), args.value(0)}, {QStringLiteral("INSTRUCAO"), args.value(1)}});
            return QVariant();
        });
}

} // namespace kavra::db::server::packages
