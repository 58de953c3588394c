#include "platform/db/server/packages/Packages.h"

namespace kavra::db::server::packages {

// PERMISSAO_USUARIO(instruction code): 1 when the session user may apply the
// code (listed in KAVRA_FIN.INSTRUCAO_COBRANCA_USUARIO, or the code lists
// nobody), else 0.
void installPkgInstrucaoCobranca(Connection &connection) {
    connection.registerFunction(
        QStringLiteral("KAVRA_FIN__PKG_INSTRUCAO_COBRANCA__PERMISSAO_USUARIO"), 1, [](Connection &c, const QVariantList &args) {
            return PermissaoPorLista(c,
                                     QStringLiteral("SELECT USERNAME FROM KAVRA_FIN.INSTRUCAO_COBRANCA_USUARIO "
                                                    " WHERE CODIGO_INSTRUCAO_COBRANCA = :CODIGO"),
                                     args.value(0));
        });
}

} // namespace kavra::db::server::packages
