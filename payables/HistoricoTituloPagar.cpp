/*
 * Builds the SQL texts that show where a payable came from, how it was settled and what is left of
 * an advance, and lays out the settlement history for printing. The Sql functions run nothing: the
 * caller opens the text and binds its parameters by name. PossuiLiquidacoes and
 * CompensacaoAdiantamento open their own query and hand back plain values. An invoice reaches a
 * title through VENCIMENTOS_NOTA or through SEQUENCIAL_NOTA_ENTRADA on the title itself, and the
 * direct link counts only where instalment rows are absent. ImprimeHistorico queries nothing and
 * prints just the rows and totals it is given.
 */
#include "payables/HistoricoTituloPagar.h"

#include "frame/U_KAVRA.h"
#include "frame/U_Relatorio_Default.h"
#include "payables/ColunasRelatorio.h"
#include "payables/Mensagens.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"

#include <QMap>

using kavra::ui::MessageKind;

namespace HistoricoTituloPagar {

// An unknown code gives an empty text, because QMap::value falls back to a default QString.
// SqlVencimentosNotaEntrada holds the same code list in its DECODE, so a new origin has to be
// added in both places.
QString TextoOrigem(const QString &Origem) {
    static const QMap<QString, QString> textos{
        {u"M"_qs, u"Notas de Entradas"_qs}, {u"T"_qs, u"Contatos"_qs},        {u"A"_qs, u"Adiantamentos"_qs},
        {u"D"_qs, u"Outras Despesas"_qs},   {u"P"_qs, u"Previsões"_qs},       {u"C"_qs, u"Acadêmico"_qs},
        {u"O"_qs, u"Conversão"_qs},         {u"L"_qs, u"Folha de Pagamento"_qs},
    };
    return textos.value(Origem);
}

// The two halves cannot return the same invoice: the first takes the title's direct link only when
// the invoice has no instalment rows at all, the second needs such a row. Without the NOT EXISTS
// an invoice linked both ways would be listed twice. In the first half the whole invoice total
// stands as the paid value and the advance is the title's own value. In the second, ADIANTAMENTO
// sums the instalments of every advance title on that invoice, not just of this one.
QString SqlNotaEntrada() {
    return QStringLiteral(
        "SELECT /*PRG #4044*/ N.SEQUENCIAL_NOTA_ENTRADA, N.NOTA_ENTRADA, N.ESPECIE, N.SERIE, N.DATA_ENTRADA, N.DATA_EMISSAO,\n"
        "       N.VALOR_TOTAL, N.VALOR_TOTAL VALOR_PAGO,\n"
        "       CASE WHEN T.ORIGEM = 'A' THEN T.VALOR ELSE 0 END ADIANTAMENTO\n"
        "  FROM KAVRA_FIN.TITULO_PAGAR T, KAVRA_MAT.NOTA_ENTRADA N\n"
        " WHERE T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
        "   AND N.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA\n"
        "   AND NOT EXISTS (SELECT 1 FROM KAVRA_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)\n"
        "UNION ALL\n"
        "SELECT N.SEQUENCIAL_NOTA_ENTRADA, N.NOTA_ENTRADA, N.ESPECIE, N.SERIE, N.DATA_ENTRADA, N.DATA_EMISSAO,\n"
        "       N.VALOR_TOTAL, V.VALOR_PAGO,\n"
        "       (SELECT NVL(SUM(V2.VALOR_PAGO), 0) FROM KAVRA_MAT.VENCIMENTOS_NOTA V2, KAVRA_FIN.TITULO_PAGAR T2\n"
        "         WHERE V2.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA\n"
        "           AND T2.SEQUENCIAL_TITULO_PAGAR = V2.SEQUENCIAL_TITULO_PAGAR AND T2.ORIGEM = 'A') ADIANTAMENTO\n"
        "  FROM KAVRA_MAT.VENCIMENTOS_NOTA V, KAVRA_MAT.NOTA_ENTRADA N\n"
        " WHERE V.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
        "   AND N.SEQUENCIAL_NOTA_ENTRADA = V.SEQUENCIAL_NOTA_ENTRADA");
}

// Sources of what an advance has used up; all but the settlement-type one
// count only for an advance that is not rejected and has cost lines.
QString SqlTotalAdiantamento() {
    // Each branch repeats the advance's own value and puts its amount under compensated or
    // refunded, so the outer GROUP BY folds them into one row per title. UNION ALL matters, since
    // two equal amounts must both count. An advance of 1000 with 300 on instalments and 200
    // refunded gives 300, 200 and a balance of 500. The PARAMETROS branch treats whatever the
    // instalments left as compensated once the advance occurrence is in the history. The last
    // branch adds only zeros, so an unused advance still returns a row with its full balance. The
    // arg call fills every %1 with the same filter.
    return QStringLiteral(
        "SELECT /*PRG #4044*/ VALOR_ADIANTAMENTO, SUM(T_COMPENSADO) T_COMPENSADO, SUM(T_RESARCIDO) T_RESARCIDO,\n"
        "       VALOR_ADIANTAMENTO - (SUM(T_COMPENSADO) + SUM(T_RESARCIDO)) SALDO\n"
        "  FROM (\n"
        "  SELECT T.VALOR VALOR_ADIANTAMENTO, 0 T_COMPENSADO,\n"
        "         R.VALOR - KAVRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(R.SEQUENCIAL_TITULO_RECEBER) T_RESARCIDO\n"
        "    FROM KAVRA_FIN.TITULO_PAGAR T, KAVRA_FIN.ADIANTAMENTO_FORNECEDOR A, KAVRA_FIN.ADIANTAMENTO_RESARCIMENTO AR,\n"
        "         KAVRA_FIN.TITULO_RECEBER R\n"
        "   WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND %1\n"
        "     AND A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
        "     AND AR.ID_ADIANTAMENTO_FORNECEDOR = A.ID_ADIANTAMENTO_FORNECEDOR\n"
        "     AND R.SEQUENCIAL_TITULO_RECEBER = AR.SEQUENCIAL_TITULO_RECEBER\n"
        "  UNION ALL\n"
        "  SELECT T.VALOR, V.VALOR_PAGO, 0\n"
        "    FROM KAVRA_FIN.TITULO_PAGAR T, KAVRA_MAT.VENCIMENTOS_NOTA V\n"
        "   WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND %1\n"
        "     AND V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
        "  UNION ALL\n"
        "  SELECT T.VALOR, T.VALOR - (SELECT NVL(SUM(V.VALOR_PAGO), 0) FROM KAVRA_MAT.VENCIMENTOS_NOTA V\n"
        "                              WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR), 0\n"
        "    FROM KAVRA_FIN.TITULO_PAGAR T, KAVRA_FIN.PARAMETROS P\n"
        "   WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND %1\n"
        "     AND P.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n"
        "     AND EXISTS (SELECT 1 FROM KAVRA_FIN.HISTORICO_OCORRENCIA H\n"
        "                  WHERE H.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
        "                    AND H.ID_OCORRENCIA_PAGAR = P.OCORRENCIA_ADIANTAMENTO)\n"
        "  UNION ALL\n"
        "  SELECT T.VALOR, LEAST(N.VALOR_TOTAL, T.VALOR), 0\n"
        "    FROM KAVRA_FIN.TITULO_PAGAR T, KAVRA_MAT.NOTA_ENTRADA N\n"
        "   WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND %1\n"
        "     AND N.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA\n"
        "     AND NOT EXISTS (SELECT 1 FROM KAVRA_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)\n"
        "  UNION ALL\n"
        "  SELECT T.VALOR, P.VALOR_PAGO, 0\n"
        "    FROM KAVRA_FIN.TITULO_PAGAR T, KAVRA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO P\n"
        "   WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE\n"
        "     AND P.SEQUENCIAL_TITULO_ADIANTAMENTO = T.SEQUENCIAL_TITULO_PAGAR\n"
        "  UNION ALL\n"
        "  SELECT T.VALOR, 0, 0\n"
        "    FROM KAVRA_FIN.TITULO_PAGAR T\n"
        "   WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND %1\n"
        "     AND T.SEQUENCIAL_NOTA_ENTRADA IS NULL\n"
        "     AND NOT EXISTS (SELECT 1 FROM KAVRA_FIN.ADIANTAMENTO_FORNECEDOR A, KAVRA_FIN.ADIANTAMENTO_RESARCIMENTO AR\n"
        "                      WHERE A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
        "                        AND AR.ID_ADIANTAMENTO_FORNECEDOR = A.ID_ADIANTAMENTO_FORNECEDOR)\n"
        "  ) GROUP BY VALOR_ADIANTAMENTO")
        .arg(QStringLiteral("T.ORIGEM = 'A' AND NVL(T.SITUACAO_APROVACAO, 'N') <> 'R'\n"
                            "     AND EXISTS (SELECT 1 FROM KAVRA_FIN.CUSTO_TITULO_PAGAR C\n"
                            "                  WHERE C.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)"));
}

// Lists the titles this advance helped to pay; SqlTitulosAdiantamento reads the same table from
// the other end. The outer join keeps a title whose supplier is not found, with an empty name.
QString SqlTipoBaixa() {
    return QStringLiteral(
        "SELECT /*PRG #4044*/ T.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, F.RAZAO_SOCIAL, T.DATA_BAIXA, P.VALOR_PAGO\n"
        "  FROM KAVRA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO P, KAVRA_FIN.TITULO_PAGAR T, KAVRA_MAT.FORNECEDOR F\n"
        " WHERE P.SEQUENCIAL_TITULO_ADIANTAMENTO = :CHAVE\n"
        "   AND T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR\n"
        "   AND F.CODIGO_FORNECEDOR (+) = T.CODIGO_FORNECEDOR\n"
        " ORDER BY T.SEQUENCIAL_TITULO_PAGAR");
}

// Finds the titles of an invoice by either link. The IN subquery, unlike a join, lists a title
// once even when it has several instalments on the invoice. The direct link is ignored for a title
// that has instalment rows on any invoice, because those rows then decide where it belongs. An
// origin code outside the DECODE comes back null.
QString SqlVencimentosNotaEntrada() {
    return QStringLiteral(
        "SELECT /* PRG #7927 */ DECODE(T.ORIGEM, 'M', 'Notas de Entradas', 'T', 'Contatos', 'A', 'Adiantamentos',\n"
        "       'D', 'Outras Despesas', 'P', 'Previsões', 'C', 'Acadêmico', 'O', 'Conversão', 'L', 'Folha de Pagamento') ORIGEM,\n"
        "       T.SEQUENCIAL_TITULO_PAGAR, E.CODIGO_ESPECIE, E.DESCRICAO, T.NUMERO_TITULO, T.DATA_EMISSAO, T.DATA_VENCIMENTO,\n"
        "       T.VALOR\n"
        "  FROM KAVRA_FIN.TITULO_PAGAR T, KAVRA_FIN.ESPECIE_TITULO E\n"
        " WHERE E.SEQUENCIAL_ESPECIE_TITULO (+) = T.SEQUENCIAL_ESPECIE_TITULO\n"
        "   AND (T.SEQUENCIAL_TITULO_PAGAR IN (SELECT V.SEQUENCIAL_TITULO_PAGAR FROM KAVRA_MAT.VENCIMENTOS_NOTA V\n"
        "                                        WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)\n"
        "        OR (T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
        "            AND NOT EXISTS (SELECT 1 FROM KAVRA_MAT.VENCIMENTOS_NOTA V\n"
        "                             WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)))\n"
        " ORDER BY T.DATA_EMISSAO, T.DATA_VENCIMENTO");
}

// Lists the advances used to pay this title. TOTAL_PAGO comes from its own subquery, so each row
// carries the same grand total next to the amount of its own advance: advances of 100 and 250 both
// show 350.
QString SqlTitulosAdiantamento() {
    return QStringLiteral(
        "SELECT /*PRG #4044*/ A.SEQUENCIAL_TITULO_PAGAR, A.NUMERO_TITULO, A.VALOR, A.DATA_BAIXA, A.CODIGO_FORNECEDOR,\n"
        "       F.RAZAO_SOCIAL, P.VALOR_PAGO,\n"
        "       (SELECT SUM(P2.VALOR_PAGO) FROM KAVRA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO P2\n"
        "         WHERE P2.SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo_pagar) TOTAL_PAGO\n"
        "  FROM KAVRA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO P, KAVRA_FIN.TITULO_PAGAR A, KAVRA_MAT.FORNECEDOR F\n"
        " WHERE P.SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo_pagar\n"
        "   AND A.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_ADIANTAMENTO\n"
        "   AND F.CODIGO_FORNECEDOR (+) = A.CODIGO_FORNECEDOR");
}

QString SqlHistoricoCancelamento() {
    return QStringLiteral(
        "SELECT /*PRG #4044*/ DATA_CRIACAO, USUARIO, DATA, VALOR\n"
        "  FROM KAVRA_FIN.HISTORICO_CANCELAMENTO_LIQUIDA\n"
        " WHERE TIPO = 'P' AND ID_DOCUMENTO = :sequencial_titulo\n"
        " ORDER BY DATA_CRIACAO DESC");
}

// The outer joins keep a cancellation in the list when its electronic payment or modality row no
// longer exists. A RETORNO outside the four codes shows as null, since the DECODE has no default.
QString SqlCancelamentoPagFor() {
    return QStringLiteral(
        "SELECT /*PRG #4044*/ P.NUMERO_PAGAMENTO, H.DATA_PAGAMENTO, M.MODALIDADE_PAGAMENTO,\n"
        "       DECODE(H.RETORNO, 'E', 'Enviado', 'O', 'OK', 'R', 'Rejeitado', 'F', 'Finalizado') RETORNO,\n"
        "       H.USUARIO_CANCELAMENTO, H.DATA_CANCELAMENTO, H.DATA_BAIXA\n"
        "  FROM KAVRA_FIN.HISTORICO_CANCELAMENTO_PAGFOR H, KAVRA_FIN.PAGAMENTO_ELETRONICO P, KAVRA_FIN.TITULO_PAGAR_MODALIDADE M\n"
        " WHERE H.SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo_pagar\n"
        "   AND P.SEQUENCIAL_PAGAMENTO (+) = H.SEQUENCIAL_PAGAMENTO\n"
        "   AND M.ID_TITULO_PAGAR_MODALIDADE (+) = H.ID_TITULO_PAGAR_MODALIDADE\n"
        " ORDER BY H.DATA_CANCELAMENTO DESC");
}

// A contract title keeps the rate it was contracted at.
QString SqlCotacao() {
    // Only origin 'T' takes the bound VALOR; any other origin, null included, takes the index
    // value for HOJE. COTACAO_HOJE ignores the origin, so both rates are available side by side.
    // Bind VALOR as a number: DECODE takes its return type from the first result, and a text there
    // would turn the rate into text.
    return QStringLiteral(
        "SELECT DECODE(:ORIGEM, 'T', :VALOR, KAVRA_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE)) VALOR_CAMBIO,\n"
        "       KAVRA_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE) COTACAO_HOJE\n"
        "  FROM DUAL");
}

// The creation of the title has no approval row, so the first half makes one up with order 0,
// which sorts ahead of positive approval ids. The sort goes by column position because the two
// halves name their columns differently. A null or unlisted TIPO is described as 'Pendente', while
// the TIPO column keeps the stored code.
QString SqlHistoricoAprovacao() {
    return QStringLiteral(
        "SELECT /*PRG #4044*/ 0 ORDEM, 'C' TIPO, 'Criação' DESCRICAO, USUARIO_CRIACAO USUARIO, DATA_CRIACAO DATA\n"
        "  FROM KAVRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo_pagar\n"
        "UNION ALL\n"
        "SELECT ID_TITULO_PAGAR_APROVACAO, TIPO,\n"
        "       DECODE(TIPO, 'V', 'Visto', 'A', 'Aprovação', 'R', 'Redirecionada', 'N', 'Não Aprovado', 'Pendente'), USUARIO, DATA\n"
        "  FROM KAVRA_FIN.TITULO_PAGAR_APROVACAO WHERE SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo_pagar\n"
        " ORDER BY 1, 5");
}

// MAX without GROUP BY returns one row even when no parameter row matches, and NVL then makes the
// count 1. Over several companies the highest count wins: 1 and 3 give 3.
QString SqlQtdeAprovacao() {
    return QStringLiteral("SELECT NVL(MAX(QTDE_APROVACAO_FINANCEIRA), 1) QTDE_APROVACAO_FINANCEIRA FROM KAVRA_FIN.PARAMETROS\n"
                          " WHERE (NVL(:codigo_empresa, 0) = 0 OR CODIGO_EMPRESA = :codigo_empresa)");
}

namespace {
// Starts from the conversions that have the title as a destination, then lists either side of all
// their items: "O" the source titles, anything else the resulting ones. The IN subquery keeps a
// destination found in several items from multiplying the rows and inflating the sum. A source
// title may be spread over items, so its amounts are added: 100 and 150 show as 250. A resulting
// title shows its own value, which is not an aggregate and therefore has to join the GROUP BY
// through %3. Titles of a company other than the conversion's are left out.
QString sqlConversao(const QString &lado) {
    return QStringLiteral(
               "SELECT /*PRG #4044*/ T.SEQUENCIAL_TITULO_PAGAR CHAVE, F.RAZAO_SOCIAL FORNECEDOR, T.DATA_EMISSAO, T.DATA_VENCIMENTO,\n"
               "       %1 VALOR, T.CODIGO_EMPRESA_LOCAL, T.CODIGO_EMPRESA, T.NUMERO_TITULO, C.SEQUENCIAL_CONVERSAO, C.DATA,\n"
               "       E.CODIGO_ESPECIE\n"
               "  FROM KAVRA_FIN.ITEM_CONVERSAO_PAGAR I, KAVRA_FIN.CONVERSAO_TITULO_PAGAR C, KAVRA_FIN.TITULO_PAGAR T,\n"
               "       KAVRA_MAT.FORNECEDOR F, KAVRA_FIN.ESPECIE_TITULO E\n"
               " WHERE I.SEQUENCIAL_CONVERSAO IN (SELECT X.SEQUENCIAL_CONVERSAO FROM KAVRA_FIN.ITEM_CONVERSAO_PAGAR X\n"
               "                                   WHERE X.SEQUENCIAL_TITULO_DESTINO = :sequencial_titulo_pagar)\n"
               "   AND C.SEQUENCIAL_CONVERSAO = I.SEQUENCIAL_CONVERSAO\n"
               "   AND T.SEQUENCIAL_TITULO_PAGAR = I.%2\n"
               "   AND T.CODIGO_EMPRESA = C.CODIGO_EMPRESA\n"
               "   AND F.CODIGO_FORNECEDOR (+) = T.CODIGO_FORNECEDOR\n"
               "   AND E.SEQUENCIAL_ESPECIE_TITULO (+) = T.SEQUENCIAL_ESPECIE_TITULO\n"
               " GROUP BY T.SEQUENCIAL_TITULO_PAGAR, F.RAZAO_SOCIAL, T.DATA_EMISSAO, T.DATA_VENCIMENTO, T.CODIGO_EMPRESA_LOCAL,\n"
               "       T.CODIGO_EMPRESA, T.NUMERO_TITULO, C.SEQUENCIAL_CONVERSAO, C.DATA, E.CODIGO_ESPECIE%3\n"
               " ORDER BY T.SEQUENCIAL_TITULO_PAGAR")
        .arg(lado == u"O" ? QStringLiteral("SUM(I.VALOR)") : QStringLiteral("T.VALOR"),
             lado == u"O" ? QStringLiteral("SEQUENCIAL_TITULO_PAGAR") : QStringLiteral("SEQUENCIAL_TITULO_DESTINO"),
             lado == u"O" ? QString() : QStringLiteral(", T.VALOR"));
}
} // namespace

QString SqlConversaoOrigem() { return sqlConversao(QStringLiteral("O")); }
QString SqlConversaoDestino() { return sqlConversao(QStringLiteral("D")); }

// A settlement without a currency counts as national. With no settlements the sums still return
// one row, and NVL makes both figures 0. The moeda_nacional parameter must not be null, or neither
// comparison holds and both totals stay 0 whatever was paid.
QString SqlResumo() {
    return QStringLiteral(
        "SELECT /*PRG #4044*/\n"
        "       NVL(SUM(CASE WHEN NVL(P.MOEDA_PAGAMENTO, :moeda_nacional) = :moeda_nacional THEN P.VALOR END), 0) VALOR_LIQUIDADO_N,\n"
        "       NVL(SUM(CASE WHEN NVL(P.MOEDA_PAGAMENTO, :moeda_nacional) <> :moeda_nacional THEN P.VALOR END), 0) VALOR_LIQUIDADO1_E\n"
        "  FROM KAVRA_FIN.PAGAMENTO_TITULO P, KAVRA_FIN.TIPO_BAIXA B\n"
        " WHERE P.SEQUENCIAL_TITULO_PAGAR = :sequencial\n"
        "   AND B.CODIGO_TIPO_BAIXA (+) = P.CODIGO_TIPO_BAIXA");
}

bool PossuiLiquidacoes(double SequencialTitulo) {
    // Only existence matters, so ROWNUM = 1 lets the database stop at the first settlement.
    auto q = AbreConsulta(QStringLiteral("SELECT /*PRG #4044*/ 1 FROM KAVRA_FIN.PAGAMENTO_TITULO WHERE SEQUENCIAL_TITULO_PAGAR = :sequencial"
                                         " AND ROWNUM = 1"),
                          {{QStringLiteral("sequencial"), SequencialTitulo}});
    return !q->isEmpty();
}

Compensacao CompensacaoAdiantamento(double SequencialTitulo) {
    auto q = AbreConsulta(SqlTotalAdiantamento(), {{QStringLiteral("CHAVE"), SequencialTitulo}});
    Compensacao c;
    // At most one row is expected, as the statement groups by the value of a single title. Without
    // a row every total stays 0, which also happens for a title that is not an advance and has
    // settled nothing, so a balance of 0 alone does not prove an advance was used up.
    for (q->first(); !q->eof(); q->next()) {
        c.adiantamento += q->fieldByName(QStringLiteral("VALOR_ADIANTAMENTO")).asFloat();
        c.compensado += q->fieldByName(QStringLiteral("T_COMPENSADO")).asFloat();
        c.ressarcido += q->fieldByName(QStringLiteral("T_RESARCIDO")).asFloat();
        c.saldo += q->fieldByName(QStringLiteral("SALDO")).asFloat();
    }
    return c;
}

void ImprimeHistorico(kavra::db::DataSet &Baixa, kavra::db::DataSet &Titulo, const ResumoHistorico &Resumo) {
    // No return follows, so the stop on an empty history relies on Recusa not coming back to this
    // point.
    if (Baixa.isEmpty()) Mensagens::Recusa(MessageKind::Information, u"Não há Dados para Imprimir! "_qs);
    namespace rp = kavra::report;
    TF_Relatorio_Default r;
    r.title = QStringLiteral("Histórico Pagamento");
    r.QRLabel1().item.text = r.title;
    // A column the title's dataset lacks prints as an empty text after its caption, so datasets
    // with fewer fields can still be printed. VALOR is read below without this check and has to be
    // there.
    auto campo = [&](const char *c) {
        const kavra::db::Field *f = Titulo.findField(QString::fromLatin1(c));
        if (!f) return QString();
        return f->dataType() == kavra::db::FieldType::DateTime ? kavra::DateTime(f->asFloat()).date().toString(u"dd/MM/yyyy"_qs)
                                                               : f->asString();
    };
    // The band must exist before labels are added through it. Its height of 60 holds four lines at
    // steps of 15, the last one shared by the due date, which ends at 250, and the value, which
    // starts at 260.
    r.titleBand.emplace(QStringLiteral("Cabecalho"), 60);
    r.titleBand->addLabel(QStringLiteral("Empresa"), {0, 0, 700, 14}, u"Empresa: "_qs + campo("RAZAO_SOCIAL_EMPRESA"));
    r.titleBand->addLabel(QStringLiteral("Numero"), {0, 15, 350, 14}, u"N° Título: "_qs + campo("NUMERO_TITULO"));
    r.titleBand->addLabel(QStringLiteral("Fornecedor"), {0, 30, 700, 14}, u"Fornecedor: "_qs + campo("RAZAO_SOCIAL_FORNECEDOR"));
    r.titleBand->addLabel(QStringLiteral("Vencimento"), {0, 45, 250, 14}, u"Vencimento: "_qs + campo("DATA_VENCIMENTO"));
    r.titleBand->addLabel(QStringLiteral("Valor"), {260, 45, 250, 14},
                          u"Valor: "_qs + QLocale(QLocale::Portuguese, QLocale::Brazil)
                                              .toString(Titulo.fieldByName(QStringLiteral("VALOR")).asFloat(), 'f', 2));
    // Each column starts 2 units after the previous one ends: "Data" begins at 32 and is 60 wide,
    // so "Tipo" begins at 94. The last column ends at 694, within the 700 of the header lines.
    // Widening one means moving all those to its right.
    static const QList<ColunaRelatorio> colunas{
        {"Conc.", "CONCILIADO", 0, 30, false},        {"Data", "DATA", 32, 60, false},
        {"Tipo", "CODIGO_TIPO_BAIXA", 94, 30, false}, {"Moeda", "CIFRA", 126, 34, false},
        {"Bruto", "VALOR_BRUTO", 162, 60, true},      {"Acréscimos", "ACRESCIMOS", 224, 60, true},
        {"Descontos", "DESCONTOS", 286, 60, true},    {"Líquido", "VALOR_LIQUIDO", 348, 60, true},
        {"Banco", "CODIGO_BANCO", 410, 32, false},    {"Agência", "CODIGO_AGENCIA", 444, 44, false},
        {"Conta", "NUMERO_CONTA", 490, 60, false},    {"Documento", "DOCUMENTO", 552, 70, false},
        {"Usuário", "USUARIO", 624, 70, false},
    };
    MontaColunasRelatorio(r, Baixa, colunas);
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    auto dinheiro = [&](double v) { return br.toString(v, 'f', 2); };
    r.summary.emplace(QStringLiteral("Resumo"), 80);
    double y = 0;
    // Each call prints one row and moves y down by 15, so the order of the calls is the order on
    // paper and a skipped row leaves no gap. The five possible rows need 75 of the band's 80
    // units; a sixth would need a taller band.
    auto linha = [&](const QString &nome, const QString &rotulo, double v) {
        r.summary->addLabel(nome, {0, y, 120, 14}, rotulo);
        r.summary->addLabel(nome + u"Valor"_qs, {120, y, 100, 14}, dinheiro(v), {}, Qt::AlignRight);
        y += 15;
    };
    linha(QStringLiteral("Original"), QStringLiteral("Original"), Titulo.fieldByName(QStringLiteral("VALOR")).asFloat());
    // This is the title's own VALOR_LIQUIDO, not the settlement column of the same name in Baixa.
    // The row is dropped when the title's dataset does not carry it.
    if (kavra::db::Field *atualizado = Titulo.findField(QStringLiteral("VALOR_LIQUIDO")))
        linha(QStringLiteral("Atualizado"), QStringLiteral("Atualizado"), atualizado->asFloat());
    // Only the currencies the screen shows are summed up on paper.
    linha(QStringLiteral("LiquidadoN"), Resumo.legendaNacional, Resumo.liquidadoNacional);
    if (Resumo.estrangeiro) linha(QStringLiteral("LiquidadoE"), QStringLiteral("Liquidado"), Resumo.liquidadoEstrangeiro);
    linha(QStringLiteral("EmAberto"), QStringLiteral("Em Aberto"), Resumo.emAberto);
    r.QRBand4().addLabel(QStringLiteral("Sistema"), {0, 2, 300, 12}, QStringLiteral("KAVRA - Sistemas Corporativos (RB)"));
    r.CarregaLogotipo();
    // The bands and the logo are complete before Gera turns the layout into the document to
    // preview.
    TRelatorioVisualizacao documento(r.Gera());
    kavra::ui::Application::instance().dialogs().preview(documento);
}

} // namespace HistoricoTituloPagar
