#include "platform/db/server/packages/Packages.h"

namespace kavra::db::server::packages {

// PERMISSAO_USUARIO(settlement type): 1 when the session user may settle with
// the type (listed in KAVRA_FIN.TIPO_BAIXA_USUARIO, or the type lists nobody),
// else 0.
void installPkgTipoBaixa(Connection &connection) {
    connection.registerFunction(
        QStringLiteral("KAVRA_FIN__PKG_TIPO_BAIXA__PERMISSAO_USUARIO"), 1, [](Connection &c, const QVariantList &args) {
            return PermissaoPorLista(c, QStringLiteral("SELECT USERNAME FROM KAVRA_FIN.TIPO_BAIXA_USUARIO WHERE CODIGO_TIPO_BAIXA = :CODIGO"),
                                     args.value(0));
        });
    // PERMISSAO_CONTA_CORRENTE(settlement type, account): 1 when the type may post on the account: its own
    // account, any account when it names none or lets the user change it.
    connection.registerFunction(
        QStringLiteral("KAVRA_FIN__PKG_TIPO_BAIXA__PERMISSAO_CONTA_CORRENTE"), 2, [](Connection &c, const QVariantList &args) {
            Cursor tipo = c.query(QStringLiteral("SELECT SEQUENCIAL_CONTA_CORRENTE, NVL(PERMITE_ALTERAR_CONTA, 0) "
                                                 "  FROM KAVRA_FIN.TIPO_BAIXA WHERE CODIGO_TIPO_BAIXA = :TIPO"),
                                  {{QStringLiteral("TIPO"), args.value(0)}});
            if (!tipo.next()) return QVariant(0);
            const bool livre = tipo.isNull(0) || tipo.toDouble(1) != 0;
            return QVariant(livre || tipo.toDouble(0) == args.value(1).toDouble() ? 1 : 0);
        });
}

} // namespace kavra::db::server::packages
