#include "platform/db/server/packages/Packages.h"

#include <QHash>

namespace kavra::db::server::packages {

// FORMATA_CODIGO_CEDENTE(bank, code and digit): the assignor code as the bank's remittance writes it: digits
// only, zero-filled to the bank's width (Bradesco and Itaú 7, Caixa 6, Santander 8, others as given).
void installPkgRemessa(Connection &connection) {
    connection.registerFunction(
        QStringLiteral("KAVRA_FIN__PKG_REMESSA__FORMATA_CODIGO_CEDENTE"), 2, [](Connection &, const QVariantList &args) {
            QString digitos;
            for (QChar ch : args.value(1).toString())
                if (ch.isDigit()) digitos += ch;
            if (digitos.isEmpty()) return QVariant();
            static const QHash<int, int> largura{{237, 7}, {341, 7}, {104, 6}, {33, 8}};
            const int n = largura.value(args.value(0).toInt(), 0);
            return QVariant(n > digitos.size() ? digitos.rightJustified(n, u'0') : digitos);
        });
}

} // namespace kavra::db::server::packages
