/*
 * Exposes state held in the connection's session to SQL: the company can be read and set, the
 * rights flags only read. No table is involved.
 */
#include "platform/db/server/packages/Packages.h"

namespace kavra::db::server::packages {

// Session company and the user's rights flags (1 = the right is withheld).
void installPkgKavra(Connection &connection) {
    const QString pkg = QStringLiteral("KAVRA__PKG_KAVRA__");
    connection.registerFunction(pkg + u"GET_EMPRESA"_qs, 0,
                                [](Connection &c, const QVariantList &) { return QVariant(c.session().company); });
    connection.registerFunction(pkg + u"SET_EMPRESA"_qs, 1, [](Connection &c, const QVariantList &args) {
        bool ok = false;
        const double company = args.value(0).toDouble(&ok);
        // Raised before the assignment, so a value that is not a number leaves the earlier company
        // in place.
        if (!ok) throw Exception(QStringLiteral("ORA-06502: PL/SQL: numeric or value error"));
        c.session().company = company;
        return QVariant();
    });
    // The member pointer is captured by value because the function runs after this installer has
    // returned; each call reads the flag afresh.
    auto flag = [&](const char *name, bool Session::*member) {
        connection.registerFunction(pkg + QLatin1String(name), 0, [member](Connection &c, const QVariantList &) {
            return QVariant(c.session().*member ? 1 : 0);
        });
    };
    flag("GET_NO_INSERT", &Session::noInsert);
    flag("GET_NO_UPDATE", &Session::noUpdate);
    flag("GET_NO_DELETE", &Session::noDelete);
}

} // namespace kavra::db::server::packages
