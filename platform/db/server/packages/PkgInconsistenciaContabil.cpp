#include "platform/db/server/packages/Packages.h"

namespace kavra::db::server::packages {

// Accounting postings run on the ERP's own server; the embedded one has none
// pending, so recording adds nothing and clearing has nothing of its own to
// clear (callers empty KAVRA_FIS.INCONSISTENCIA_CONTABILIZACAO themselves).
void installPkgInconsistenciaContabil(Connection &connection) {
    const QString pkg = QStringLiteral("KAVRA_FIS__PKG_INCONSISTENCIA_CONTABIL__");
    const auto none = [](Connection &, const QVariantList &) { return QVariant(); };
    connection.registerFunction(pkg + u"GRAVA_INCONSISTENCIA"_qs, 0, none);
    connection.registerFunction(pkg + u"ZERA_INCONSISTENCIA"_qs, 0, none);
}

} // namespace kavra::db::server::packages
