#include "platform/core/DateTime.h"
#include "platform/core/DigitString.h"
#include "platform/core/Exception.h"
#include "platform/core/Rounding.h"
#include "platform/db/server/packages/DataVersion.h"
#include "platform/db/server/packages/Packages.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace kavra::db::server::packages {
namespace {

// What the value functions need of one title, with its receipts (TIPO R)
// and cancellations (TIPO C) by day.
struct Titulo {
    double valor = 0, abatimento = 0, multa = 0, moraDiaria = 0, desconto = 0;
    double dataDesconto = NAN, vencimento = NAN, dataBaixa = NAN;
    std::vector<std::pair<double, double>> recebido, cancelado;
};

double somaAte(const std::vector<std::pair<double, double>> &rows, double day) {
    double sum = 0;
    for (const auto &[d, v] : rows)
        if (std::isnan(day) || d <= day) sum += v;
    return sum;
}

// Columns come back as DateTime, arguments may be plain day counts.
double dia(const QVariant &v) {
    if (v.isNull()) return NAN;
    if (v.userType() == qMetaTypeId<DateTime>()) return std::floor(v.value<DateTime>().days());
    return std::floor(v.toDouble());
}

// The titles the list asked about lately, with their receipts: the list
// calls these functions several times per row, so a title is read once and
// kept while nothing changes. At most about kKeep are kept, so a list walked
// to its end, sorted or exported holds no memory per title. A walk in key
// order (a whole list read in the table's order) reads the next keys at once
// instead of a lookup each: a few at first, twice as many on each further
// step up to kKeep, so a list in another order whose titles come a few
// neighbours at a time (a sales order's) reads only a few more than it shows.
struct Titulos {
    static constexpr qlonglong kKeep = 4096;
    static constexpr qlonglong kFirstStep = 16;
    DataVersion version;
    QHash<qlonglong, std::optional<Titulo>> rows;   // nullopt: no such title
    qlonglong lastMiss = -1;
    qlonglong step = kFirstStep;

    const Titulo *find(Connection &c, const QVariant &key) {
        if (version.changed(c)) {
            rows.clear();
            lastMiss = -1;
        }
        const qlonglong id = qlonglong(key.toDouble());
        auto it = rows.constFind(id);
        if (it == rows.constEnd()) {
            const bool walking = lastMiss >= 0 && id > lastMiss && id - lastMiss < kKeep;
            lastMiss = id;
            if (rows.size() >= kKeep) rows.clear();
            const qlonglong last = walking ? id + step - 1 : id;
            step = walking ? std::min(step * 2, kKeep) : kFirstStep;
            load(c, id, last);
            it = rows.constFind(id);
            if (it == rows.constEnd()) it = rows.insert(id, std::nullopt);
        }
        return it->has_value() ? &**it : nullptr;
    }

