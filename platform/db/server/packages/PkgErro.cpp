#include "platform/db/server/packages/Packages.h"

#include <QRegularExpression>

namespace kavra::db::server::packages {

// The user's text for an error message: the common engine errors in
// Portuguese, anything else as it came.
QString mensagemErro(const QString &message) {
    static const QRegularExpression code(QStringLiteral(R"(ORA-(\d{5}))"));
    const auto m = code.match(message);
    if (!m.hasMatch()) return message;
    static const QRegularExpression column(QStringLiteral(R"(NOT NULL constraint failed: ([A-Za-z0-9_.]+))"));
    switch (m.captured(1).toInt()) {
    case 1: return QStringLiteral("Registro duplicado: já existe um registro com esta chave.");
    case 1400: {
        const auto c = column.match(message);
        return c.hasMatch() ? u"Campo obrigatório não informado: "_qs + c.captured(1).section(u'.', -1) + u'.'
                            : QStringLiteral("Campo obrigatório não informado.");
    }
    case 2291: return QStringLiteral("Registro relacionado não encontrado: verifique os códigos informados.");
    case 2292: return QStringLiteral("O registro não pode ser excluído: existem registros que dependem dele.");
    case 54: return QStringLiteral("O registro está em uso por outro usuário. Tente novamente em instantes.");
    case 942: return QStringLiteral("Tabela ou visão inexistente.");
    case 904: return QStringLiteral("Coluna ou função inexistente.");
    case 2289: return QStringLiteral("Sequência inexistente.");
    case 1008: return QStringLiteral("Nem todos os parâmetros da instrução foram informados.");
    default: return message;
    }
}

void installPkgErro(Connection &connection) {
    connection.registerFunction(QStringLiteral("KAVRA__PKG_ERRO__MENSAGEM_ERRO"), 1,
                                [](Connection &, const QVariantList &args) {
                                    return QVariant(mensagemErro(args.value(0).toString()));
                                });
}

} // namespace kavra::db::server::packages
