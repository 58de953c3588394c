#include "platform/db/server/packages/Packages.h"

namespace kavra::db::server::packages {

// POSSUI_FILHOS(account key): 1 when another account hangs under it (only leaf accounts take postings).
void installPkgContaContabil(Connection &connection) {
    connection.registerFunction(QStringLiteral("KAVRA_FIS__PKG_CONTA_CONTABIL__POSSUI_FILHOS"), 1,
                                [](Connection &c, const QVariantList &args) {
                                    const QVariant n = c.scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIS.CONTA_CONTABIL WHERE CONTA_PAI = :C"),
                                                                {{QStringLiteral("C"), args.value(0)}});
                                    return QVariant(n.toLongLong() > 0 ? 1 : 0);
                                });
}

} // namespace kavra::db::server::packages