    // The titles with keys from `first` to `last`, with their receipts.
    void load(Connection &c, qlonglong first, qlonglong last) {
        const Params range{{QStringLiteral("DE"), first}, {QStringLiteral("ATE"), last}};
        Cursor t = c.query(QStringLiteral(
            "SELECT SEQUENCIAL_TITULO_RECEBER, VALOR, ABATIMENTO, MULTA, MORA_DIARIA, DESCONTO, DATA_DESCONTO, DATA_VENCIMENTO, "
            "DATA_BAIXA FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER BETWEEN :DE AND :ATE"), range);
        while (t.next()) {
            Titulo r;
            r.valor = t.toDouble(1);
            r.abatimento = t.toDouble(2);
            r.multa = t.toDouble(3);
            r.moraDiaria = t.toDouble(4);
            r.desconto = t.toDouble(5);
            r.dataDesconto = dia(t.value(6));
            r.vencimento = dia(t.value(7));
            r.dataBaixa = dia(t.value(8));
            rows.insert(t.toInt64(0), std::move(r));
        }
        // Receipts (TIPO C a cancellation) and titles settled on their own (cash, payroll,
        // cancellation), where a cancellation type writes the title off.
        Cursor m = c.query(QStringLiteral(
            "SELECT SEQUENCIAL_TITULO_RECEBER, DATA_RECEBIMENTO, CASE WHEN TIPO = 'C' THEN 1 ELSE 0 END, VALOR "
            "FROM KAVRA_FIN.RECEBIMENTO_TITULO WHERE SEQUENCIAL_TITULO_RECEBER BETWEEN :DE AND :ATE "
            "UNION ALL SELECT F.SEQUENCIAL_TITULO_RECEBER, F.DATA, CASE WHEN B.TIPO LIKE 'N%' THEN 1 ELSE 0 END, F.VALOR_BRUTO "
            "FROM KAVRA_FIN.RECEBIMENTO_FATURA F, KAVRA_FIN.TIPO_BAIXA B "
            "WHERE B.CODIGO_TIPO_BAIXA (+) = F.CODIGO_TIPO_BAIXA AND F.SEQUENCIAL_TITULO_RECEBER BETWEEN :DE AND :ATE"), range);
        while (m.next()) {
            const auto it = rows.find(m.toInt64(0));
            if (it == rows.end() || !it->has_value()) continue;
            Titulo &r = **it;
            (m.toInt64(2) ? r.cancelado : r.recebido).emplace_back(dia(m.value(1)), m.toDouble(3));
        }
    }
};

double aberto(const Titulo &t) {
    if (!std::isnan(t.dataBaixa)) return 0;
    return std::max(0.0, t.valor - t.abatimento - somaAte(t.recebido, NAN) - somaAte(t.cancelado, NAN));
}

bool atrasado(const Titulo &t, double day) { return !std::isnan(t.vencimento) && day > t.vencimento; }
double multa(const Titulo &t, double day) {
    return atrasado(t, day) ? roundHalfAwayFromZero(aberto(t) * t.multa) / 100 : 0;
}
double mora(const Titulo &t, double day) {
    return atrasado(t, day) ? roundHalfAwayFromZero(t.moraDiaria * (day - t.vencimento), 2) : 0;
}

// The open amount on a day with the late charges (MULTA a percentage once,
// MORA_DIARIA an amount per day late), rounded to cents as the engine's ROUND
// does (1000.855 is 1000.86 though its double lies just below), or less the
// discount until its date.
double atualizado(const Titulo &t, double day) {
    const double open = aberto(t);
    if (open <= 0) return 0;
    if (!std::isnan(t.vencimento) && day > t.vencimento)
        return roundHalfAwayFromZero(open + open * t.multa / 100 + t.moraDiaria * (day - t.vencimento), 2);
    if (!std::isnan(t.dataDesconto) && day <= t.dataDesconto) return std::max(0.0, open - t.desconto);
    return open;
}

} // namespace

