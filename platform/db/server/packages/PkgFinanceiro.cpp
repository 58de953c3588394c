#include "platform/core/DateTime.h"
#include "platform/db/server/packages/Packages.h"

#include <QDate>

#include <cmath>

namespace kavra::db::server::packages {

void installPkgFinanceiro(Connection &connection) {
    // VENCIMENTO_PRORROGADO(company, due date): the due date moved to the next business day when it falls
    // on a Saturday, a Sunday or a bank holiday of KAVRA_FIN.FERIADO; null for a null date.
    connection.registerFunction(
        QStringLiteral("KAVRA_FIN__PKG_FINANCEIRO__VENCIMENTO_PRORROGADO"), 2, [](Connection &c, const QVariantList &args) {
            if (args.value(1).isNull()) return QVariant();
            double day = std::floor(args.value(1).toDouble());
            for (;;) {
                const int weekDay = DateTime(day).date().dayOfWeek();
                const bool holiday = weekDay < 6
                                     && c.scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.FERIADO WHERE TRUNC(DATA) = :DIA"),
                                                 {{QStringLiteral("DIA"), QVariant::fromValue(DateTime(day))}}).toInt() > 0;
                if (weekDay < 6 && !holiday) break;
                day += 1;
            }
            return QVariant::fromValue(DateTime(day));
        });
}

} // namespace kavra::db::server::packages
