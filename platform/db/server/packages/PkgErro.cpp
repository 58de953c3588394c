#include "platform/db/server/packages/Packages.h"

#include "platform/db/DatabaseError.h"

#include <sqlite3.h>

#include <QRegularExpression>

namespace kavra::db::server::packages {

// The user's text for an error message: an Oracle-coded message in
// Portuguese, anything else (the system's own texts) as it came.
QString mensagemErro(const QString &message) {
    static const QRegularExpression coded(QStringLiteral(R"((ORA-\d{5}):\s*(.*)$)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    const auto m = coded.match(message);
    if (!m.hasMatch()) return message;
    return DatabaseError::userText(m.captured(1), m.captured(2).section(u"\nSQL: "_qs, 0, 0), SQLITE_ERROR);
}

void installPkgErro(Connection &connection) {
    connection.registerFunction(QStringLiteral("KAVRA__PKG_ERRO__MENSAGEM_ERRO"), 1,
                                [](Connection &, const QVariantList &args) {
                                    return QVariant(mensagemErro(args.value(0).toString()));
                                });
}

} // namespace kavra::db::server::packages