// FORMATANUMEROTITULORECEBER(company, number, instalment, separator, format):
// the number, the separator and the instalment. An empty separator or format
// takes the company's (KAVRA_FIN.PARAMETROS SEPARADOR_SUFIXO_PARCELA and
// FORMATO_SUFIXO_PARCELA); a format of zeros pads the instalment to its width.
void installPkgTituloReceber(Connection &connection) {
    const QString pkg = QStringLiteral("KAVRA_FIN__PKG_TITULO_RECEBER__");
    auto titulos = std::make_shared<Titulos>();
    auto value = [titulos](auto rule) {
        return [titulos, rule](Connection &c, const QVariantList &args) {
            const Titulo *t = titulos->find(c, args.value(0));
            return t ? QVariant(rule(*t, args)) : QVariant();
        };
    };
    // VALOR_LIQUIDADO(title, date, index): what was received of the title up to the date, in the title's own
    // index (the one the caller passes).
    connection.registerFunction(pkg + u"VALOR_LIQUIDADO"_qs, 3, value([](const Titulo &t, const QVariantList &a) {
                                    return somaAte(t.recebido, dia(a.value(1)));
                                }));
    // VALOR_CANCELADO(title): the amount of the title that was cancelled.
    connection.registerFunction(pkg + u"VALOR_CANCELADO"_qs, 1, value([](const Titulo &t, const QVariantList &) {
                                    return somaAte(t.cancelado, NAN);
                                }));
    // VALOR_ABERTO(title): value less rebate, receipts and cancellations; 0 once settled.
    connection.registerFunction(pkg + u"VALOR_ABERTO"_qs, 1,
                                value([](const Titulo &t, const QVariantList &) { return aberto(t); }));
    // VALOR_ATUALIZADO(title[, date]): the open amount today (or on the date) with late charges or less the
    // discount still in force.
    connection.registerFunction(pkg + u"VALOR_ATUALIZADO"_qs, 1, value([](const Titulo &t, const QVariantList &) {
                                    return atualizado(t, DateTime::today().days());
                                }));
    connection.registerFunction(pkg + u"VALOR_ATUALIZADO"_qs, 2, value([](const Titulo &t, const QVariantList &a) {
                                    return atualizado(t, a.value(1).isNull() ? DateTime::today().days() : dia(a.value(1)));
                                }));

    // VALOR_MULTA / VALOR_MORA(title, date): the fine and the interest of a title paid on the date; 0 until it
    // falls due.
    const auto diaOuHoje = [](const QVariant &v) { return v.isNull() ? DateTime::today().days() : dia(v); };
    connection.registerFunction(pkg + u"VALOR_MULTA"_qs, 2, value([diaOuHoje](const Titulo &t, const QVariantList &a) {
                                    return multa(t, diaOuHoje(a.value(1)));
                                }));
    connection.registerFunction(pkg + u"VALOR_MORA"_qs, 2, value([diaOuHoje](const Titulo &t, const QVariantList &a) {
                                    return mora(t, diaOuHoje(a.value(1)));
                                }));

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
    // POSSUI_RETIRADA_BANCO(title): 1 when the title carries the instruction that withdraws it from the bank
    // (the sales parameter CODIGO_INSTRUCAO_CANCELAMENTO of its company), else 0.
    connection.registerFunction(pkg + u"POSSUI_RETIRADA_BANCO"_qs, 1, [](Connection &c, const QVariantList &args) {
        const QVariant n = c.scalar(QStringLiteral(
                                        "SELECT COUNT(*) FROM KAVRA_FIN.TITULO_RECEBER T, KAVRA_VEN.PARAMETROS P, KAVRA_FIN.INSTRUCAO_TITULO I "
                                        " WHERE T.SEQUENCIAL_TITULO_RECEBER = :CHAVE AND P.CODIGO_EMPRESA = T.CODIGO_EMPRESA "
                                        "   AND I.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER "
                                        "   AND I.CODIGO_INSTRUCAO_COBRANCA = P.CODIGO_INSTRUCAO_CANCELAMENTO"),
                                    {{QStringLiteral("CHAVE"), args.value(0)}});
        return QVariant(n.toInt() > 0 ? 1 : 0);
    });
    // GERA_TITULO_COMPLEMENTAR(origin, number, budget account, collection species, bank, account, due date,
    // process "C"/"S", value "VA" open or "VT" updated): a new title copied from the origin with those values,
    // linked to it by a conversion whose item has ORIGEM 'B'.
    connection.registerFunction(pkg + u"GERA_TITULO_COMPLEMENTAR"_qs, 9, [](Connection &c, const QVariantList &a) {
        const QVariant origem = a.value(0);
        const double valor = c.scalar(a.value(8).toString() == u"VA"
                                          ? QStringLiteral("SELECT KAVRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(:T) FROM DUAL")
                                          : QStringLiteral("SELECT KAVRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(:T) FROM DUAL"),
                                      {{QStringLiteral("T"), origem}})
                                 .toDouble();
        const QVariant chave = c.scalar(QStringLiteral("SELECT KAVRA_FIN.SQ_TITULO_RECEBER.NEXTVAL FROM DUAL"));
        c.execute(QStringLiteral(
                      "INSERT INTO KAVRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, NUMERO_TITULO, "
                      "PARCELA, DATA_EMISSAO, DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, VALOR, MULTA, MORA_DIARIA, CODIGO_CLIENTE, "
                      "CODIGO_REPRESENTANTE, CODIGO_EMPENHO, SEQUENCIAL_ESPECIE_TITULO, ID_ESPECIE_COBRANCA, CODIGO_BANCO, "
                      "SEQUENCIAL_CONTA_CORRENTE, CODIGO_INDICE, ORIGEM, SITUACAO_APROVACAO, DATA_CRIACAO, USUARIO_CRIACAO) "
                      "SELECT :CHAVE, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, :NUMERO, PARCELA, TRUNC(SYSDATE), :VENCIMENTO, :VENCIMENTO, :VALOR, "
                      "MULTA, MORA_DIARIA, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, :EMPENHO, SEQUENCIAL_ESPECIE_TITULO, :ESPECIE, :BANCO, "
                      ":CONTA, CODIGO_INDICE, 'O', 'A', SYSDATE, USER FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :ORIGEM"),
                  {{QStringLiteral("CHAVE"), chave}, {QStringLiteral("NUMERO"), a.value(1)}, {QStringLiteral("EMPENHO"), a.value(2)},
                   {QStringLiteral("ESPECIE"), a.value(3)}, {QStringLiteral("BANCO"), a.value(4)}, {QStringLiteral("CONTA"), a.value(5)},
                   {QStringLiteral("VENCIMENTO"), a.value(6)}, {QStringLiteral("VALOR"), valor}, {QStringLiteral("ORIGEM"), origem}});
        const QVariant conversao = c.scalar(QStringLiteral("SELECT KAVRA_FIN.SQ_CONVERSAO_TITULO_RECEBER.NEXTVAL FROM DUAL"));
        c.execute(QStringLiteral("INSERT INTO KAVRA_FIN.CONVERSAO_TITULO_RECEBER (SEQUENCIAL_CONVERSAO, DATA, CODIGO_CLIENTE) "
                                 "SELECT :CONVERSAO, SYSDATE, CODIGO_CLIENTE FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :ORIGEM"),
                  {{QStringLiteral("CONVERSAO"), conversao}, {QStringLiteral("ORIGEM"), origem}});
        c.execute(QStringLiteral("INSERT INTO KAVRA_FIN.ITEM_CONVERSAO_RECEBER (SEQUENCIAL_ITEM_CONVERSAO, SEQUENCIAL_CONVERSAO, "
                                 "SEQUENCIAL_TITULO_ORIGEM, SEQUENCIAL_TITULO_DESTINO, ORIGEM) VALUES "
                                 "(KAVRA_FIN.SQ_ITEM_CONVERSAO_RECEBER.NEXTVAL, :CONVERSAO, :ORIGEM, :CHAVE, 'B')"),
                  {{QStringLiteral("CONVERSAO"), conversao}, {QStringLiteral("ORIGEM"), origem}, {QStringLiteral("CHAVE"), chave}});
        return chave;
    });
    // EXCLUI_TITULO_COMPLEMENTAR(origin): removes the titles made from the origin by GERA_TITULO_COMPLEMENTAR
    // and their conversions.
    connection.registerFunction(pkg + u"EXCLUI_TITULO_COMPLEMENTAR"_qs, 1, [](Connection &c, const QVariantList &a) {
        const Params origem{{QStringLiteral("ORIGEM"), a.value(0)}};
        const QString conversoes = QStringLiteral("SELECT SEQUENCIAL_CONVERSAO FROM KAVRA_FIN.ITEM_CONVERSAO_RECEBER "
                                                  "WHERE SEQUENCIAL_TITULO_ORIGEM = :ORIGEM AND ORIGEM = 'B'");
        c.execute(u"DELETE FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER IN (SELECT SEQUENCIAL_TITULO_DESTINO FROM "
                  u"KAVRA_FIN.ITEM_CONVERSAO_RECEBER WHERE SEQUENCIAL_CONVERSAO IN ("_qs + conversoes + u") AND ORIGEM = 'B')"_qs,
                  origem);
        c.execute(u"DELETE FROM KAVRA_FIN.CONVERSAO_TITULO_RECEBER WHERE SEQUENCIAL_CONVERSAO IN ("_qs + conversoes + u")"_qs, origem);
        c.execute(QStringLiteral("DELETE FROM KAVRA_FIN.ITEM_CONVERSAO_RECEBER WHERE SEQUENCIAL_TITULO_ORIGEM = :ORIGEM AND ORIGEM = 'B'"), origem);
        return QVariant();
    });
    // GERANOSSONUMERO(title): draws the next boleto number of the title's collecting account (the bank's
    // counter, or the account's when the bank numbers per account) and writes it, after the account's
    // prefix, to the title's NUMERO_TITULO_BANCO.
    connection.registerFunction(pkg + u"GERANOSSONUMERO"_qs, 1, [](Connection &c, const QVariantList &args) {
        Cursor t = c.query(QStringLiteral(
                               "SELECT T.CODIGO_BANCO, NVL(T.SEQUENCIAL_CONTA_CORRENTE, B.SEQUENCIAL_CONTA_CORRENTE), "
                               "       NVL(B.TIPO_NUMERACAO_BOLETO, 'B'), CC.PREFIXO_BOLETO "
                               "  FROM KAVRA_FIN.TITULO_RECEBER T, KAVRA_FIN.BANCO B, KAVRA_FIN.CONTA_CORRENTE CC "
                               " WHERE T.SEQUENCIAL_TITULO_RECEBER = :CHAVE AND B.CODIGO_BANCO = T.CODIGO_BANCO "
                               "   AND CC.SEQUENCIAL_CONTA_CORRENTE (+) = NVL(T.SEQUENCIAL_CONTA_CORRENTE, B.SEQUENCIAL_CONTA_CORRENTE)"),
                           {{QStringLiteral("CHAVE"), args.value(0)}});
        if (!t.next())
            throw Exception(QStringLiteral("ORA-20001: Título %1 sem banco de cobrança: nosso número não gerado.")
                                .arg(args.value(0).toString()));
        const QVariant banco = t.value(0), conta = t.value(1);
        const bool porConta = t.toString(2) == u"C";
        const QString prefixo = t.toString(3).trimmed();
        if (porConta && conta.isNull())
            throw Exception(QStringLiteral("ORA-20001: Título %1 sem conta corrente: nosso número não gerado.")
                                .arg(args.value(0).toString()));
        // The counter is digit text (up to 20 digits): counted here, never through a number.
        const QString tabela = porConta ? u"KAVRA_FIN.CONTA_CORRENTE"_qs : u"KAVRA_FIN.BANCO"_qs;
        const QString onde = porConta ? u" WHERE SEQUENCIAL_CONTA_CORRENTE = :CHAVE"_qs : u" WHERE CODIGO_BANCO = :CHAVE"_qs;
        const QVariant chave = porConta ? conta : banco;
        // The counter's row stays locked to the end of the transaction: two
        // clerks issuing on one account never draw the same number.
        const QVariant atual =
            c.scalar(u"SELECT NUMERO_BOLETO FROM "_qs + tabela + onde + u" FOR UPDATE"_qs, {{QStringLiteral("CHAVE"), chave}});
        QString ultimo = digits::fromVariant(atual);
        if (ultimo.isEmpty() && !atual.isNull() && !atual.toString().trimmed().isEmpty())
            throw Exception(QStringLiteral("ORA-20001: Contador de nosso número inválido (%1): nosso número não gerado.")
                                .arg(atual.toString()));
        const QString numero = digits::add(ultimo.isEmpty() ? u"0"_qs : ultimo, u"1"_qs);
        c.execute(u"UPDATE "_qs + tabela + u" SET NUMERO_BOLETO = :NUMERO"_qs + onde,
                  {{QStringLiteral("NUMERO"), numero}, {QStringLiteral("CHAVE"), chave}});
        const QString texto = prefixo.isEmpty() ? numero : prefixo + numero.rightJustified(10, u'0');
        c.execute(QStringLiteral("UPDATE KAVRA_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = :NUMERO WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE"),
                  {{QStringLiteral("NUMERO"), texto}, {QStringLiteral("CHAVE"), args.value(0)}});
        return QVariant();
    });
}

} // namespace kavra::db::server::packages
