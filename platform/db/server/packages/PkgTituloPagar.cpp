#include "platform/db/server/packages/Packages.h"
#include "platform/core/DateTime.h"

namespace kavra::db::server::packages {

// LIBERACAOVENCIMENTOPAGAR(company, supplier, title number, user, due date):
// 1 when the title's short due date was released for that user (a row of
// KAVRA_FIN.LIBERACAO_VENCIMENTO_PAGAR for the same day), else 0.
void installPkgTituloPagar(Connection &connection) {
    connection.registerFunction(
        QStringLiteral("KAVRA_FIN__PKG_TITULO_PAGAR__LIBERACAOVENCIMENTOPAGAR"), 5,
        [](Connection &c, const QVariantList &args) {
            const QVariant released = c.scalar(
                QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.LIBERACAO_VENCIMENTO_PAGAR "
                               " WHERE CODIGO_EMPRESA = :EMPRESA AND CODIGO_FORNECEDOR = :FORNECEDOR "
                               "   AND NUMERO_TITULO = :TITULO AND UPPER(TRIM(USUARIO_LIBERADO)) = :USUARIO "
                               "   AND TRUNC(DATA_VENCIMENTO) = TRUNC(:VENCIMENTO)"),
                {{QStringLiteral("EMPRESA"), args.value(0)},
                 {QStringLiteral("FORNECEDOR"), args.value(1)},
                 {QStringLiteral("TITULO"), args.value(2)},
                 {QStringLiteral("USUARIO"), args.value(3).toString().trimmed().toUpper()},
                 {QStringLiteral("VENCIMENTO"), args.value(4)}});
            return QVariant(released.toLongLong() > 0 ? 1 : 0);
        });
}

} // namespace kavra::db::server::packages
