/*
 * Rules for entering the re-invoiced order of a goods return: they check and complete the order
 * header, judge item prices and totals, and close the order. The header rules take the order's
 * dataset, query what the typed codes allow, then refuse or write the resolved keys and
 * descriptions back into it. Order matters: VerificaCliente writes the CODIGO_CLIENTE that
 * AplicaPadroesCliente, AplicaDescontos and VerificaCategoria then bind. LePrecoTabela gathers the
 * limits that RecusaPreco judges without touching the database. FechaPedido comes last, deleting
 * an order left without items or prices, or issuing the manifest of a confirmed one.
 */
#include "goods_returns/DevolucaoPedidoRegras.h"

#include "frame/Recusa.h"
#include "frame/U_KAVRA.h"
#include "goods_returns/DevolucaoMercadoria.h"
#include "platform/core/Exception.h"
#include "platform/core/Rounding.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"

using namespace kavra;

namespace DevolucaoPedidoRegras {

// Opens a select on a query of its own and hands it to the caller, who owns it through the
// pointer. A caller that chains straight into a field must finish reading within the same
// statement, because the temporary pointer closes the query's life there.
std::unique_ptr<db::Query> Consulta(const QString &Sql, const Valores &Valores) {
    auto q = std::make_unique<db::Query>(QStringLiteral("Data_Base"));
    q->sql().setText(Sql);
    // The text is set before this loop because the parameters are looked up by the names it
    // declares.
    for (const auto &[nome, valor] : Valores) q->paramByName(nome).setValue(valor);
    q->open();
    return q;
}

// For statements without a result set, including BEGIN ... END blocks that run several deletes in
// one call. Nothing is returned, so a statement that matched no row looks the same to the caller
// as one that did.
void Executa(const QString &Sql, const Valores &Valores) {
    db::Query q(QStringLiteral("Data_Base"));
    q.sql().setText(Sql);
    for (const auto &[nome, valor] : Valores) q.paramByName(nome).setValue(valor);
    q.execSql();
}

namespace {

// Gives the raw variant and not a converted number or text, so a null column is still null when it
// is bound to the next query.
QVariant campo(db::DataSet &d, const char *nome) { return d.fieldByName(QString::fromLatin1(nome)).value(); }

// The client's code behind an entity code.
const QString ClienteDaEntidade = QStringLiteral(
    "SELECT C.CODIGO_CLIENTE FROM KAVRA_FIN.CLIENTE C, KAVRA_VEN.ENTIDADE E "
    "WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE_CLIENTE AND C.ID_ENTIDADE = E.ID_ENTIDADE");
// Like the client's select above, this is embedded inside IN (...), so an unknown entity code
// yields an empty set and a count of zero. Whoever embeds it must bind
// CODIGO_ENTIDADE_REPRESENTANTE under exactly that name.
const QString RepresentanteDaEntidade = QStringLiteral(
    "SELECT R.CODIGO_REPRESENTANTE FROM KAVRA_FIN.REPRESENTANTE R, KAVRA_VEN.ENTIDADE E "
    "WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE_REPRESENTANTE AND R.ID_ENTIDADE = E.ID_ENTIDADE");

} // namespace

// Turns the four flags into permissions. The special discount needs both sides, the
// representative's flag and the client's, and the tab shows if at least one discount is left. With
// flags 1, 0, 1 and a client flag of 0, only the promotional discount is allowed, and aba is true
// because of it.
Descontos RegrasDesconto(const QVariant &DescontoPromocional, const QVariant &DescontoConcedido,
                         const QVariant &DescontoEspecial, const QVariant &PermitirDescontoEspecial) {
    // Only the value 1 grants; null, an invalid variant or another number counts as no.
    auto um = [](const QVariant &v) { return !v.isNull() && v.isValid() && v.toInt() == 1; };
    Descontos d;
    d.promocional = um(DescontoPromocional);
    d.financeiro = um(DescontoConcedido);
    d.especial = um(DescontoEspecial) && um(PermitirDescontoEspecial);
    d.aba = d.promocional || d.financeiro || d.especial;
    return d;
}

// Reads the flags by the representative and client codes already on the order, so both must be
// filled in first. Discounts that are not permitted are set to 0 in the dataset, but nothing is
// posted here; saving stays with the caller. The permissions are returned so the caller can follow
// them.
Descontos AplicaDescontos(db::DataSet &Pedido) {
    auto agente = Consulta(QStringLiteral("SELECT /*PRG #5122*/ DESCONTO_PROMOCIONAL, DESCONTO_CONCEDIDO, DESCONTO_ESPECIAL "
                                          "FROM KAVRA_FIN.REPRESENTANTE WHERE CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"),
                           {{QStringLiteral("CODIGO_REPRESENTANTE"), campo(Pedido, "CODIGO_REPRESENTANTE")}});
    auto cliente = Consulta(QStringLiteral("SELECT /*PRG #5122*/ PERMITIR_DESCONTO_ESPECIAL FROM KAVRA_FIN.CLIENTE "
                                           "WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE"),
                            {{QStringLiteral("CODIGO_CLIENTE"), campo(Pedido, "CODIGO_CLIENTE")}});
    // A code without a row gives an invalid variant, which RegrasDesconto takes as not permitted.
    auto coluna = [](db::Query &q, const char *nome) {
        return q.isEmpty() ? QVariant() : q.fieldByName(QString::fromLatin1(nome)).value();
    };
    const Descontos d = RegrasDesconto(coluna(*agente, "DESCONTO_PROMOCIONAL"), coluna(*agente, "DESCONTO_CONCEDIDO"),
                                       coluna(*agente, "DESCONTO_ESPECIAL"),
                                       coluna(*cliente, "PERMITIR_DESCONTO_ESPECIAL"));
    // Without the tab nothing is zeroed: the discounts stay as they were.
    if (!d.aba) return d;
    // Pairs each permission with the order column it governs. The names differ for the financial
    // one: the representative's DESCONTO_CONCEDIDO controls the order's DESCONTO_DUPLICATA.
    const std::pair<bool, const char *> campos[] = {
        {d.promocional, "DESCONTO_PROMOCIONAL"}, {d.financeiro, "DESCONTO_DUPLICATA"}, {d.especial, "DESCONTO_ESPECIAL"}};
    for (const auto &[permitido, nome] : campos) {
        db::Field &f = Pedido.fieldByName(QString::fromLatin1(nome));
        // Null is turned into 0 as well, while a column already at 0 is left alone, so an order
        // with nothing to clear is not put into edit.
        if (!permitido && (f.isNull() || f.asFloat() != 0)) {
            // Only a browsing order needs edit(); one being inserted or edited keeps its state and
            // the values entered so far.
            if (Pedido.state() == db::DataSetState::Browse) Pedido.edit();
            f.setValue(0);
        }
    }
    return d;
}

// The price is per kilo in both cases, so units are first turned into weight: 10 units of 2.5 kg
// at 4.00 give 100.00, while 10 kilos at 4.00 give 40.00. Both "U" and "UN" mean units, since the
// item query shows the stored U as UN; other texts count as kilos. Halves round to the even cent,
// so 0.125 becomes 0.12. SqlItensPedido computes the same formula in the database, and a change
// here has to be made there too.
double ValorTotalItem(const QString &Unidade, double Quantidade, double PesoLiquido, double Unitario) {
    const bool unidades = Unidade == u"U" || Unidade == u"UN";
    return roundHalfEven(unidades ? Quantidade * PesoLiquido * Unitario : Quantidade * Unitario, 2);
}

// Builds the item query line by line, with SEQUENCIAL_PEDIDO to bind. Each row carries its own
// total and, repeated on every row, the total of the whole order, which is rounded once after the
// adding.
QStringList SqlItensPedido() {
    // One expression for the row and the order's sum, so both agree.
    const QString total = QStringLiteral(
        "DECODE(%1.TIPO_UNIDADE_MEDIDA, 'U', %1.QUANTIDADE * NVL(%2.PESO_LIQUIDO, 0) * %1.VALOR_UNITARIO, "
        "%1.QUANTIDADE * %1.VALOR_UNITARIO)");
    // TIPO_UNIDADE_MEDIDA leaves here as UN or KG, not as the stored U or P, so code reading these
    // rows must compare with the translated values. The stored EXPEDIDO is renamed EXPEDIDO_ITEM
    // because EXPEDIDO itself is the count of the item's lot rows. Items with a key of 0 or less
    // are kept out of both the list and the order's sum; the two filters have to change together.
    // A product without net weight counts as weight 0, so its unit items total 0.
    return {
        QStringLiteral("SELECT /*PRG #5122*/ I.SEQUENCIAL_ITEM_PEDIDO, I.SEQUENCIAL_PRODUTO, I.SEQUENCIAL_PEDIDO, I.QUANTIDADE,"),
        QStringLiteral("       I.VALOR_UNITARIO, I.VALOR_UNITARIO_TABELA, I.ACRESCIMO_FINANCEIRO, I.DESCONTO, I.DATA_VALIDADE,"),
        QStringLiteral("       I.MODO_EMBARQUE, I.PRECO_CUSTO, I.ROTULO, I.QUANTIDADE_FATURAMENTO, I.UNIDADE_MEDIDA_FATURAMENTO,"),
        QStringLiteral("       I.VALOR_UNITARIO_FATURAMENTO, I.PESO_MINIMO_NEGOCIADO, I.VALOR_UNITARIO_MINIMO, I.EXPEDIDO EXPEDIDO_ITEM,"),
        QStringLiteral("       DECODE(I.TIPO_UNIDADE_MEDIDA, 'U', 'UN', 'P', 'KG', I.TIPO_UNIDADE_MEDIDA) TIPO_UNIDADE_MEDIDA,"),
        QStringLiteral("       DECODE(I.TIPO_UNIDADE_MEDIDA, 'U', 'UNIDADE', 'QUILOS') DESC_UNIDADE,"),
        QStringLiteral("       P.CODIGO_PRODUTO, P.DESCRICAO NOME, P.SEQUENCIAL_LINHA, P.PESO_BRUTO, P.PESO_LIQUIDO,"),
        u"       KAVRA_ROUND_HALF_EVEN("_qs + total.arg(u"I"_qs, u"P"_qs) + u", 2) VALOR_TOTAL,"_qs,
        u"       (SELECT KAVRA_ROUND_HALF_EVEN(SUM("_qs + total.arg(u"I2"_qs, u"P2"_qs)
            + u"), 2) FROM KAVRA_VEN.ITEM_PEDIDO I2, KAVRA_VEN.PRODUTO P2"_qs,
        QStringLiteral("         WHERE I2.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO AND P2.SEQUENCIAL_PRODUTO = I2.SEQUENCIAL_PRODUTO"),
        QStringLiteral("           AND I2.SEQUENCIAL_ITEM_PEDIDO > 0) VALOR_TOTAL_GERAL,"),
        QStringLiteral("       NVL(I.VALOR_UNITARIO_US, 0) - NVL(I.ACRESCIMO_FINANCEIRO, 0) * I.QUANTIDADE VALOR_TOTAL_US,"),
        QStringLiteral("       (SELECT COUNT(*) FROM KAVRA_VEN.ITEM_PEDIDO_LOTE L WHERE L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO"),
        QStringLiteral("           AND L.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO) EXPEDIDO"),
        QStringLiteral("  FROM KAVRA_VEN.ITEM_PEDIDO I, KAVRA_VEN.PRODUTO P"),
        QStringLiteral(" WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"),
        QStringLiteral("   AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"),
        QStringLiteral("   AND I.SEQUENCIAL_ITEM_PEDIDO > 0"),
        QStringLiteral(" ORDER BY I.SEQUENCIAL_ITEM_PEDIDO"),
    };
}

// Kilo items add their quantity as it is, the others their quantity times the product's net
// weight: 100 kilos plus 10 units of 2.5 kg give 125. The outer NVL makes an order without items
// weigh 0 instead of null.
QString SqlPesoPedido() {
    return QStringLiteral("SELECT /*PRG #5122*/ NVL(SUM(DECODE(I.TIPO_UNIDADE_MEDIDA, 'P', I.QUANTIDADE, "
                          "NVL(P.PESO_LIQUIDO, 0) * I.QUANTIDADE)), 0) PESO_BRUTO "
                          "FROM KAVRA_VEN.ITEM_PEDIDO I, KAVRA_VEN.PRODUTO P "
                          "WHERE I.SEQUENCIAL_PEDIDO = :sequencial_pedido AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO");
}

// Reads one row for the table and product. The left joins keep that row even when the product is
// missing from the table or there is no base table; the prices then come as 0 and the base product
// as null. The base price falls back to the base table's minimum price when it has none of its
// own, while the released and promotional prices come from the table itself.
LimitePreco LePrecoTabela(const CondicoesPreco &c) {
    // What the price function gives for a table: the product's own limits,
    // and for a derived table the product's base price in the base table.
    auto q = Consulta(QStringLiteral(
                          "SELECT NVL(IP.PRECO_MINIMO, 0) PRECO_MINIMO, NVL(T.SEQUENCIAL_TABELA_BASE, 0) TABELA_PRECO_BASE, "
                          "IB.SEQUENCIAL_PRODUTO SEQUENCIAL_PRODUTO_BASE, TB.NUMERO_TABELA NUMERO_TABELA_BASE, "
                          "NVL(NVL(IB.PRECO_BASE, IB.PRECO_MINIMO), 0) PRECO_BASE, NVL(IP.PRECO_LIBERADO, 0) PRECO_LIBERADO, "
                          "NVL(IP.PRECO_PROMOCAO, 0) PRECO_PROMOCAO, IP.PESO_MINIMO_NEGOCIADO "
                          "FROM KAVRA_VEN.TABELA_PRECO T "
                          "LEFT JOIN KAVRA_VEN.ITEM_PRECO IP ON IP.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO "
                          "AND IP.SEQUENCIAL_PRODUTO = :SEQ_PRODUTO "
                          "LEFT JOIN KAVRA_VEN.TABELA_PRECO TB ON TB.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_BASE "
                          "LEFT JOIN KAVRA_VEN.ITEM_PRECO IB ON IB.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_BASE "
                          "AND IB.SEQUENCIAL_PRODUTO = :SEQ_PRODUTO "
                          "WHERE T.SEQUENCIAL_TABELA_PRECO = :SEQ_TABELA_PRECO"),
                      {{QStringLiteral("SEQ_TABELA_PRECO"), c.SEQ_TABELA_PRECO}, {QStringLiteral("SEQ_PRODUTO"), c.SEQ_PRODUTO}});
    LimitePreco l;
    // Only an unknown table gives no row at all; the caller then gets LimitePreco with its initial
    // values.
    if (q->isEmpty()) return l;
    l.PRECO_MINIMO = q->fieldByName(u"PRECO_MINIMO"_qs).asFloat();
    l.TABELA_PRECO_BASE = q->fieldByName(u"TABELA_PRECO_BASE"_qs).asFloat();
    // Kept as a variant because null has a meaning here: the product is not in the base table,
    // which RecusaPreco reports differently from a price of 0.
    l.SEQUENCIAL_PRODUTO_BASE = q->fieldByName(u"SEQUENCIAL_PRODUTO_BASE"_qs).value();
    l.NUMERO_TABELA_BASE = q->fieldByName(u"NUMERO_TABELA_BASE"_qs).asString();
    l.PRECO_BASE = q->fieldByName(u"PRECO_BASE"_qs).asFloat();
    l.PRECO_LIBERADO = q->fieldByName(u"PRECO_LIBERADO"_qs).asFloat();
    l.PRECO_PROMOCAO = q->fieldByName(u"PRECO_PROMOCAO"_qs).asFloat();
    l.PESO_MINIMO_NEGOCIADO = q->fieldByName(u"PESO_MINIMO_NEGOCIADO"_qs).value();
    return l;
}

// Returns the refusal message, or an empty string when the price is accepted. Take a base price of
// 10.00 and a unit price of 9.50: a released price of 9.00 accepts it and one of 9.60 refuses it.
// With no released price, a promotional price of 9.40 accepts it, one of 9.80 refuses it, and with
// no promotional price it is refused at 10,00.
QString RecusaPreco(const LimitePreco &l, double Unitario, const QString &CodigoProduto) {
    const auto centavos = [](double v) { return roundHalfEven(v, 2); };
    const auto menor = [](double preco) {
        return u"Valor unitário não pode ser menor que "_qs + QString::number(preco, 'f', 2).replace(u'.', u',') + u" !"_qs;
    };
    // Prices are compared in whole cents, so a fraction below a cent does not refuse: 9.996 counts
    // as 10.00 and meets a limit of 10.00.
    const double unitario = centavos(Unitario);
    // A table with no base table has a single limit, its own minimum price; the released and
    // promotional prices are not looked at.
    if (l.TABELA_PRECO_BASE == 0) return centavos(l.PRECO_MINIMO) > unitario ? menor(l.PRECO_MINIMO) : QString();
    // This must come before the base price is compared: a product missing from the base table has
    // a base price of 0, which would accept any price from zero up.
    if (l.SEQUENCIAL_PRODUTO_BASE.isNull() || !l.SEQUENCIAL_PRODUTO_BASE.isValid())
        return u"O Produto "_qs + CodigoProduto + u" não está informado na Tabela Base "_qs + l.NUMERO_TABELA_BASE + u" .Verifique!"_qs;
    if (centavos(l.PRECO_BASE) <= unitario) return {};
    // From here on the price is below the base price. A released price decides alone when there is
    // one, even if a promotional price would have given the other answer.
    if (l.PRECO_LIBERADO > 0) return centavos(l.PRECO_LIBERADO) > unitario ? menor(l.PRECO_LIBERADO) : QString();
    // With neither exception in force, the base price itself is the limit named in the message.
    if (centavos(l.PRECO_PROMOCAO) <= 0) return menor(l.PRECO_BASE);
    if (centavos(l.PRECO_PROMOCAO) > unitario) return menor(centavos(l.PRECO_PROMOCAO));
    return {};
}

// Counts the item about to be added: with a limit of 20 and 20 items saved, a new one would be the
// 21st and is over. Editing a saved item never exceeds, and a limit of 0 or less means no limit.
bool ExcedeLimiteItens(int Gravados, bool Novo, int Limite) { return Novo && Limite > 0 && Gravados + 1 > Limite; }

// Runs its checks from a question to the user up to outright refusals, and writes the client's
// code and trade name into the order only after they have passed. The client is found through the
// entity code typed on the order, so CODIGO_CLIENTE need not be filled yet.
void VerificaCliente(db::DataSet &Pedido) {
    const QVariant entidade = campo(Pedido, "CODIGO_ENTIDADE_CLIENTE");
    const Valores cliente{{QStringLiteral("CODIGO_ENTIDADE_CLIENTE"), entidade}};
    // An order of the same client today, other than this one.
    auto mesmaData = Consulta(
        QStringLiteral("SELECT /*PRG #5122*/ COUNT(*) QTDE FROM KAVRA_VEN.PEDIDO P WHERE P.CODIGO_CLIENTE IN (")
            + ClienteDaEntidade
            + QStringLiteral(") AND TRUNC(P.DATA_EMISSAO) = TRUNC(:DATA) AND P.SEQUENCIAL_PEDIDO <> :SEQUENCIAL_PEDIDO"),
        {cliente.first(),
         {QStringLiteral("DATA"), QVariant::fromValue(DataServidor())},
         {QStringLiteral("SEQUENCIAL_PEDIDO"), campo(Pedido, "SEQUENCIAL_PEDIDO")}});
    // The day is the server's, with the time cut off on both sides. The order's own key must be
    // set beforehand, since comparing with a null key would match no row. Any answer but yes ends
    // the entry with Abort, as the user has already seen the question.
    if (mesmaData->fieldByName(QStringLiteral("QTDE")).asInteger() > 0
        && ui::Application::instance().dialogs().confirm(MsgPedidoMesmaData) != ui::mrYes)
        throw Abort();
    // The latest block-history row decides.
    auto bloqueio = Consulta(
        QStringLiteral("SELECT /*PRG #5122*/ H.TIPO FROM KAVRA_FIN.HISTORICO_BLOQUEIO_CLIENTE H WHERE H.CODIGO_CLIENTE IN (")
            + ClienteDaEntidade
            + QStringLiteral(") AND H.DATA = (SELECT MAX(H2.DATA) FROM KAVRA_FIN.HISTORICO_BLOQUEIO_CLIENTE H2 "
                             "WHERE H2.CODIGO_CLIENTE = H.CODIGO_CLIENTE) ORDER BY H.ID_HISTORICO_BLOQUEIO DESC"),
        cliente);
    // A client without history is not blocked, and only type B blocks. When several rows share the
    // latest date, the highest history key comes first and is the one read.
    if (!bloqueio->isEmpty() && bloqueio->fieldByName(QStringLiteral("TIPO")).asString() == u"B")
        Recusa(ui::MessageKind::Error, MsgClienteBloqueado);
    auto doAgente = Consulta(
        QStringLiteral("SELECT /*PRG #5122*/ COUNT(*) QTDE FROM KAVRA_FIN.CLIENTE_REPRESENTANTE CR WHERE CR.CODIGO_CLIENTE IN (")
            + ClienteDaEntidade + QStringLiteral(") AND CR.CODIGO_REPRESENTANTE IN (") + RepresentanteDaEntidade
            + u')',
        {cliente.first(),
         {QStringLiteral("CODIGO_ENTIDADE_REPRESENTANTE"), campo(Pedido, "CODIGO_ENTIDADE_REPRESENTANTE")}});
    // A COUNT query gives one row even when nothing matches, so it is read without testing for
    // empty. Zero means the client is not linked to the representative on the order.
    if (doAgente->fieldByName(QStringLiteral("QTDE")).asInteger() == 0)
        Recusa(ui::MessageKind::Error, MsgClienteRepresentante);
    auto entidadeRow = Consulta(QStringLiteral("SELECT /*PRG #5122*/ ID_ENTIDADE, FANTASIA FROM KAVRA_VEN.ENTIDADE "
                                               "WHERE CODIGO_ENTIDADE = :CODIGO_ENTIDADE"),
                                {{QStringLiteral("CODIGO_ENTIDADE"), entidade}});
    // The client table is keyed to the entity's internal id, not to the typed code, hence this
    // step between the two lookups.
    const QVariant idEntidade = entidadeRow->isEmpty() ? QVariant() : entidadeRow->fieldByName(u"ID_ENTIDADE"_qs).value();
    // The later rules bind this code, so they depend on this assignment having been made for the
    // current client.
    Pedido.fieldByName(QStringLiteral("CODIGO_CLIENTE"))
        .setValue(BuscaValor(QStringLiteral("KAVRA_FIN.CLIENTE"), QStringLiteral("CODIGO_CLIENTE"),
                             QStringLiteral("ID_ENTIDADE"), idEntidade));
    Pedido.fieldByName(QStringLiteral("NOME_FANTASIA_CLIENTE"))
        .setValue(entidadeRow->isEmpty() ? QVariant() : entidadeRow->fieldByName(u"FANTASIA"_qs).value());
}

// Proposes the client's usual price table, payment condition and collection kind, each only where
// the order has none yet, so values already entered survive. CODIGO_CLIENTE must be on the order.
// The result tells the caller what was found: whether the client has commercial sections, whether
// its table was used and whether it has collection kinds of its own.
PadroesCliente AplicaPadroesCliente(db::DataSet &Pedido) {
    PadroesCliente p;
    const QVariant cliente = campo(Pedido, "CODIGO_CLIENTE");
    p.temSecao = Consulta(QStringLiteral("SELECT COUNT(*) QTDE FROM KAVRA_VEN.SECAO_COMERCIAL_CLIENTE WHERE CODIGO_CLIENTE = :C"),
                          {{QStringLiteral("C"), cliente}})
                     ->fieldByName(u"QTDE"_qs)
                     .asInteger();
    // A client with commercial sections gets no default table, even when one is registered for it.
    if (p.temSecao == 0 && Pedido.fieldByName(QStringLiteral("NUMERO_TABELA")).isNull()) {
        auto tabela = Consulta(QStringLiteral("SELECT /*PRG #5122*/ T.SEQUENCIAL_TABELA_PRECO, T.NUMERO_TABELA "
                                              "FROM KAVRA_FIN.CLIENTE C, KAVRA_VEN.TABELA_PRECO T "
                                              "WHERE C.CODIGO_CLIENTE = :C AND T.SEQUENCIAL_TABELA_PRECO = C.SEQUENCIAL_TABELA_PRECO "
                                              "AND NVL(T.CANCELADO, 0) <> 1"),
                               {{QStringLiteral("C"), cliente}});
        // A cancelled table is filtered out by the query, so the order's table then stays empty
        // and tabelaDoCliente is not set.
        if (!tabela->isEmpty()) {
            Pedido.fieldByName(u"SEQUENCIAL_TABELA_PRECO"_qs).setValue(tabela->fieldByName(u"SEQUENCIAL_TABELA_PRECO"_qs).value());
            // Keeps the client's own table beside the chosen one; both start out with the same
            // key.
            Pedido.fieldByName(u"TABELA_CLIENTE"_qs).setValue(tabela->fieldByName(u"SEQUENCIAL_TABELA_PRECO"_qs).value());
            Pedido.fieldByName(u"NUMERO_TABELA"_qs).setValue(tabela->fieldByName(u"NUMERO_TABELA"_qs).value());
            // The description is searched by table number within the order's company, which is why
            // the company is added as a further condition.
            Pedido.fieldByName(u"DESCRICAO_TABELA_PRECO"_qs)
                .setValue(BuscaValor(u"KAVRA_VEN.TABELA_PRECO"_qs, u"DESCRICAO"_qs, u"NUMERO_TABELA"_qs,
                                     tabela->fieldByName(u"NUMERO_TABELA"_qs).value(),
                                     u"CODIGO_EMPRESA = "_qs + QString::number(campo(Pedido, "CODIGO_EMPRESA").toLongLong())));
            p.tabelaDoCliente = true;
        }
    }
    if (Pedido.fieldByName(u"CODIGO_CONDICAO_PAGAMENTO"_qs).isNull()) {
        auto condicoes = Consulta(QStringLiteral("SELECT /*PRG #5122*/ CP.SEQUENCIAL_CONDICAO_PAGAMENTO, CP.CODIGO_CONDICAO_PAGAMENTO, "
                                                 "CP.DESCRICAO FROM KAVRA_FIN.CLIENTE C, KAVRA_FIN.CONDICAO_SITUACAO CS, "
                                                 "KAVRA_VEN.CONDICAO_PAGAMENTO CP WHERE C.CODIGO_CLIENTE = :C "
                                                 "AND CS.CODIGO_SITUACAO_CLIENTE = C.CODIGO_SITUACAO_CLIENTE "
                                                 "AND CP.SEQUENCIAL_CONDICAO_PAGAMENTO = CS.SEQUENCIAL_CONDICAO_PAGAMENTO"),
                                  {{QStringLiteral("C"), cliente}});
        // Only a single allowed condition is unambiguous enough to fill in; with none or several,
        // the field stays empty for the user to choose.
        if (condicoes->recordCount() == 1) {
            Pedido.fieldByName(u"SEQUENCIAL_CONDICAO_PAGAMENTO"_qs)
                .setValue(condicoes->fieldByName(u"SEQUENCIAL_CONDICAO_PAGAMENTO"_qs).value());
            Pedido.fieldByName(u"CODIGO_CONDICAO_PAGAMENTO"_qs).setValue(condicoes->fieldByName(u"CODIGO_CONDICAO_PAGAMENTO"_qs).value());
            Pedido.fieldByName(u"DESCRICAO_CONDICAO_PAGAMENTO"_qs).setValue(condicoes->fieldByName(u"DESCRICAO"_qs).value());
        }
    }
    // especieCliente is worked out only inside this branch. When the order already has a kind, it
    // keeps the initial value of PadroesCliente.
    if (Pedido.fieldByName(u"ID_ESPECIE_COBRANCA"_qs).isNull()) {
        auto especies = Consulta(QStringLiteral("SELECT /*PRG #5122*/ EC.ID_ESPECIE_COBRANCA, E.DESCRICAO, EC.PADRAO "
                                                "FROM KAVRA_FIN.ESPECIE_COBRANCA_CLIENTE EC, KAVRA_FIN.ESPECIE_COBRANCA E "
                                                "WHERE EC.CODIGO_CLIENTE = :C AND E.ID_ESPECIE_COBRANCA = EC.ID_ESPECIE_COBRANCA"),
                                 {{QStringLiteral("C"), cliente}});
        // One registered kind is enough for 1, default or not. VerificaEspecie takes a value of
        // this meaning to choose whose list it checks.
        p.especieCliente = especies->isEmpty() ? 0 : 1;
        int padroes = 0;
        QVariant id, descricao;
        // All rows are walked, not just up to the first default, because the number of defaults
        // decides whether one is used.
        for (especies->first(); !especies->eof(); especies->next())
            if (especies->fieldByName(u"PADRAO"_qs).asInteger() == 1) {
                ++padroes;
                id = especies->fieldByName(u"ID_ESPECIE_COBRANCA"_qs).value();
                descricao = especies->fieldByName(u"DESCRICAO"_qs).value();
            }
        // Two kinds both marked as default leave the field empty; id and descricao hold the last
        // one found and are used only when it is the sole one.
        if (p.especieCliente == 1 && padroes == 1) {
            Pedido.fieldByName(u"ID_ESPECIE_COBRANCA"_qs).setValue(id);
            Pedido.fieldByName(u"DESCRICAO_ESPECIE_COBRANCA"_qs).setValue(descricao);
        }
    }
    return p;
}

// Uses the same path as the default condition, from the client's situation to its allowed
// conditions, narrowed to the typed code. The client is resolved from the entity code, so this
// does not depend on CODIGO_CLIENTE. On success the typed code's key and description are written
// to the order.
void VerificaCondicaoPagamento(db::DataSet &Pedido) {
    auto c = Consulta(QStringLiteral("SELECT /*PRG #5122*/ CP.SEQUENCIAL_CONDICAO_PAGAMENTO, CP.DESCRICAO "
                                     "FROM KAVRA_FIN.CLIENTE C, KAVRA_FIN.CONDICAO_SITUACAO CS, KAVRA_VEN.CONDICAO_PAGAMENTO CP "
                                     "WHERE C.CODIGO_CLIENTE IN (")
                          + ClienteDaEntidade
                          + QStringLiteral(") AND CS.CODIGO_SITUACAO_CLIENTE = C.CODIGO_SITUACAO_CLIENTE "
                                           "AND CP.SEQUENCIAL_CONDICAO_PAGAMENTO = CS.SEQUENCIAL_CONDICAO_PAGAMENTO "
                                           "AND CP.CODIGO_CONDICAO_PAGAMENTO = :CODIGO_CONDICAO_PAGAMENTO"),
                      {{QStringLiteral("CODIGO_ENTIDADE_CLIENTE"), campo(Pedido, "CODIGO_ENTIDADE_CLIENTE")},
                       {QStringLiteral("CODIGO_CONDICAO_PAGAMENTO"), campo(Pedido, "CODIGO_CONDICAO_PAGAMENTO")}});
    if (c->isEmpty())
        Recusa(ui::MessageKind::Error, QStringLiteral("Esta Condição de Pagamento não é autorizada para este Cliente!"));
    Pedido.fieldByName(u"SEQUENCIAL_CONDICAO_PAGAMENTO"_qs).setValue(c->fieldByName(u"SEQUENCIAL_CONDICAO_PAGAMENTO"_qs).value());
    Pedido.fieldByName(u"DESCRICAO_CONDICAO_PAGAMENTO"_qs).setValue(c->fieldByName(u"DESCRICAO"_qs).value());
}

// Checks the kind against one list only: the client's when EspecieCliente is 1, otherwise the
// representative's. A client with kinds of its own is therefore not helped by what its
// representative may use.
void VerificaEspecie(db::DataSet &Pedido, int EspecieCliente) {
    const bool doCliente = EspecieCliente == 1;
    const QString sql = doCliente
        ? QStringLiteral("SELECT /*PRG #5122*/ COUNT(*) QTDE FROM KAVRA_FIN.ESPECIE_COBRANCA_CLIENTE WHERE ID_ESPECIE_COBRANCA = :ID "
                         "AND CODIGO_CLIENTE IN (") + ClienteDaEntidade + u')'
        : QStringLiteral("SELECT /*PRG #5122*/ COUNT(*) QTDE FROM KAVRA_FIN.ESPECIE_COBRANCA_REPRES WHERE ID_ESPECIE_COBRANCA = :ID "
                         "AND CODIGO_REPRESENTANTE IN (") + RepresentanteDaEntidade + u')';
    // The second parameter has to follow the same choice as the SQL above, because each embedded
    // select names a different entity code.
    auto c = Consulta(sql, {{QStringLiteral("ID"), campo(Pedido, "ID_ESPECIE_COBRANCA")},
                            doCliente ? std::pair{QStringLiteral("CODIGO_ENTIDADE_CLIENTE"), campo(Pedido, "CODIGO_ENTIDADE_CLIENTE")}
                                      : std::pair{QStringLiteral("CODIGO_ENTIDADE_REPRESENTANTE"),
                                                  campo(Pedido, "CODIGO_ENTIDADE_REPRESENTANTE")}});
    if (c->fieldByName(u"QTDE"_qs).asInteger() == 0)
        Recusa(ui::MessageKind::Error, doCliente ? QStringLiteral("Essa Espécie de Pagamento não é autorizada para este Cliente!")
                                                 : QStringLiteral("Essa Espécie de Pagamento não é desse Representante!"));
    Pedido.fieldByName(u"DESCRICAO_ESPECIE_COBRANCA"_qs)
        .setValue(BuscaValor(u"KAVRA_FIN.ESPECIE_COBRANCA"_qs, u"DESCRICAO"_qs, u"ID_ESPECIE_COBRANCA"_qs,
                             campo(Pedido, "ID_ESPECIE_COBRANCA")));
}

// FiltroCategoria says whose link counts: 0 the representative's, 1 the client's, and any other
// value either of the two. Both codes come from the order, so they must have been resolved before
// this check.
void VerificaCategoria(db::DataSet &Pedido, int FiltroCategoria) {
    const QString doAgente = QStringLiteral("SELECT 1 FROM KAVRA_VEN.CATEGORIA_PEDIDO_REPRESENTANTE WHERE "
                                            "SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA AND CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE");
    const QString doCliente = QStringLiteral("SELECT 1 FROM KAVRA_VEN.CATEGORIA_PEDIDO_CLIENTE WHERE "
                                             "SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA AND CODIGO_CLIENTE = :CODIGO_CLIENTE");
    // With the UNION one match on either side is enough, since only a count of zero refuses.
    const QString sql = FiltroCategoria == 0 ? doAgente : FiltroCategoria == 1 ? doCliente : doAgente + u" UNION "_qs + doCliente;
    auto c = Consulta(u"SELECT /*PRG#270*/ COUNT(*) QTDE FROM ("_qs + sql + u')',
                      {{QStringLiteral("CATEGORIA"), campo(Pedido, "SEQUENCIAL_CATEGORIA_PEDIDO")},
                       {QStringLiteral("CODIGO_REPRESENTANTE"), campo(Pedido, "CODIGO_REPRESENTANTE")},
                       {QStringLiteral("CODIGO_CLIENTE"), campo(Pedido, "CODIGO_CLIENTE")}});
    if (c->fieldByName(u"QTDE"_qs).asInteger() == 0)
        Recusa(ui::MessageKind::Warning, QStringLiteral("Essa Categoria não pertence a este Cliente ou Representante!"));
    Pedido.fieldByName(u"DESCRICAO_CATEGORIA"_qs)
        .setValue(BuscaValor(u"KAVRA_VEN.CATEGORIA_PEDIDO"_qs, u"DESCRICAO"_qs, u"SEQUENCIAL_CATEGORIA_PEDIDO"_qs,
                             campo(Pedido, "SEQUENCIAL_CATEGORIA_PEDIDO")));
}

// Accepts a table number only if the table is linked to the order's representative, then stores
// the table's key, which is what price lookups such as LePrecoTabela work with.
void VerificaTabelaPreco(db::DataSet &Pedido, int TabelaDescentralizada) {
    // The last condition switches the company filter: with DESCENTRALIZADA at 1 the table must
    // belong to the order's company, and with 0 the first part is true and tables of other
    // companies match too.
    auto c = Consulta(QStringLiteral("SELECT /*PRG#270*/ T.SEQUENCIAL_TABELA_PRECO, T.DESCRICAO FROM KAVRA_VEN.TABELA_PRECO T, "
                                     "KAVRA_VEN.TABELA_PRECO_REPRESENTANTE TR WHERE T.NUMERO_TABELA = :NUMERO_TABELA "
                                     "AND TR.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO "
                                     "AND TR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE "
                                     "AND (:DESCENTRALIZADA <> 1 OR T.CODIGO_EMPRESA = :CODIGO_EMPRESA)"),
                      {{QStringLiteral("NUMERO_TABELA"), campo(Pedido, "NUMERO_TABELA")},
                       {QStringLiteral("CODIGO_REPRESENTANTE"), campo(Pedido, "CODIGO_REPRESENTANTE")},
                       {QStringLiteral("DESCENTRALIZADA"), TabelaDescentralizada},
                       {QStringLiteral("CODIGO_EMPRESA"), campo(Pedido, "CODIGO_EMPRESA")}});
    if (c->isEmpty()) Recusa(ui::MessageKind::Error, QStringLiteral("Essa Tabela de Preço não pertence a este Representante!"));
    Pedido.fieldByName(u"SEQUENCIAL_TABELA_PRECO"_qs).setValue(c->fieldByName(u"SEQUENCIAL_TABELA_PRECO"_qs).value());
    Pedido.fieldByName(u"DESCRICAO_TABELA_PRECO"_qs)
        .setValue(BuscaValor(u"KAVRA_VEN.TABELA_PRECO"_qs, u"DESCRICAO"_qs, u"NUMERO_TABELA"_qs, campo(Pedido, "NUMERO_TABELA"),
                             u"CODIGO_EMPRESA = "_qs + QString::number(campo(Pedido, "CODIGO_EMPRESA").toLongLong())));
}

// Returns false only when the user chooses to stay and correct a price; true lets the screen
// close. The deletions happen along the way, so by the end the order may no longer exist, which
// the manifest step checks for. The walk moves the cursor of Itens.
bool FechaPedido(db::Query &Itens, const DadosDevolucao &Devolucao, double Pedido, bool Efetivado,
                 const QString &ObsRomaneio) {
    const std::pair<QString, QVariant> chave{QStringLiteral("SEQUENCIAL_PEDIDO"), Pedido};
    const std::pair<QString, QVariant> devolucao{QStringLiteral("ID_DEVOLUCAO_PEDIDO"), Devolucao.id_devolucao_pedido};
    // Carries its own semicolon because it is placed inside BEGIN ... END blocks. It matches both
    // order and return, so links of the same return to other orders remain.
    const QString apagaVinculo = QStringLiteral(
        "DELETE FROM KAVRA_VEN.DEVOLUCAO_PEDIDO_REFATURADO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO "
        "AND ID_DEVOLUCAO_PEDIDO = :ID_DEVOLUCAO_PEDIDO;");
    // Empty counts only if the query is open; a closed one says nothing about the items, and the
    // order is then left alone. The link is removed ahead of the order, in the same block.
    if (Itens.isActive() && Itens.isEmpty())
        Executa(u"BEGIN "_qs + apagaVinculo
                    + u" DELETE FROM KAVRA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO; END;"_qs,
                {chave, devolucao});
    if (Itens.isActive())
        for (Itens.first(); !Itens.eof(); Itens.next()) {
            // Items priced above zero pass; the first one at zero or below raises the question. A
            // no returns before anything is deleted for that item, leaving the order as it is for
            // correction.
            if (Itens.fieldByName(QStringLiteral("VALOR_UNITARIO")).asFloat() > 0) continue;
            if (ui::Application::instance().dialogs().confirm(QStringLiteral(
                    "Há produto(s) com valor unitário zerado! Se abandonar a tela seu pedido será excluído. Deseja continuar?"))
                != ui::mrYes)
                return false;
            // The link to the return goes too: it would point at no order.
            Executa(u"BEGIN DELETE FROM KAVRA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO; "_qs + apagaVinculo
                        + u" DELETE FROM KAVRA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO; END;"_qs,
                    {chave, devolucao});
        }
    // An order that was not confirmed closes here, without a manifest.
    if (!Efetivado) return true;
    // Read again from the database, so that a deletion made above shows as an empty result.
    auto pedido = Consulta(QStringLiteral("SELECT CODIGO_EMPRESA, DATA_EMISSAO, SEQUENCIAL_REGIAO_VENDA FROM KAVRA_VEN.PEDIDO "
                                          "WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"),
                           {chave});
    // A manifest for an order that the close deleted would carry nothing.
    if (pedido->isEmpty()) return true;
    // Taken before the insert because the same key is needed again to attach the orders below.
    const double romaneio = ProximoSequencial(QStringLiteral("KAVRA_VEN.SQ_ROMANEIO"));
    // Mixes two sources: company, departure date and sales region come from the order, with its
    // issue date as the departure, while plate, seal and carrier are those of the vehicle that
    // brought the goods back. The manifest is created with LIBERADO already at 1.
    Executa(QStringLiteral("INSERT /*PRG #5122*/ INTO KAVRA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, DATA_SAIDA, "
                           "SEQUENCIAL_REGIAO_VENDA, USUARIO_VISTO, OBSERVACOES, PLACA_VEICULO, NUMERO_LACRE, "
                           "SEQUENCIAL_TRANSPORTADORA, LIBERADO) VALUES (:SEQUENCIAL_ROMANEIO, :CODIGO_EMPRESA, SYSDATE, "
                           ":DATA_SAIDA, :SEQUENCIAL_REGIAO_VENDA, :USUARIO_VISTO, :OBSERVACOES, :PLACA_VEICULO, "
                           ":NUMERO_LACRE, :SEQUENCIAL_TRANSPORTADORA, 1)"),
            {{QStringLiteral("SEQUENCIAL_ROMANEIO"), romaneio},
             {QStringLiteral("CODIGO_EMPRESA"), pedido->fieldByName(u"CODIGO_EMPRESA"_qs).value()},
             {QStringLiteral("DATA_SAIDA"), pedido->fieldByName(u"DATA_EMISSAO"_qs).value()},
             {QStringLiteral("SEQUENCIAL_REGIAO_VENDA"), pedido->fieldByName(u"SEQUENCIAL_REGIAO_VENDA"_qs).value()},
             {QStringLiteral("USUARIO_VISTO"), UsuarioAtual().trimmed()},
             {QStringLiteral("OBSERVACOES"), ObsRomaneio},
             {QStringLiteral("PLACA_VEICULO"), Devolucao.placa_devolucao},
             {QStringLiteral("NUMERO_LACRE"), Devolucao.lacre_devolucao},
             {QStringLiteral("SEQUENCIAL_TRANSPORTADORA"), Devolucao.transportadora_devolucao}});
    // The orders to attach come from key list 0, not from the Pedido argument. The list must
    // therefore still hold this order from its last save; if something else refilled it, other
    // orders would receive the manifest.
    Executa(QStringLiteral("UPDATE /*PRG #5122*/ KAVRA_VEN.PEDIDO SET ORDEM_CARREGAMENTO = 0, SEQUENCIAL_ROMANEIO = :ROMANEIO "
                           "WHERE SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM KAVRA.CLAUSULA_IN WHERE CHAVE = 0)"),
            {{QStringLiteral("ROMANEIO"), romaneio}});
    return true;
}

} // namespace DevolucaoPedidoRegras
