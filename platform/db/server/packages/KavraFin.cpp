#include "platform/core/DateTime.h"
#include "platform/db/server/packages/DataVersion.h"
#include "platform/db/server/packages/Packages.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace kavra::db::server::packages {
namespace {

// Every index's daily values, read once per data version.
struct Cotacoes {
    DataVersion version;
    double moedaNacional = NAN;
    QHash<qlonglong, std::vector<std::pair<double, double>>> valores;   // index: (day, value) by day

    void load(Connection &c) {
        if (!version.changed(c)) return;
        valores.clear();
        const QVariant national = c.scalar(QStringLiteral("SELECT MOEDA_NACIONAL FROM KAVRA.CONFIG_KAVRA"));
        moedaNacional = national.isNull() ? NAN : national.toDouble();
        Cursor rows = c.query(QStringLiteral("SELECT CODIGO_INDICE, DATA, VALOR FROM KAVRA_FIN.COTACAO_INDICE "
                                             "ORDER BY CODIGO_INDICE, DATA"));
        while (rows.next())
            valores[rows.toInt64(0)].emplace_back(std::floor(rows.toDouble(1)), rows.toDouble(2));
    }

    double valor(Connection &c, const QVariant &indice, const QVariant &data) {
        load(c);
        if (indice.isNull()) return 1;
        const double code = indice.toDouble();
        if (code == moedaNacional) return 1;
        const auto it = valores.constFind(qlonglong(code));
        if (it == valores.constEnd()) return 0;
        const double day = std::floor(data.isNull() ? DateTime::today().days() : data.toDouble());
        const auto &v = *it;
        auto after = std::upper_bound(v.begin(), v.end(), day, [](double d, const auto &p) { return d < p.first; });
        return after == v.begin() ? 0 : std::prev(after)->second;
    }
};

} // namespace

// Functions of schema KAVRA_FIN outside any package.
void installKavraFin(Connection &connection) {
    auto cotacoes = std::make_shared<Cotacoes>();
    // PARCELA(title): the title's instalment number as three digits ("001" without one).
    connection.registerFunction(QStringLiteral("KAVRA_FIN__PARCELA"), 1, [](Connection &c, const QVariantList &args) {
        const QVariant p = c.scalar(QStringLiteral("SELECT PARCELA FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE"),
                                    {{QStringLiteral("CHAVE"), args.value(0)}});
        return QVariant(QString::number(p.isNull() ? 1 : p.toInt()).rightJustified(3, u'0'));
    });
    // VALOR_INDICE(index, date): the index's value in the national currency on the date (the last quotation
    // on or before it); 1 for the national currency or no index, 0 when the index has no quotation yet.
    connection.registerFunction(QStringLiteral("KAVRA_FIN__VALOR_INDICE"), 2,
                                [cotacoes](Connection &c, const QVariantList &args) {
                                    return QVariant(cotacoes->valor(c, args.value(0), args.value(1)));
                                });
    // VALOR_TITULO_LUCRO_PERDA(title, date): the title's value in the national currency on the date plus its
    // recorded exchange gain or loss.
    connection.registerFunction(
        QStringLiteral("KAVRA_FIN__VALOR_TITULO_LUCRO_PERDA"), 2, [cotacoes](Connection &c, const QVariantList &args) {
            Cursor t = c.query(QStringLiteral("SELECT VALOR, CODIGO_INDICE, VALOR_LUCRO_PERDA FROM KAVRA_FIN.TITULO_RECEBER "
                                              "WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE"),
                               {{QStringLiteral("CHAVE"), args.value(0)}});
            if (!t.next()) return QVariant();
            return QVariant(t.toDouble(0) * cotacoes->valor(c, t.value(1), args.value(1)) + t.toDouble(2));
        });
    // F_TITULOS_PAGOS_CHEQUE(movement): "species number, species number" of the payables the movement paid.
    connection.registerFunction(QStringLiteral("KAVRA_FIN__F_TITULOS_PAGOS_CHEQUE"), 1, [](Connection &c, const QVariantList &args) {
        Cursor t = c.query(QStringLiteral("SELECT E.CODIGO_ESPECIE, T.NUMERO_TITULO FROM KAVRA_FIN.PAGAMENTO_TITULO P, "
                                          "KAVRA_FIN.TITULO_PAGAR T, KAVRA_FIN.ESPECIE_TITULO E "
                                          "WHERE P.SEQUENCIAL_MOVIMENTO_BANCARIO = :CHAVE AND T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR "
                                          "AND E.SEQUENCIAL_ESPECIE_TITULO (+) = T.SEQUENCIAL_ESPECIE_TITULO "
                                          "ORDER BY P.SEQUENCIAL_PAGAMENTO_TITULO"),
                           {{QStringLiteral("CHAVE"), args.value(0)}});
        QStringList titulos;
        while (t.next()) titulos << (t.value(0).toString().trimmed() + u' ' + t.value(1).toString().trimmed()).trimmed();
        return titulos.isEmpty() ? QVariant() : QVariant(titulos.join(QStringLiteral(", ")));
    });
}

} // namespace kavra::db::server::packages

namespace kavra::db::server::packages {

// The payables' functions of schema KAVRA_FIN outside any package.
void installKavraFinPagar(Connection &connection) {
    // DESCRICAO_TITULO(payable): who the payable is for: its supplier, else its client, else its species.
    connection.registerFunction(QStringLiteral("KAVRA_FIN__DESCRICAO_TITULO"), 1, [](Connection &c, const QVariantList &args) {
        return c.scalar(QStringLiteral("SELECT COALESCE(F.RAZAO_SOCIAL, C.RAZAO_SOCIAL, E.DESCRICAO) FROM KAVRA_FIN.TITULO_PAGAR T "
                                       "  LEFT JOIN KAVRA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR "
                                       "  LEFT JOIN KAVRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE "
                                       "  LEFT JOIN KAVRA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO "
                                       " WHERE T.SEQUENCIAL_TITULO_PAGAR = :T"),
                        {{QStringLiteral("T"), args.value(0)}});
    });
    // PROCURA_CONTA_EMPENHO(budget, company, cost object): the accounting account a budget posts to; the
    // chart here numbers accounts by their budget codes.
    connection.registerFunction(QStringLiteral("KAVRA_FIN__PROCURA_CONTA_EMPENHO"), 3, [](Connection &, const QVariantList &args) {
        return args.value(0);
    });
}

} // namespace kavra::db::server::packages
