#include "platform/db/server/packages/Packages.h"

namespace kavra::db::server::packages {

// Functions of schema KAVRA_MAT outside any package.
void installKavraMat(Connection &connection) {
    // SITUACAO_FORNECEDOR(supplier): 'B' for a blocked supplier, else its own state (null when none).
    connection.registerFunction(QStringLiteral("KAVRA_MAT__SITUACAO_FORNECEDOR"), 1, [](Connection &c, const QVariantList &args) {
        Cursor r = c.query(QStringLiteral("SELECT NVL(BLOQUEADO, 0), SITUACAO FROM KAVRA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :F"),
                           {{QStringLiteral("F"), args.value(0)}});
        if (!r.next()) return QVariant();
        return r.toDouble(0) != 0 ? QVariant(QStringLiteral("B")) : r.value(1);
    });
}

} // namespace kavra::db::server::packages
