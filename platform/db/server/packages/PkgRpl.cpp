#include "platform/db/server/packages/Packages.h"

namespace kavra::db::server::packages {

// KAVRA.PKG_RPL: the replication mode of the ERP's server, which lets rows be
// written at the master database while replication would otherwise copy them
// back. The embedded server replicates nothing, so every switch, local or
// through @MASTER, is one function that does nothing.
void installPkgRpl(Connection &connection) {
    const Connection::Function nada = [](Connection &, const QVariantList &) { return QVariant(); };
    for (const char *nome : {"ENABLE_REPLICATION_MODE", "DISABLE_REPLICATION_MODE"})
        for (const char *onde : {"", "_AT_MASTER"})
            connection.registerFunction(u"KAVRA__PKG_RPL__"_qs + QLatin1String(nome) + QLatin1String(onde), 0, nada);
}

} // namespace kavra::db::server::packages
