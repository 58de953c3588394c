#include "platform/db/server/packages/Packages.h"

namespace kavra::db::server::packages {

// EXCLUIR(cheque): deletes the cheque settlement of a post-dated cheque: its
// links to the titles' settlement rows, the rows no other cheque still links,
// and the cheque. The titles it settled are the caller's to reopen.
void installPkgChequePre(Connection &connection) {
    connection.registerFunction(QStringLiteral("KAVRA_FIN__PKG_CHEQUE_PRE__EXCLUIR"), 1, [](Connection &c, const QVariantList &args) {
        const Params cheque{{QStringLiteral("CHEQUE"), args.value(0)}};
        c.execute(QStringLiteral("DELETE FROM KAVRA_FIN.LINK_RECEBIMENTO_CHEQUE WHERE SEQUENCIAL_CHEQUE_PRE = :CHEQUE"), cheque);
        c.execute(QStringLiteral("DELETE FROM KAVRA_FIN.RECEBIMENTO_TITULO_CHEQUE R\n"
                                 " WHERE NOT EXISTS (SELECT 1 FROM KAVRA_FIN.LINK_RECEBIMENTO_CHEQUE L\n"
                                 "                    WHERE L.ID_RECEBIMENTO_TITULO_CHEQUE = R.ID_RECEBIMENTO_TITULO_CHEQUE)"));
        c.execute(QStringLiteral("DELETE FROM KAVRA_FIN.CHEQUE_PRE WHERE SEQUENCIAL_CHEQUE_PRE = :CHEQUE"), cheque);
        return QVariant();
    });
}

} // namespace kavra::db::server::packages
