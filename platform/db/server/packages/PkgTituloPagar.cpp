#include "platform/db/server/packages/Packages.h"
#include "platform/core/DateTime.h"

#include <cmath>

namespace kavra::db::server::packages {
namespace {

// The stored payable as the value functions need it; false when there is none.
struct Pagavel {
    double valor = 0, pago = 0, despesas = 0, abatimento = 0, multa = 0, mora = 0, juros = 0;
    double vencimento = NAN;
    bool liquidado = false;
};

bool lePagavel(Connection &c, const QVariant &chave, Pagavel &p) {
    Cursor r = c.query(QStringLiteral("SELECT NVL(VALOR, 0), NVL(VALOR_PAGO, 0), NVL(DESPESAS, 0), NVL(ABATIMENTO, 0), NVL(MULTA, 0), "
                                      "NVL(MORA_DIARIA, 0), NVL(VALOR_JUROS, 0), DATA_VENCIMENTO, DATA_BAIXA "
                                      "  FROM KAVRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE"),
                       {{QStringLiteral("CHAVE"), chave}});
    if (!r.next()) return false;
    p = {r.toDouble(0), r.toDouble(1), r.toDouble(2), r.toDouble(3), r.toDouble(4), r.toDouble(5), r.toDouble(6),
         r.isNull(7) ? NAN : std::floor(r.toDouble(7)), !r.isNull(8)};
    return true;
}

double dia(const QVariant &data) { return std::floor(data.isNull() ? DateTime::today().days() : data.toDouble()); }

} // namespace

// LIBERACAOVENCIMENTOPAGAR(company, supplier, title number, user, due date):
// 1 when the title's short due date was released for that user (a row of
// KAVRA_FIN.LIBERACAO_VENCIMENTO_PAGAR for the same day), else 0.
void installPkgTituloPagar(Connection &connection) {
    connection.registerFunction(
        QStringLiteral("KAVRA_FIN__PKG_TITULO_PAGAR__LIBERACAOVENCIMENTOPAGAR"), 5,
        [](Connection &c, const QVariantList &args) {
            const QVariant released = c.scalar(
                QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.LIBERACAO_VENCIMENTO_PAGAR "
                               " WHERE CODIGO_EMPRESA = :EMPRESA AND CODIGO_FORNECEDOR = :FORNECEDOR "
                               "   AND NUMERO_TITULO = :TITULO AND UPPER(TRIM(USUARIO_LIBERADO)) = :USUARIO "
                               "   AND TRUNC(DATA_VENCIMENTO) = TRUNC(:VENCIMENTO)"),
                {{QStringLiteral("EMPRESA"), args.value(0)},
                 {QStringLiteral("FORNECEDOR"), args.value(1)},
                 {QStringLiteral("TITULO"), args.value(2)},
                 {QStringLiteral("USUARIO"), args.value(3).toString().trimmed().toUpper()},
                 {QStringLiteral("VENCIMENTO"), args.value(4)}});
            return QVariant(released.toLongLong() > 0 ? 1 : 0);
        });
    // VALOR_ABERTO(title, day): what is still to pay of the value; 0 once settled.
    connection.registerFunction(QStringLiteral("KAVRA_FIN__PKG_TITULO_PAGAR__VALOR_ABERTO"), 2,
                                [](Connection &c, const QVariantList &args) {
                                    Pagavel p;
                                    if (!lePagavel(c, args.value(0), p)) return QVariant();
                                    return QVariant(p.liquidado ? 0.0 : p.valor - p.pago);
                                });
    // VALOR_ATUALIZADO(title, day): the open value with expenses, less the abatement, plus the fine, the
    // fixed interest and the daily interest of the days late on that day; 0 once settled.
    connection.registerFunction(
        QStringLiteral("KAVRA_FIN__PKG_TITULO_PAGAR__VALOR_ATUALIZADO"), 2, [](Connection &c, const QVariantList &args) {
            Pagavel p;
            if (!lePagavel(c, args.value(0), p)) return QVariant();
            if (p.liquidado) return QVariant(0.0);
            double v = p.valor - p.pago + p.despesas - p.abatimento + p.juros;
            const double atraso = std::isnan(p.vencimento) ? 0 : dia(args.value(1)) - p.vencimento;
            if (atraso > 0) v += p.multa + atraso * p.mora;
            return QVariant(std::round(v * 100) / 100);
        });
}

} // namespace kavra::db::server::packages
