#include "platform/db/server/packages/DataVersion.h"
#include "platform/db/server/packages/Packages.h"

#include <QSet>

#include <memory>

namespace kavra::db::server::packages {

// The ERP's standard session settings for Brazil: decimal comma, day-first dates.
void installKavra(Connection &connection) {
    // SO_NUMERO(text): its digits only; RETIRA_ESPACOS(text): without blanks.
    connection.registerFunction(QStringLiteral("KAVRA__SO_NUMERO"), 1, [](Connection &, const QVariantList &args) {
        QString digitos;
        for (QChar ch : args.value(0).toString())
            if (ch.isDigit()) digitos += ch;
        return digitos.isEmpty() ? QVariant() : QVariant(digitos);
    });
    connection.registerFunction(QStringLiteral("KAVRA__RETIRA_ESPACOS"), 1, [](Connection &, const QVariantList &args) {
        const QString texto = args.value(0).toString().remove(u' ');
        return texto.isEmpty() ? QVariant() : QVariant(texto);
    });
    connection.registerFunction(QStringLiteral("KAVRA__SET_NLS_PARAMETERS"), 0, [](Connection &c, const QVariantList &) {
        auto &nls = c.session().nls;
        nls.insert(QStringLiteral("NLS_NUMERIC_CHARACTERS"), QStringLiteral(",."));
        nls.insert(QStringLiteral("NLS_DATE_FORMAT"), QStringLiteral("DD/MM/RR"));
        nls.insert(QStringLiteral("NLS_LANGUAGE"), QStringLiteral("BRAZILIAN PORTUGUESE"));
        nls.insert(QStringLiteral("NLS_TERRITORY"), QStringLiteral("BRAZIL"));
        return QVariant();
    });
    // PERMISSAO_EMPRESA(company): 1 when the session user may work on the company (listed for the user in
    // KAVRA.USUARIO_EMPRESA, or the user has no list at all), else 0.
    // The user's list is read once per data version and user: list statements call this once per row.
    struct Permissoes {
        DataVersion version;
        QString user;
        QSet<qlonglong> companies;
    };
    auto cache = std::make_shared<Permissoes>();
    connection.registerFunction(QStringLiteral("KAVRA__PERMISSAO_EMPRESA"), 1, [cache](Connection &c, const QVariantList &args) {
        if (cache->version.changed(c) || cache->user != c.session().userName) {
            cache->user = c.session().userName;
            cache->companies.clear();
            Cursor rows = c.query(QStringLiteral("SELECT CODIGO_EMPRESA FROM KAVRA.USUARIO_EMPRESA WHERE USUARIO = :USUARIO"),
                                  {{QStringLiteral("USUARIO"), cache->user}});
            while (rows.next()) cache->companies.insert(rows.toInt64(0));
        }
        return QVariant(cache->companies.isEmpty() || cache->companies.contains(qlonglong(args.value(0).toDouble())) ? 1 : 0);
    });
}

} // namespace kavra::db::server::packages
