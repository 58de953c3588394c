/*
 * Splits a payable's value into cost lines by percentage. The invoice function deletes the title's
 * lines, opens the invoice's distribution as a cursor and hands it to the shared routine, which
 * computes the shares and inserts them. The title must already hold its final value, since the
 * shares are taken from the stored one.
 */
#include "platform/db/server/packages/Packages.h"

#include <cmath>

namespace kavra::db::server::packages {

void RateiaCustoTituloPagar(Connection &c, double titulo, Cursor &itens, const QString &origem) {
    const double valor = c.scalar(QStringLiteral("SELECT NVL(VALOR, 0) FROM KAVRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T"),
                                  {{QStringLiteral("T"), titulo}})
                             .toDouble();
    struct Linha {
        QVariant empenho, objeto;
        double valor;
    };
    // Lines are held back until the cursor is exhausted, because the last one can be corrected
    // only once the total is known.
    QList<Linha> linhas;
    double total = 0;
    while (itens.next()) {
        // The percentage is a number such as 33.33, so multiplying gives cents: 100.00 at 33.33 is
        // 3333 cents, or 33.33. Three such lines total 99.99, and the last becomes 33.34.
        const double v = std::round(valor * itens.toDouble(2)) / 100;
        linhas.append({itens.value(0), itens.value(1), v});
        total += v;
    }
    // The last line takes what rounding left, so the lines add up to the value.
    if (!linhas.isEmpty()) linhas.last().valor = std::round((linhas.last().valor + valor - total) * 100) / 100;
    for (const Linha &l : linhas) {
        const QVariant id = c.scalar(QStringLiteral("SELECT KAVRA_FIN.SQ_CUSTO_TITULO_PAGAR.NEXTVAL FROM DUAL"));
        c.execute(QStringLiteral("INSERT INTO KAVRA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, "
                                 "CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR, ORIGEM) VALUES (:ID, :T, :E, :O, :V, :ORIGEM)"),
                  {{QStringLiteral("ID"), id}, {QStringLiteral("T"), titulo}, {QStringLiteral("E"), l.empenho},
                   {QStringLiteral("O"), l.objeto}, {QStringLiteral("V"), l.valor}, {QStringLiteral("ORIGEM"), origem}});
    }
}

// GERA_CUSTO_TITULO_PAGAR(invoice, title, due date): the title's cost lines rebuilt from the invoice's
// distribution, each share of the title's stored value.
void installPkgNotaEntradaCusto(Connection &connection) {
    connection.registerFunction(
        QStringLiteral("KAVRA_MAT__PKG_NOTA_ENTRADA_CUSTO__GERA_CUSTO_TITULO_PAGAR"), 3, [](Connection &c, const QVariantList &args) {
            const double titulo = args.value(1).toDouble();
            // Clears the title's lines whatever their ORIGEM, so a rebuild does not add to an
            // earlier one.
            c.execute(QStringLiteral("DELETE FROM KAVRA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T"),
                      {{QStringLiteral("T"), titulo}});
            // The order decides which line comes last and so takes the rounding difference.
            Cursor itens = c.query(QStringLiteral("SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, PERCENTUAL FROM KAVRA_MAT.CUSTO_NOTA_ENTRADA "
                                                  " WHERE SEQUENCIAL_NOTA_ENTRADA = :N ORDER BY CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO"),
                                   {{QStringLiteral("N"), args.value(0)}});
            RateiaCustoTituloPagar(c, titulo, itens, QStringLiteral("N"));
            return QVariant();
        });
}

} // namespace kavra::db::server::packages
