#include "platform/db/server/packages/Packages.h"

namespace kavra::db::server::packages {

// The ERP's standard session settings for Brazil: decimal comma, day-first dates.
void installKavra(Connection &connection) {
    connection.registerFunction(QStringLiteral("KAVRA__SET_NLS_PARAMETERS"), 0, [](Connection &c, const QVariantList &) {
        auto &nls = c.session().nls;
        nls.insert(QStringLiteral("NLS_NUMERIC_CHARACTERS"), QStringLiteral(",."));
        nls.insert(QStringLiteral("NLS_DATE_FORMAT"), QStringLiteral("DD/MM/RR"));
        nls.insert(QStringLiteral("NLS_LANGUAGE"), QStringLiteral("BRAZILIAN PORTUGUESE"));
        nls.insert(QStringLiteral("NLS_TERRITORY"), QStringLiteral("BRAZIL"));
        return QVariant();
    });
}

} // namespace kavra::db::server::packages
