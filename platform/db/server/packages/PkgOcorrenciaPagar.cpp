#include "platform/db/server/packages/Packages.h"

namespace kavra::db::server::packages {

// PERMISSAO_USUARIO(occurrence type): 1 when the session user may use the
// type (listed in KAVRA_FIN.OCORRENCIA_PAGAR_USUARIO, or the type lists
// nobody), else 0.
void installPkgOcorrenciaPagar(Connection &connection) {
    connection.registerFunction(
        QStringLiteral("KAVRA_FIN__PKG_OCORRENCIA_PAGAR__PERMISSAO_USUARIO"), 1, [](Connection &c, const QVariantList &args) {
            return PermissaoPorLista(c,
                                     QStringLiteral("SELECT USUARIO FROM KAVRA_FIN.OCORRENCIA_PAGAR_USUARIO "
                                                    " WHERE ID_OCORRENCIA_PAGAR = :CODIGO"),
                                     args.value(0));
        });
}

} // namespace kavra::db::server::packages
