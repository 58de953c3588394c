#include "platform/db/server/packages/Packages.h"

namespace kavra::db::server::packages {

// FORMATANUMEROTITULORECEBER(company, number, instalment, separator, format):
// the number, the separator and the instalment. An empty separator or format
// takes the company's (KAVRA_FIN.PARAMETROS SEPARADOR_SUFIXO_PARCELA and
// FORMATO_SUFIXO_PARCELA); a format of zeros pads the instalment to its width.
void installPkgTituloReceber(Connection &connection) {
    connection.registerFunction(
        QStringLiteral("KAVRA_FIN__PKG_TITULO_RECEBER__FORMATANUMEROTITULORECEBER"), 5,
        [](Connection &c, const QVariantList &args) {
            QString separator = args.value(3).toString();
            QString format = args.value(4).toString();
            if (separator.isEmpty() || format.isEmpty()) {
                Cursor company = c.query(QStringLiteral("SELECT SEPARADOR_SUFIXO_PARCELA, FORMATO_SUFIXO_PARCELA "
                                                        "  FROM KAVRA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA"),
                                         {{QStringLiteral("EMPRESA"), args.value(0)}});
                if (company.next()) {
                    if (separator.isEmpty()) separator = company.toString(0);
                    if (format.isEmpty()) format = company.toString(1);
                }
            }
            if (separator.isEmpty()) separator = QStringLiteral("-");
            const qlonglong instalment = qRound64(args.value(2).toDouble());
            QString parcela = QString::number(instalment);
            if (!format.isEmpty() && format.count(u'0') == format.size())
                parcela = parcela.rightJustified(format.size(), u'0');
            const QString number = args.value(1).toString().trimmed();
            return QVariant(number.isEmpty() ? parcela : number + separator + parcela);
        });
}

} // namespace kavra::db::server::packages
