#include "receivables/TituloReceberSql.h"

#include "platform/db/UpdateSql.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <vector>

namespace TituloReceberSql {
namespace {

// The currency of a title is foreign-but-unlisted (F) when it is none of the
// three currencies of the configuration; the exchange rate (X) of an invoiced
// title is the one of its invoicing when recorded.
const QString kMoedaF = QStringLiteral(
    "TITULO_RECEBER.CODIGO_INDICE <> NVL(CFG.MOEDA_NACIONAL, -1) AND TITULO_RECEBER.CODIGO_INDICE <> NVL(CFG.MOEDA_ESTRANGEIRA1, -1) "
    "AND TITULO_RECEBER.CODIGO_INDICE <> NVL(CFG.MOEDA_ESTRANGEIRA2, -1)");
// The title's index on a day; a title in the national currency needs no
// server call (its index is 1 every day), which keeps a long list fast.
QString indice(const QString &data) {
    return u"CASE WHEN TITULO_RECEBER.CODIGO_INDICE = CFG.MOEDA_NACIONAL THEN 1 ELSE KAVRA_FIN.VALOR_INDICE(TITULO_RECEBER.CODIGO_INDICE, "_qs
           + data + u") END"_qs;
}
const QString kCambio = u"CASE WHEN TITULO_RECEBER.ORIGEM = 'F' THEN NVL(TITULO_RECEBER.VALOR_CAMBIO_FATURAMENTO, "_qs
                        + indice(QStringLiteral("TITULO_RECEBER.DATA_EMISSAO")) + u") ELSE "_qs
                        + indice(QStringLiteral("TITULO_RECEBER.DATA_EMISSAO")) + u" END"_qs;
const QString kDataReferencia = QStringLiteral(
    "CASE WHEN TITULO_RECEBER.DATA_BAIXA IS NULL THEN :HOJE ELSE TRUNC(TITULO_RECEBER.DATA_BAIXA) END");

const QString kChave = QStringLiteral("TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER");
const QString kPkg = QStringLiteral("KAVRA_FIN.PKG_TITULO_RECEBER.");
const QString kDescricaoTitulo = QStringLiteral("SUBSTR(NVL(CLIENTE.RAZAO_SOCIAL, EMPENHO.DESCRICAO), 1, 40)");
// The same for sorting: the budget's description looked up only for a title
// without a client's name, not joined beside every title (the list's test
// of the budget keeps only titles whose budget is there to find).
const QString kDescricaoTituloOrdem = QStringLiteral(
    "SUBSTR(NVL(CLIENTE.RAZAO_SOCIAL, (SELECT E.DESCRICAO FROM KAVRA_GER.EMPENHO E "
    "WHERE E.CODIGO_EMPENHO = TITULO_RECEBER.CODIGO_EMPENHO)), 1, 40)");
const QString kValorLiquido = QStringLiteral("NVL(TITULO_RECEBER.VALOR - TITULO_RECEBER.VALOR_RECEBIDO, 0)");

// A title's amounts as the list reads them: the package's call for each
// (the embedded engine keeps the title's receipts at hand between calls), or
// where the engine writes a table function into the statement's own plan,
// the columns of the package's VALORES joined beside each title: one read of
// its receipts rather than a query per amount. Receipts are dated by day,
// so the list's day gives what the clock would.
struct Valores {
    QString aberto, atualizado, cancelado, recebido, juncao;
};
Valores valores(bool juntados) {
    if (juntados)
        return {QStringLiteral("VALORES.ABERTO"), QStringLiteral("VALORES.ATUALIZADO"), QStringLiteral("VALORES.CANCELADO"),
                QStringLiteral("VALORES.LIQUIDADO"),
                u"  LEFT JOIN TABLE("_qs + kPkg + u"VALORES("_qs + kChave + u", :HOJE)) VALORES ON 1 = 1\n"_qs};
    return {kPkg + u"VALOR_ABERTO("_qs + kChave + u')', kPkg + u"VALOR_ATUALIZADO("_qs + kChave + u", :HOJE)"_qs,
            kPkg + u"VALOR_CANCELADO("_qs + kChave + u')',
            kPkg + u"VALOR_LIQUIDADO("_qs + kChave + u", :HOJE, TITULO_RECEBER.CODIGO_INDICE)"_qs, QString()};
}
QString liquido(const Valores &v) { return u"(TITULO_RECEBER.VALOR - ROUND("_qs + v.recebido + u", 2))"_qs; }
QString valorAtualizado(const Valores &v) {
    return u"CASE WHEN "_qs + kMoedaF + u" THEN "_qs + liquido(v) + u" * "_qs + indice(QStringLiteral(":HOJE")) + u" ELSE "_qs
           + v.atualizado + u" END"_qs;
}

// The cancelled and received sums (the list's VALOR_CANCELADO and VALOR_RECEBIDO_GRID) for
// sorting: one GROUP BY over the receipts, which the engine builds once and
// looks each title up in, rather than a package call per title.
// Cancellations are receipts of TIPO C and invoice receipts whose settlement
// type is N...; the rest were received.
QString somaRecebimentos(bool cancelados, const QString &ateDia) {
    const QString dia = ateDia.isEmpty() ? QString() : u" AND TRUNC(R.DATA_RECEBIMENTO) <= "_qs + ateDia;
    const QString diaF = ateDia.isEmpty() ? QString() : u" AND TRUNC(F.DATA) <= "_qs + ateDia;
    const QString tipo = cancelados ? u"R.TIPO = 'C'"_qs : u"(R.TIPO IS NULL OR R.TIPO <> 'C')"_qs;
    const QString tipoF = cancelados ? u"B.TIPO LIKE 'N%'"_qs : u"(B.TIPO IS NULL OR B.TIPO NOT LIKE 'N%')"_qs;
    return u"NVL((SELECT S.SOMA FROM (SELECT M.SEQ, SUM(M.VALOR) SOMA FROM ("
           "SELECT R.SEQUENCIAL_TITULO_RECEBER SEQ, R.VALOR FROM KAVRA_FIN.RECEBIMENTO_TITULO R WHERE "_qs + tipo + dia
           + u" UNION ALL SELECT F.SEQUENCIAL_TITULO_RECEBER SEQ, F.VALOR_BRUTO VALOR FROM KAVRA_FIN.RECEBIMENTO_FATURA F"
             " LEFT JOIN KAVRA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA WHERE "_qs + tipoF + diaF
           + u") M GROUP BY M.SEQ) S WHERE S.SEQ = "_qs + kChave + u"), 0)"_qs;
}

// VALOR_ATUALIZADO for sorting: the package's rule over the sums of the
// MOV join, so the order comes from one pass rather than a call per title.
// The open amount is the value less rebate, receipts and cancellations (none
// once settled); overdue it takes the fine (a percentage) and the daily
// interest, rounded to cents; until the discount's day, less the discount.
// The arithmetic runs in the package's order, so each value is the one shown.
// The list's day is a whole day: a title is overdue when its due date, with
// or without a time, is before it (no TRUNC to work out for that).
QString valorAtualizadoPelaRegra() {
    const QString aberto = QStringLiteral(
        "(NVL(TITULO_RECEBER.VALOR, 0) - NVL(TITULO_RECEBER.ABATIMENTO, 0) - NVL(MOV.RECEBIDO, 0) - NVL(MOV.CANCELADO, 0))");
    const QString atraso = QStringLiteral("(:HOJE - TRUNC(TITULO_RECEBER.DATA_VENCIMENTO))");
    const QString comDesconto = u"("_qs + aberto + u" - NVL(TITULO_RECEBER.DESCONTO, 0))"_qs;
    const QString regra = u"CASE WHEN TITULO_RECEBER.DATA_BAIXA IS NOT NULL OR "_qs + aberto + u" <= 0 THEN 0"
                          " WHEN TITULO_RECEBER.DATA_VENCIMENTO < :HOJE THEN ROUND("_qs + aberto
                          + u" + "_qs + aberto + u" * NVL(TITULO_RECEBER.MULTA, 0) / 100.0 + NVL(TITULO_RECEBER.MORA_DIARIA, 0) * "_qs
                          + atraso + u", 2)"
                          " WHEN TITULO_RECEBER.DATA_DESCONTO IS NOT NULL AND :HOJE <= TRUNC(TITULO_RECEBER.DATA_DESCONTO)"
                          " THEN CASE WHEN "_qs + comDesconto + u" > 0 THEN "_qs + comDesconto + u" ELSE 0 END"
                          " ELSE "_qs + aberto + u" END"_qs;
    const QString liquido = u"(TITULO_RECEBER.VALOR - ROUND("_qs + somaRecebimentos(false, QStringLiteral(":HOJE")) + u", 2))"_qs;
    QString valor = u"CASE WHEN "_qs + kMoedaF + u" THEN "_qs + liquido + u" * "_qs + indice(QStringLiteral(":HOJE")) + u" ELSE "_qs
                    + regra + u" END"_qs;
    // The configuration's one row read once for the statement, not joined
    // and read again beside each title.
    static const QRegularExpression cfg(QStringLiteral(R"(\bCFG\.(\w+))"));
    return valor.replace(cfg, QStringLiteral("(SELECT \\1 FROM KAVRA.CONFIG_KAVRA)"));
}

QString lucroPerda(bool comMoedaNacional) {
    return u"CASE WHEN NVL(TITULO_RECEBER.VALOR_LUCRO_PERDA, 0) <> 0 "
           "AND NVL(TITULO_RECEBER.CODIGO_INDICE_LUCRO_PERDA, -1) <> NVL(TITULO_RECEBER.CODIGO_INDICE, -1) "
           "THEN KAVRA_FIN.VALOR_TITULO_LUCRO_PERDA(TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER, "_qs
           + kDataReferencia + u") "_qs
           + (comMoedaNacional ? u"WHEN TITULO_RECEBER.CODIGO_INDICE <> NVL(CFG.MOEDA_NACIONAL, -1) THEN TITULO_RECEBER.VALOR * "_qs
                                     + kCambio + u" "_qs
                               : QString())
           + u"ELSE TITULO_RECEBER.VALOR END"_qs;
}

QString blocos() {
    QStringList lines;
    auto bloco = [&](const QString &tag, const QString &condition) {
        lines << u"/*CRITERIO-"_qs + tag + u"(I)*/ AND "_qs + condition + u" /*CRITERIO-"_qs + tag + u"(F)*/"_qs;
    };
    const char *const campos[][2] = {
        {"00", "TITULO_RECEBER.NUMERO_TITULO == :NUMERO_TITULO"},
        {"01", "TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER == :CHAVE"},
        {"02", "ESPECIE_TITULO.CODIGO_ESPECIE == :CODIGO_ESPECIE"},
        {"03", "TITULO_RECEBER.NUMERO_TITULO_BANCO == :NUMERO_TITULO_BANCO"},
        {"04", "CLIENTE.RAZAO_SOCIAL == :FAVORECIDO"},
        {"05", "CLIENTE.NOME_FANTAZIA == :NOME_FANTAZIA"},
        {"06", "ns.nota_saida == :nota_saida"},
        {"07", "TITULO_RECEBER.DATA_EMISSAO == :DATA_EMISSAO"},
        {"08", "TITULO_RECEBER.DATA_VENCIMENTO == :DATA_VENCIMENTO"},
        {"09", "TITULO_RECEBER.DATA_VENCIMENTO_ORIGINAL == :DATA_VENCIMENTO_ORIGINAL"},
        {"10", "TITULO_RECEBER.DATA_BAIXA == :DATA_BAIXA"},
        {"11", "TITULO_RECEBER.VALOR == :VALOR"},
        {"12", "REPRESENTANTE.RAZAO_SOCIAL == :AGENTE"},
        {"13", "EMPENHO.DESCRICAO == :EMPENHO"},
        {"14", "BO.SEQUENCIAL_BORDERO == :BORDERO"},
        {"15", "TITULO_RECEBER.CODIGO_CLIENTE == :CODIGO_CLIENTE"},
        {"16", "INV.NUMERO_INVOICE == :NUMERO_INVOICE"},
        {"17", "INV.ID_ORDEM_VENDA == :NUMERO_ORDEM_VENDA"},
        {"18", "OV.NUMERO_REFERENCIA_FRIGORIFICO == :NUMERO_REFERENCIA_FRIGORIFICO"},
        {"19", "OV.NUMERO_REFERENCIA_CLIENTE == :NUMERO_REFERENCIA_CLIENTE"},
        {"20", "TR_BOLETO.GERADO == :GERADO"},
    };
    for (const auto &c : campos) bloco(QString::fromLatin1(c[0]), QString::fromUtf8(c[1]));
    // Dates written with their format: the session's date format plays no part.
    const QString desde1500 = QStringLiteral("TO_DATE('01/01/1500', 'DD/MM/YYYY')");
    bloco(QStringLiteral("A"), QStringLiteral("TITULO_RECEBER.DATA_BAIXA IS NULL"));
    bloco(QStringLiteral("B"), QStringLiteral("TITULO_RECEBER.DATA_VENCIMENTO >= :HOJE"));
    bloco(QStringLiteral("C"), QStringLiteral("TITULO_RECEBER.DATA_VENCIMENTO < :HOJE"));
    bloco(QStringLiteral("D"), u"TITULO_RECEBER.DATA_BAIXA > "_qs + desde1500);
    bloco(QStringLiteral("U"), QStringLiteral("TITULO_RECEBER.USUARIO_CRIACAO = :USUARIO"));
    bloco(QStringLiteral("E"), QStringLiteral("TITULO_RECEBER.CODIGO_EMPRESA = :EMPRESA"));
    bloco(QStringLiteral("F"), u"((TITULO_RECEBER.DATA_VENCIMENTO >= :HOJE) OR (TITULO_RECEBER.DATA_BAIXA > "_qs + desde1500 + u"))"_qs);
    bloco(QStringLiteral("G"), u"((TITULO_RECEBER.DATA_VENCIMENTO < :HOJE) OR (TITULO_RECEBER.DATA_BAIXA > "_qs + desde1500 + u"))"_qs);
    bloco(QStringLiteral("21"), QStringLiteral("TITULO_RECEBER.DATA_VENCIMENTO BETWEEN :DATA_INICIAL AND :DATA_FINAL"));
    return lines.join(u'\n');
}

// The list's joins, in order: the alias, the alias its condition names
// besides the titles, for one that can drop a title the same test as a
// condition on the title (a narrow statement over the list that names
// nothing of it tests that instead: one lookup, not one per title), and its
// text.
struct Juncao {
    const char *alias;
    const char *apos;
    const char *filtro;
    const char *texto;
    bool soParaOrdem = false;   // joined only to work out an order: never in the list itself
};
constexpr Juncao kJuncoes[] = {
    {"EMPRESA", "", "TITULO_RECEBER.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KAVRA_FIS.EMPRESA)",
     " INNER JOIN KAVRA_FIS.EMPRESA EMPRESA ON EMPRESA.CODIGO_EMPRESA = TITULO_RECEBER.CODIGO_EMPRESA\n"},
    {"PERMITIDAS", "EMPRESA", "TITULO_RECEBER.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KAVRA.EMPRESAS_PERMITIDAS)",
     " INNER JOIN KAVRA.EMPRESAS_PERMITIDAS PERMITIDAS ON PERMITIDAS.CODIGO_EMPRESA = EMPRESA.CODIGO_EMPRESA\n"},
    {"LOCAL", "", "TITULO_RECEBER.CODIGO_EMPRESA_LOCAL IN (SELECT CODIGO_EMPRESA FROM KAVRA_FIS.EMPRESA)",
     " INNER JOIN KAVRA_FIS.EMPRESA LOCAL ON LOCAL.CODIGO_EMPRESA = TITULO_RECEBER.CODIGO_EMPRESA_LOCAL\n"},
    {"EMPENHO", "", "TITULO_RECEBER.CODIGO_EMPENHO IN (SELECT CODIGO_EMPENHO FROM KAVRA_GER.EMPENHO)",
     " INNER JOIN KAVRA_GER.EMPENHO EMPENHO ON EMPENHO.CODIGO_EMPENHO = TITULO_RECEBER.CODIGO_EMPENHO\n"},
    {"ESPECIE_TITULO", "",
     "TITULO_RECEBER.SEQUENCIAL_ESPECIE_TITULO IN (SELECT SEQUENCIAL_ESPECIE_TITULO FROM KAVRA_FIN.ESPECIE_TITULO)",
     " INNER JOIN KAVRA_FIN.ESPECIE_TITULO ESPECIE_TITULO ON ESPECIE_TITULO.SEQUENCIAL_ESPECIE_TITULO = TITULO_RECEBER.SEQUENCIAL_ESPECIE_TITULO\n"},
    // The title itself again: it never drops one.
    {"TR_BOLETO", "", "",
     " INNER JOIN (SELECT T.SEQUENCIAL_TITULO_RECEBER,\n"
     "                    CASE WHEN NOT EXISTS (SELECT 1 FROM KAVRA_FIN.TITULO_RECEB_INCONSISTENCIA I WHERE I.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)\n"
     "                          AND EXISTS (SELECT 1 FROM KAVRA_FIN.TITULO_RECEBER_BOLETO B WHERE B.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)\n"
     "                         THEN 'Sim' ELSE 'Não' END GERADO\n"
     "               FROM KAVRA_FIN.TITULO_RECEBER T) TR_BOLETO ON TR_BOLETO.SEQUENCIAL_TITULO_RECEBER = TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER\n"},
    {"CFG", "", "", "  LEFT JOIN KAVRA.CONFIG_KAVRA CFG ON 1 = 1\n"},
    {"MOEDA_NACIONAL", "CFG", "", "  LEFT JOIN KAVRA_FIN.INDICE MOEDA_NACIONAL ON MOEDA_NACIONAL.CODIGO_INDICE = CFG.MOEDA_NACIONAL\n"},
    {"CLIENTE", "", "", "  LEFT JOIN KAVRA_FIN.CLIENTE CLIENTE ON CLIENTE.CODIGO_CLIENTE = TITULO_RECEBER.CODIGO_CLIENTE\n"},
    {"EMITENTE", "", "", "  LEFT JOIN KAVRA_FIN.CLIENTE EMITENTE ON EMITENTE.CODIGO_CLIENTE = TITULO_RECEBER.CODIGO_CLIENTE_EMITENTE\n"},
    {"CEDENTE", "", "", "  LEFT JOIN KAVRA_FIN.CLIENTE CEDENTE ON CEDENTE.CODIGO_CLIENTE = TITULO_RECEBER.CODIGO_CEDENTE\n"},
    {"REPRESENTANTE", "", "",
     "  LEFT JOIN KAVRA_FIN.REPRESENTANTE REPRESENTANTE ON REPRESENTANTE.CODIGO_REPRESENTANTE = TITULO_RECEBER.CODIGO_REPRESENTANTE\n"},
    {"OBJETO_CUSTO", "", "",
     "  LEFT JOIN KAVRA_GER.OBJETO_CUSTO OBJETO_CUSTO ON OBJETO_CUSTO.CODIGO_OBJETO_CUSTO = TITULO_RECEBER.CODIGO_OBJETO_CUSTO\n"},
    {"ESPECIE_COBRANCA", "", "",
     "  LEFT JOIN KAVRA_FIN.ESPECIE_COBRANCA ESPECIE_COBRANCA ON ESPECIE_COBRANCA.ID_ESPECIE_COBRANCA = TITULO_RECEBER.ID_ESPECIE_COBRANCA\n"},
    {"INDICE", "", "", "  LEFT JOIN KAVRA_FIN.INDICE INDICE ON INDICE.CODIGO_INDICE = TITULO_RECEBER.CODIGO_INDICE\n"},
    {"BANCO", "", "", "  LEFT JOIN KAVRA_FIN.BANCO BANCO ON BANCO.CODIGO_BANCO = TITULO_RECEBER.CODIGO_BANCO\n"},
    {"BANCO_CORRES", "", "", "  LEFT JOIN KAVRA_FIN.BANCO BANCO_CORRES ON BANCO_CORRES.CODIGO_BANCO = TITULO_RECEBER.BANCO_CORRESPONDENTE\n"},
    {"CONTA_CORRENTE", "", "",
     "  LEFT JOIN KAVRA_FIN.CONTA_CORRENTE CONTA_CORRENTE ON CONTA_CORRENTE.SEQUENCIAL_CONTA_CORRENTE = TITULO_RECEBER.SEQUENCIAL_CONTA_CORRENTE\n"},
    {"CONTA_CORRES", "", "",
     "  LEFT JOIN KAVRA_FIN.CONTA_CORRENTE CONTA_CORRES ON CONTA_CORRES.SEQUENCIAL_CONTA_CORRENTE = TITULO_RECEBER.SEQ_CONTA_CORRESPONDENTE\n"},
    {"BO", "", "", "  LEFT JOIN KAVRA_FIN.BORDERO BO ON BO.SEQUENCIAL_BORDERO = TITULO_RECEBER.SEQUENCIAL_BORDERO\n"},
    {"CEP", "CLIENTE", "", "  LEFT JOIN KAVRA_FIN.CEP CEP ON CEP.CEP = CLIENTE.CEP\n"},
    {"CIDADE", "CEP", "", "  LEFT JOIN KAVRA_FIN.CIDADE CIDADE ON CIDADE.CODIGO_CIDADE = CEP.CODIGO_CIDADE\n"},
    // One relationship row per title (its first), so a title is listed
    // once. Joined row by row, not as a derived table: that one would be
    // built whole before the first title comes.
    {"RT", "", "",
     "  LEFT JOIN KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER RT\n"
     "         ON RT.ID_RELACIONAMENTO_TITULO = (SELECT MIN(R2.ID_RELACIONAMENTO_TITULO) FROM KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER R2\n"
     "                                            WHERE R2.SEQUENCIAL_TITULO_RECEBER = TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER)\n"},
    {"CT", "RT", "", "  LEFT JOIN KAVRA_VEN.CONTAINER CT ON CT.SEQUENCIAL_PEDIDO = RT.SEQUENCIAL_PEDIDO\n"},
    {"INV", "CT", "", "  LEFT JOIN KAVRA_VEN.INVOICE INV ON INV.ID_INVOICE = CT.ID_INVOICE\n"},
    {"OV", "INV", "", "  LEFT JOIN KAVRA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = INV.ID_ORDEM_VENDA\n"},
    {"NS", "RT", "", "  LEFT JOIN KAVRA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = RT.SEQUENCIAL_NOTA_SAIDA\n"},
    {"DEV", "NS", "",
     "  LEFT JOIN (SELECT ND.SEQUENCIAL_NOTA_SAIDA, MAX(NE.NOTA_ENTRADA) NOTA_ENTRADA, MAX(NE.ESPECIE) ESPECIE, MAX(NE.SERIE) SERIE\n"
     "               FROM KAVRA_MAT.NOTA_DEVOLUCAO ND\n"
     "              INNER JOIN KAVRA_MAT.ENTRADA_NOTA_DEVOLUCAO END_ ON END_.SEQUENCIAL_NOTA_DEVOLUCAO = ND.SEQUENCIAL_NOTA_DEVOLUCAO\n"
     "              INNER JOIN KAVRA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = END_.SEQUENCIAL_NOTA_ENTRADA\n"
     "              GROUP BY ND.SEQUENCIAL_NOTA_SAIDA) DEV ON DEV.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA\n"},
    // The sales order and its references of each title's first relationship,
    // as the database's triggers keep them: one row a title.
    {"TOV", "", "",
     "  LEFT JOIN KAVRA_FIN.TITULO_RECEBER_ORDEM_VENDA TOV\n"
     "         ON TOV.SEQUENCIAL_TITULO_RECEBER = TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER\n",
     true},
    // The titles with a boleto and those with an inconsistency (TR_BOLETO's
    // "Sim" is a boleto and none), each set built once and looked up per
    // title rather than two lookups opened per title.
    {"COM_BOLETO", "", "",
     "  LEFT JOIN (SELECT DISTINCT B.SEQUENCIAL_TITULO_RECEBER SEQ FROM KAVRA_FIN.TITULO_RECEBER_BOLETO B) COM_BOLETO\n"
     "         ON COM_BOLETO.SEQ = TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER\n",
     true},
    {"INCONSISTENTE", "", "",
     "  LEFT JOIN (SELECT DISTINCT I.SEQUENCIAL_TITULO_RECEBER SEQ FROM KAVRA_FIN.TITULO_RECEB_INCONSISTENCIA I) INCONSISTENTE\n"
     "         ON INCONSISTENTE.SEQ = TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER\n",
     true},
    // Every title's receipts and cancellations summed in one GROUP BY, as
    // the amounts' package sums them (see somaRecebimentos).
    {"MOV", "", "",
     "  LEFT JOIN (SELECT M.SEQ, SUM(CASE WHEN M.CANCELADO = 1 THEN 0 ELSE M.VALOR END) RECEBIDO,\n"
     "                    SUM(CASE WHEN M.CANCELADO = 1 THEN M.VALOR ELSE 0 END) CANCELADO\n"
     "               FROM (SELECT R.SEQUENCIAL_TITULO_RECEBER SEQ, CASE WHEN R.TIPO = 'C' THEN 1 ELSE 0 END CANCELADO, R.VALOR\n"
     "                       FROM KAVRA_FIN.RECEBIMENTO_TITULO R\n"
     "                     UNION ALL\n"
     "                     SELECT F.SEQUENCIAL_TITULO_RECEBER SEQ, CASE WHEN B.TIPO LIKE 'N%' THEN 1 ELSE 0 END CANCELADO, F.VALOR_BRUTO VALOR\n"
     "                       FROM KAVRA_FIN.RECEBIMENTO_FATURA F\n"
     "                       LEFT JOIN KAVRA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA) M\n"
     "              GROUP BY M.SEQ) MOV ON MOV.SEQ = TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER\n",
     true},
};

template <typename Keep>
QString juncoes(Keep keep) {
    QString text;
    for (const Juncao &j : kJuncoes)
        if (keep(j)) text += QString::fromUtf8(j.texto);
    return text;
}

// The columns the list sorts by their value alone: a narrow statement over
// the titles and only the joins the value names gives the order. What the
// first page of a sort may walk instead, bounded, with the list's conditions
// tested only on the titles walked:
// - OrdemVenda: a column of the titles' sales orders (TOV), whose index of
//   the value with the key after it holds every title;
// - Juncao: a value worked out from one column of the title, every title
//   paired with it by that column alone, which the engine reads from an
//   index of the titles covering it and the key: a joined table's column
//   (species, client, currency, collection species), or what the key alone
//   finds (the boletos generated, the sums received and cancelled). Far
//   less than the list's conditions on each.
enum class Percurso { Nenhum, OrdemVenda, Juncao };
struct Ordenavel {
    const char *coluna;
    QString expressao;
    Percurso percurso = Percurso::Nenhum;
    const char *juncao = "";   // Juncao: the titles' column the join follows, which an index holds beside the key
};
const std::vector<Ordenavel> &ordenaveis() {
    static const std::vector<Ordenavel> table{
        {"CODIGO_ESPECIE", QStringLiteral("ESPECIE_TITULO.CODIGO_ESPECIE"), Percurso::Juncao, "SEQUENCIAL_ESPECIE_TITULO"},
        {"DESCRICAO_TITULO", kDescricaoTituloOrdem},
        {"FAVORECIDO", kDescricaoTituloOrdem},
        {"CIDADE_CLIENTE", QStringLiteral("CIDADE.DESCRICAO"), Percurso::Juncao, "CODIGO_CLIENTE"},
        {"CIFRA", QStringLiteral("INDICE.CIFRA"), Percurso::Juncao, "CODIGO_INDICE"},
        {"DESCRICAO_ESPECIE_COBRANCA", QStringLiteral("ESPECIE_COBRANCA.DESCRICAO"), Percurso::Juncao, "ID_ESPECIE_COBRANCA"},
        {"NUMERO_ORDEM_VENDA", QStringLiteral("TOV.ID_ORDEM_VENDA"), Percurso::OrdemVenda},
        {"NUMERO_REFERENCIA_FRIGORIFICO", QStringLiteral("TOV.NUMERO_REFERENCIA_FRIGORIFICO"), Percurso::OrdemVenda},
        {"NUMERO_REFERENCIA_CLIENTE", QStringLiteral("TOV.NUMERO_REFERENCIA_CLIENTE"), Percurso::OrdemVenda},
        {"GERADO", QStringLiteral("CASE WHEN INCONSISTENTE.SEQ IS NULL AND COM_BOLETO.SEQ IS NOT NULL THEN 'Sim' ELSE 'Não' END"),
         Percurso::Juncao, "SEQUENCIAL_TITULO_RECEBER"},
        {"VALOR_LIQUIDO", kValorLiquido},
        {"VALOR_CANCELADO", somaRecebimentos(true, QString()), Percurso::Juncao, "SEQUENCIAL_TITULO_RECEBER"},
        {"VALOR_RECEBIDO_GRID", somaRecebimentos(false, QStringLiteral(":HOJE")), Percurso::Juncao, "SEQUENCIAL_TITULO_RECEBER"},
        {"VALOR_ATUALIZADO", valorAtualizadoPelaRegra()},
    };
    return table;
}

QString semComentarios(QString text) {
    static const QRegularExpression comment(QStringLiteral(R"(/\*.*?\*/)"), QRegularExpression::DotMatchesEverythingOption);
    return text.remove(comment);
}

// The aliases a text names before a dot, comments left out.
QSet<QString> aliases(const QString &sql) {
    static const QRegularExpression alias(QStringLiteral(R"(\b([A-Za-z_][A-Za-z0-9_]*)\s*\.)"));
    const QString text = semComentarios(sql);
    QSet<QString> found;
    for (auto it = alias.globalMatch(text); it.hasNext();) found.insert(it.next().captured(1).toUpper());
    return found;
}

// Whether the conditions are only the list's company and status blocks,
// which keep a good share of the titles: walking an index in a column's order
// then meets a page's worth of them at once. Under any other (a number, a
// client, a date) the titles that pass may lie anywhere along it.
bool soEmpresaESituacao(QString condicoes) {
    static const QRegularExpression amplo(QStringLiteral(R"(/\*CRITERIO-([A-G])\(I\)\*/.*?/\*CRITERIO-\1\(F\)\*/)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    return semComentarios(condicoes.remove(amplo)).trimmed().isEmpty();
}

} // namespace

QStringList Lista(bool valoresJuntados) {
    const Valores v = valores(valoresJuntados);
    const QString indiceHoje = indice(QStringLiteral(":HOJE"));
    const QString indiceEmissao = indice(QStringLiteral("NVL(TITULO_RECEBER.DATA_EMISSAO, :HOJE)"));
    const QString text = u"SELECT * FROM (\n"
        "SELECT /*PRG #4049*/ 0 \"CHECK\",\n"
        "       TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER CHAVE,\n"
        "       TITULO_RECEBER.*,\n"
        "       EMITENTE.RAZAO_SOCIAL EMITENTE,\n"
        "       ESPECIE_TITULO.CODIGO_ESPECIE,\n"
        "       "_qs + kDescricaoTitulo + u" DESCRICAO_TITULO,\n"
        "       "_qs + kDescricaoTitulo + u" FAVORECIDO,\n"
        "       CLIENTE.NOME_FANTAZIA NOME_FANTASIA_CLIENTE, CLIENTE.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, CLIENTE.ID_ENTIDADE,\n"
        "       CEDENTE.NOME_FANTAZIA NOME_FANTASIA_CEDENTE, CEDENTE.RAZAO_SOCIAL RAZAO_SOCIAL_CEDENTE,\n"
        "       CIDADE.DESCRICAO CIDADE_CLIENTE,\n"
        "       REPRESENTANTE.RAZAO_SOCIAL RAZAO_SOCIAL_REPRESENTANTE, EMPENHO.DESCRICAO DESCRICAO_EMPENHO,\n"
        "       LOCAL.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA_ORIGEM, EMPRESA.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,\n"
        "       "_qs + kValorLiquido + u" VALOR_LIQUIDO,\n"
        "       ESPECIE_COBRANCA.TIPO TIPO_COBRANCA,\n"
        "       ESPECIE_TITULO.DESCRICAO DESCRICAO_ESPECIE_TITULO, INDICE.DESCRICAO DESCRICAO_INDICE, INDICE.MASCARA, INDICE.CIFRA,\n"
        "       TO_CHAR(:HOJE, 'DD/MM/YYYY') || ' - ' || TO_CHAR("_qs + indiceHoje + u", 'FM9990D00000') COTACAO_DIA,\n"
        "       TO_CHAR(TITULO_RECEBER.DATA_EMISSAO, 'DD/MM/YYYY') || ' - ' || TO_CHAR("_qs + indice(QStringLiteral("TITULO_RECEBER.DATA_EMISSAO")) + u", 'FM9990D00000') COTACAO_EMISSAO,\n"
        "       ESPECIE_COBRANCA.DESCRICAO DESCRICAO_ESPECIE_COBRANCA,\n"
        "       "_qs + lucroPerda(true) + u" VALOR_CONVERTIDO,\n"
        "       "_qs + v.cancelado + u" VALOR_CANCELADO,\n"
        "       "_qs + valorAtualizado(v) + u" VALOR_ATUALIZADO,\n"
        "       CASE WHEN "_qs + kMoedaF + u" THEN "_qs + liquido(v) + u" ELSE "_qs + v.atualizado + u" / NULLIF("_qs + indiceEmissao + u", 0) END VALOR_ATUALIZADO_DOLAR,\n"
        "       CASE WHEN "_qs + kMoedaF + u" THEN "_qs + liquido(v) + u" * "_qs + indiceHoje + u" ELSE "_qs + v.aberto + u" END VALOR_ABERTO,\n"
        "       CASE WHEN "_qs + kMoedaF + u" THEN "_qs + liquido(v) + u" ELSE "_qs + v.aberto + u" / NULLIF("_qs + indiceEmissao + u", 0) END VALOR_ABERTO_DOLAR,\n"
        "       "_qs + v.recebido + u" VALOR_RECEBIDO_GRID,\n"
        "       OBJETO_CUSTO.DESCRICAO DESCRICAO_OBJETO_CUSTO,\n"
        "       CONTA_CORRENTE.NUMERO_CONTA, CONTA_CORRENTE.NOME NOME_CONTA_CORRENTE,\n"
        "       CONTA_CORRES.NUMERO_CONTA NUMERO_CONTA_CORRES, CONTA_CORRES.NOME NOME_CONTA_CORRES,\n"
        "       BANCO.NOME NOME_BANCO, BANCO_CORRES.NOME NOME_BANCO_CORRESPONDENTE,\n"
        "       NS.NOTA_SAIDA, NS.ESPECIE ESPECIE_NOTA, NS.SERIE SERIE_NOTA,\n"
        "       :ABERTO P_ABERTO, :VENCIDO P_VENCIDO, :LIQUIDADO P_LIQUIDADO, :CHAVE P_CHAVE, :EMPRESA P_EMPRESA,\n"
        "       :USUARIO P_USUARIO, :NUMERO_TITULO P_NUMERO_TITULO, :CODIGO_ESPECIE P_CODIGO_ESPECIE,\n"
        "       :NUMERO_TITULO_BANCO P_NUMERO_TITULO_BANCO, :FAVORECIDO P_FAVORECIDO, :NOME_FANTAZIA P_NOME_FANTAZIA,\n"
        "       :nota_saida P_NOTA_SAIDA, :DATA_EMISSAO P_DATA_EMISSAO, :DATA_VENCIMENTO P_DATA_VENCIMENTO,\n"
        "       :DATA_VENCIMENTO_ORIGINAL P_DATA_VENCIMENTO_ORIGINAL, :DATA_BAIXA P_DATA_BAIXA, :VALOR P_VALOR,\n"
        "       :AGENTE P_AGENTE, :EMPENHO P_EMPENHO, :NUMERO_INVOICE P_NUMERO_INVOICE,\n"
        "       :NUMERO_ORDEM_VENDA P_NUMERO_ORDEM_VENDA, :NUMERO_REFERENCIA_FRIGORIFICO P_NUMERO_REF_FRIGORIFICO,\n"
        "       :NUMERO_REFERENCIA_CLIENTE P_NUMERO_REFERENCIA_CLIENTE,\n"
        "       EMPRESA.CNPJ EMPRESA_CNPJ, EMPRESA.RAZAO_SOCIAL EMPRESA_RAZAO_SOCIAL, EMPRESA.ENDERECO EMPRESA_ENDERECO,\n"
        "       EMPRESA.CEP EMPRESA_CEP, EMPRESA.UF EMPRESA_UF, EMPRESA.CIDADE EMPRESA_CIDADE, CLIENTE.CGC CLIENTE_CNPJ,\n"
        "       MOEDA_NACIONAL.CIFRA CIFRA_MOEDA_NACIONAL,\n"
        "       "_qs + kCambio + u" VALOR_CAMBIO,\n"
        "       CASE WHEN "_qs + indiceHoje + u" = 0 THEN "_qs + indice(QStringLiteral("TRUNC(SYSDATE - 1)")) + u" ELSE "_qs + indiceHoje + u" END COTACAO_HOJE,\n"
        "       "_qs + lucroPerda(false) + u" VALOR_TOTAL_CONVERTIDO,\n"
        "       INV.NUMERO_INVOICE, INV.ID_ORDEM_VENDA NUMERO_ORDEM_VENDA, OV.NUMERO_REFERENCIA_FRIGORIFICO, OV.NUMERO_REFERENCIA_CLIENTE,\n"
        "       CASE TITULO_RECEBER.SITUACAO_APROVACAO WHEN 'P' THEN 'Pendente' WHEN 'N' THEN 'Aguardando Aprovação' WHEN 'R' THEN 'Reprovado' ELSE 'Aprovado' END DESCRICAO_SITUACAO_APROVACAO,\n"
        "       NVL(TITULO_RECEBER.SITUACAO_APROVACAO, 'A') SITUACAO_APROVA,\n"
        "       CASE WHEN TITULO_RECEBER.SITUACAO_APROVACAO IS NULL THEN TITULO_RECEBER.DATA_CRIACAO WHEN TITULO_RECEBER.SITUACAO_APROVACAO = 'P' THEN NULL ELSE TITULO_RECEBER.DATA_APROVACAO END DATA_APROVA,\n"
        "       CASE WHEN TITULO_RECEBER.SITUACAO_APROVACAO IS NULL THEN TITULO_RECEBER.USUARIO_CRIACAO WHEN TITULO_RECEBER.SITUACAO_APROVACAO = 'P' THEN NULL ELSE TITULO_RECEBER.USUARIO_APROVACAO END USUARIO_APROVA,\n"
        "       NVL(TITULO_RECEBER.RETORNADO_CARTEIRA_COBRANCA, 0) RETORNADO_CARTEIRA_COBRANC,\n"
        "       TR_BOLETO.GERADO,\n"
        "       (SELECT COUNT(*) FROM KAVRA_FIN.TITULO_RECEB_INCONSISTENCIA I WHERE I.SEQUENCIAL_TITULO_RECEBER = TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER) QTDE_INCONSISTENCIAS,\n"
        "       (SELECT COUNT(*) FROM KAVRA_FIN.TITULO_RECEBER_BOLETO B WHERE B.SEQUENCIAL_TITULO_RECEBER = TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER) QTDE_BOLETOS,\n"
        "       DEV.NOTA_ENTRADA, DEV.ESPECIE, DEV.SERIE\n"
        "  FROM KAVRA_FIN.TITULO_RECEBER TITULO_RECEBER\n"_qs + juncoes([](const Juncao &j) { return !j.soParaOrdem; })
        + v.juncao + u" WHERE 1 = 1\n"_qs
        + blocos() + u"\n) TITULO_RECEBER\n/*ORDENACAO*/"_qs;
    return text.split(u'\n');
}

namespace {

const Ordenavel *ordenavel(const QString &Coluna) {
    const auto &table = ordenaveis();
    const auto it = std::find_if(table.begin(), table.end(),
                                 [&](const Ordenavel &o) { return Coluna.compare(QLatin1String(o.coluna), Qt::CaseInsensitive) == 0; });
    return it == table.end() ? nullptr : &*it;
}

// The joins a value and the conditions name (a join brings the one its
// condition names), and the tests of the joins that only filter, for those
// not joined.
struct JuncoesUsadas {
    QSet<QString> usadas;
    QString testes;
    bool usada(const Juncao &j) const { return usadas.contains(QLatin1String(j.alias)); }
};
JuncoesUsadas juncoesDe(const QString &expressao, const QString &condicoes) {
    JuncoesUsadas r{aliases(expressao) + aliases(condicoes), {}};
    // The table lists the one a join needs first.
    for (auto j = std::rbegin(kJuncoes); j != std::rend(kJuncoes); ++j)
        if (r.usada(*j) && *j->apos) r.usadas.insert(QLatin1String(j->apos));
    for (const Juncao &j : kJuncoes)
        if (*j.filtro && !r.usada(j)) r.testes += u"   AND "_qs + QLatin1String(j.filtro) + u'\n';
    return r;
}

// The titles the list's conditions keep, with only the joins they name.
QString titulosDaLista(const QStringList &Condicoes) {
    const QString condicoes = Condicoes.join(u'\n');
    const JuncoesUsadas j = juncoesDe(QString(), condicoes);
    return u"  FROM KAVRA_FIN.TITULO_RECEBER TITULO_RECEBER\n"_qs + juncoes([&](const Juncao &x) { return j.usada(x); })
           + u" WHERE 1 = 1\n"_qs + j.testes + condicoes;
}

// The titles a walk pairs with a joined table's value. Walked backwards,
// they come from their index of the join's column and the key read
// backwards, the joins after them: the engine then steps them as the index
// holds them, each title after one with a greater key, and the walk's top-N
// keeps the first it meets (read forwards, with ties by key running the other
// way, it would take in nearly every title and drop one for each). The
// bound, which drops none, keeps the subquery's order: without one the
// engine may leave it out.
QString titulosDoPercurso(const Ordenavel &o, bool Descendente) {
    const QString tabela = QStringLiteral("KAVRA_FIN.TITULO_RECEBER TITULO_RECEBER\n");
    if (!Descendente) return tabela;
    const QString juncao = u"TITULO_RECEBER."_qs + QLatin1String(o.juncao);
    const bool pelaChave = juncao == kChave;   // joined by the key: its own index
    return u"(SELECT * FROM (SELECT "_qs + (pelaChave ? kChave : kChave + u", "_qs + juncao) + u" FROM "_qs + tabela + u" ORDER BY "_qs
           + (pelaChave ? QString() : juncao + u" DESC, "_qs) + kChave + u" DESC) WHERE ROWNUM <= 2147483647) TITULO_RECEBER\n"_qs;
}

// The joins the value names. Backwards they are all outer joins: an inner
// one would have the engine set the walked titles aside whole before the
// first; a title the join drops is dropped by the list's test of it.
QString juncoesDoPercurso(const Ordenavel &o, bool Descendente) {
    const JuncoesUsadas u = juncoesDe(o.expressao, QString());
    const QString texto = juncoes([&](const Juncao &x) { return u.usada(x); });
    return Descendente ? QString(texto).replace(u" INNER JOIN "_qs, u"  LEFT JOIN "_qs) : texto;
}

} // namespace

QString OrdemDasChaves(const QString &Coluna, const QStringList &Condicoes) {
    const Ordenavel *o = ordenavel(Coluna);
    if (!o) return {};
    const QString condicoes = Condicoes.join(u'\n');
    const JuncoesUsadas j = juncoesDe(o->expressao, condicoes);
    return u"SELECT "_qs + kChave + u" ORDEM_CHAVE, "_qs + o->expressao + u" ORDEM_VALOR\n"
           "  FROM KAVRA_FIN.TITULO_RECEBER TITULO_RECEBER\n"_qs
           + juncoes([&](const Juncao &x) { return j.usada(x); }) + u" WHERE 1 = 1\n"_qs + j.testes + condicoes;
}

QString ResumoDasChaves(const QStringList &Condicoes) {
    return u"SELECT COUNT(*) TITULOS, SUM(TITULO_RECEBER.VALOR) VALOR,\n"
           "       SUM(CASE WHEN EXISTS (SELECT 1 FROM KAVRA_FIN.TITULO_RECEBER_BOLETO B\n"
           "                             WHERE B.SEQUENCIAL_TITULO_RECEBER = "_qs + kChave + u") THEN 0 ELSE 1 END) SEM_BOLETO\n"_qs
           + titulosDaLista(Condicoes);
}

QString ContagemDasChaves(const QStringList &Condicoes) { return u"SELECT COUNT(*) TITULOS\n"_qs + titulosDaLista(Condicoes); }

QString PercursoDasChaves(const QString &Coluna, const QStringList &Condicoes, bool Descendente, int Limite) {
    const Ordenavel *o = ordenavel(Coluna);
    const QString condicoes = Condicoes.join(u'\n');
    if (!o || o->percurso == Percurso::Nenhum || !soEmpresaESituacao(condicoes)) return {};
    const JuncoesUsadas j = juncoesDe(QString(), condicoes);
    const QString sentido = Descendente ? u" DESC"_qs : QString();
    // Every title with its value and no condition tested: the list's
    // conditions (the joins' own tests among them) only drop titles, so the
    // walked titles that pass them begin the list's own order.
    const QString origem = o->percurso == Percurso::OrdemVenda
                               ? u"TOV.SEQUENCIAL_TITULO_RECEBER ORDEM_CHAVE, "_qs + o->expressao
                                     + u" ORDEM_VALOR\n  FROM KAVRA_FIN.TITULO_RECEBER_ORDEM_VENDA TOV\n"_qs
                               : kChave + u" ORDEM_CHAVE, "_qs + o->expressao + u" ORDEM_VALOR\n  FROM "_qs
                                     + titulosDoPercurso(*o, Descendente) + juncoesDoPercurso(*o, Descendente);
    // Each title of the walk is looked up by its key in a test of its own:
    // joined, the engine would rather index every title than seek one.
    return u"SELECT PERCURSO.ORDEM_CHAVE, PERCURSO.ORDEM_VALOR FROM (\n"
           "SELECT ORDEM_CHAVE, ORDEM_VALOR FROM (SELECT "_qs
           + origem + u" ORDER BY ORDEM_VALOR"_qs + sentido
           + u", ORDEM_CHAVE"_qs + sentido + u") WHERE ROWNUM <= "_qs + QString::number(Limite) + u"\n) PERCURSO\n"
           " WHERE EXISTS (SELECT 1 FROM KAVRA_FIN.TITULO_RECEBER TITULO_RECEBER\n"_qs
           + juncoes([&](const Juncao &x) { return j.usada(x); })
           + u" WHERE TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER = PERCURSO.ORDEM_CHAVE\n"_qs + j.testes + condicoes + u')';
}

QStringList Empresas() {
    return {QStringLiteral("select /*PRG #4049*/ * from("),
            QStringLiteral("select codigo_empresa, '(' || to_char(codigo_empresa,'09') || ') ' || razao_social razao_social"),
            QStringLiteral("  from kavra_fis.empresa"),
            QStringLiteral(" where kavra.permissao_empresa(codigo_empresa) = 1"),
            QStringLiteral("union all"),
            QStringLiteral("select 0 codigo_empresa, '<Todas>' razao_social from dual)"),
            QStringLiteral("order by razao_social")};
}

void ConfiguraAtualizacao(kavra::db::UpdateSql &Update) {
    Update.insertSql = QStringLiteral(
        "INSERT /*PRG #4049*/ INTO KAVRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_COBRANCA, SEQUENCIAL_NOTA_SAIDA, "
        "SEQUENCIAL_TRANSPORTADORA, CODIGO_EMPENHO, CODIGO_CLIENTE, SEQUENCIAL_ESPECIE_TITULO, CODIGO_TIPO_BAIXA, CODIGO_REPRESENTANTE, "
        "CODIGO_EMPRESA, SEQUENCIAL_TITULO_ANTERIOR, SEQUENCIAL_BORDERO, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, "
        "VALOR, NUMERO_TITULO, MULTA, MORA_DIARIA, DESCONTO, DATA_DESCONTO, DATA_BAIXA, VALOR_RECEBIDO, ORIGEM, JUSTIFICATIVA, "
        "USUARIO_BAIXA, COMISSAO, TERMO_RESPONSABILIDADE, USUARIO_REABERTURA, DATA_REABERTURA, DATA_COMISSAO, ABATIMENTO, DESPESAS, "
        "NUMERO_COBRANCA, NUMERO_RECNO_DATAFLEX, CODIGO_REPRESENTANTE_BAIXA, SEQUENCIAL_AD, CODIGO_INDICE, CODIGO_BANCO, "
        "DATA_LUCRO_PERDA, CODIGO_INDICE_LUCRO_PERDA, VALOR_LUCRO_PERDA, ID_CONTRATO, ID_ESPECIE_COBRANCA, CODIGO_EMPRESA_LOCAL, "
        "OBSERVACAO, CODIGO_CLIENTE_EMITENTE, CODIGO_OBJETO_CUSTO, SEQUENCIAL_CONTA_CORRENTE, SEQ_CONTA_CORRESPONDENTE, "
        "BANCO_CORRESPONDENTE, DATA_FECHAMENTO_CAMBIO, VALOR_FECHAMENTO_CAMBIO, SEQUENCIAL_ROMANEIO, MANUAL, CODIGO_CEDENTE, "
        "SITUACAO_APROVACAO) "
        "VALUES (:CHAVE, :SEQUENCIAL_COBRANCA, :SEQUENCIAL_NOTA_SAIDA, :SEQUENCIAL_TRANSPORTADORA, :CODIGO_EMPENHO, :CODIGO_CLIENTE, "
        ":SEQUENCIAL_ESPECIE_TITULO, :CODIGO_TIPO_BAIXA, :CODIGO_REPRESENTANTE, :CODIGO_EMPRESA, :SEQUENCIAL_TITULO_ANTERIOR, "
        ":SEQUENCIAL_BORDERO, TRUNC(:DATA_EMISSAO), TRUNC(:DATA_VENCIMENTO_ORIGINAL), TRUNC(:DATA_VENCIMENTO), NVL(:VALOR, 0), "
        ":NUMERO_TITULO, NVL(:MULTA, 0), NVL(:MORA_DIARIA, 0), NVL(:DESCONTO, 0), TRUNC(:DATA_DESCONTO), :DATA_BAIXA, "
        "NVL(:VALOR_RECEBIDO, 0), :ORIGEM, :JUSTIFICATIVA, :USUARIO_BAIXA, NVL(:COMISSAO, 0), NVL(:TERMO_RESPONSABILIDADE, 0), "
        ":USUARIO_REABERTURA, :DATA_REABERTURA, :DATA_COMISSAO, NVL(:ABATIMENTO, 0), NVL(:DESPESAS, 0), NVL(:NUMERO_COBRANCA, 0), "
        ":NUMERO_RECNO_DATAFLEX, :CODIGO_REPRESENTANTE_BAIXA, :SEQUENCIAL_AD, :CODIGO_INDICE, :CODIGO_BANCO, TRUNC(:DATA_LUCRO_PERDA), "
        ":CODIGO_INDICE_LUCRO_PERDA, NVL(:VALOR_LUCRO_PERDA, 0), :ID_CONTRATO, :ID_ESPECIE_COBRANCA, :CODIGO_EMPRESA_LOCAL, "
        ":OBSERVACAO, :CODIGO_CLIENTE_EMITENTE, :CODIGO_OBJETO_CUSTO, :SEQUENCIAL_CONTA_CORRENTE, :SEQ_CONTA_CORRESPONDENTE, "
        ":BANCO_CORRESPONDENTE, :DATA_FECHAMENTO_CAMBIO, NVL(:VALOR_FECHAMENTO_CAMBIO, 0), :SEQUENCIAL_ROMANEIO, "
        "CASE WHEN :ORIGEM = 'D' THEN 1 ELSE 0 END, :CODIGO_CEDENTE, "
        // A manual title of a company that approves them starts pending: an empty
        // state would read as approved.
        "CASE WHEN :ORIGEM = 'D' AND (SELECT NVL(MAX(P.OBRIG_APROV_RECEBER_MANUAIS), 0) FROM KAVRA_FIN.PARAMETROS P "
        "WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA) = 1 THEN 'P' END)");
    Update.modifySql = QStringLiteral(
        "UPDATE /*PRG #4049*/ KAVRA_FIN.TITULO_RECEBER SET SEQUENCIAL_COBRANCA = :SEQUENCIAL_COBRANCA, "
        "SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_TRANSPORTADORA = :SEQUENCIAL_TRANSPORTADORA, "
        "CODIGO_EMPENHO = :CODIGO_EMPENHO, CODIGO_CLIENTE = :CODIGO_CLIENTE, SEQUENCIAL_ESPECIE_TITULO = :SEQUENCIAL_ESPECIE_TITULO, "
        "CODIGO_TIPO_BAIXA = :CODIGO_TIPO_BAIXA, CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE, CODIGO_EMPRESA = :CODIGO_EMPRESA, "
        "SEQUENCIAL_TITULO_ANTERIOR = :SEQUENCIAL_TITULO_ANTERIOR, SEQUENCIAL_BORDERO = :SEQUENCIAL_BORDERO, "
        "DATA_EMISSAO = TRUNC(:DATA_EMISSAO), DATA_VENCIMENTO_ORIGINAL = TRUNC(:DATA_VENCIMENTO_ORIGINAL), "
        "DATA_VENCIMENTO = TRUNC(:DATA_VENCIMENTO), VALOR = NVL(:VALOR, 0), NUMERO_TITULO = :NUMERO_TITULO, MULTA = NVL(:MULTA, 0), "
        "MORA_DIARIA = NVL(:MORA_DIARIA, 0), DESCONTO = NVL(:DESCONTO, 0), DATA_DESCONTO = TRUNC(:DATA_DESCONTO), "
        "VALOR_RECEBIDO = NVL(:VALOR_RECEBIDO, 0), ORIGEM = :ORIGEM, JUSTIFICATIVA = :JUSTIFICATIVA, USUARIO_BAIXA = :USUARIO_BAIXA, "
        "COMISSAO = NVL(:COMISSAO, 0), TERMO_RESPONSABILIDADE = NVL(:TERMO_RESPONSABILIDADE, 0), "
        "USUARIO_REABERTURA = :USUARIO_REABERTURA, DATA_REABERTURA = :DATA_REABERTURA, DATA_COMISSAO = :DATA_COMISSAO, "
        "DESPESAS = NVL(:DESPESAS, 0), NUMERO_COBRANCA = NVL(:NUMERO_COBRANCA, 0), NUMERO_RECNO_DATAFLEX = :NUMERO_RECNO_DATAFLEX, "
        "CODIGO_REPRESENTANTE_BAIXA = :CODIGO_REPRESENTANTE_BAIXA, SEQUENCIAL_AD = :SEQUENCIAL_AD, CODIGO_INDICE = :CODIGO_INDICE, "
        "CODIGO_BANCO = :CODIGO_BANCO, DATA_LUCRO_PERDA = TRUNC(:DATA_LUCRO_PERDA), "
        "CODIGO_INDICE_LUCRO_PERDA = :CODIGO_INDICE_LUCRO_PERDA, VALOR_LUCRO_PERDA = NVL(:VALOR_LUCRO_PERDA, 0), "
        "ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA, CODIGO_EMPRESA_LOCAL = :CODIGO_EMPRESA_LOCAL, OBSERVACAO = :OBSERVACAO, "
        "CODIGO_CLIENTE_EMITENTE = :CODIGO_CLIENTE_EMITENTE, CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO, "
        "SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE, SEQ_CONTA_CORRESPONDENTE = :SEQ_CONTA_CORRESPONDENTE, "
        "BANCO_CORRESPONDENTE = :BANCO_CORRESPONDENTE, DATA_FECHAMENTO_CAMBIO = :DATA_FECHAMENTO_CAMBIO, "
        "VALOR_FECHAMENTO_CAMBIO = NVL(:VALOR_FECHAMENTO_CAMBIO, 0), CODIGO_CEDENTE = :CODIGO_CEDENTE "
        "WHERE SEQUENCIAL_TITULO_RECEBER = :OLD_CHAVE");
    Update.deleteSql = QStringLiteral(
        "DELETE /*PRG #4049*/ FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :OLD_CHAVE");
}

QStringList RelatorioTitulo() {
    return QStringLiteral(
        "SELECT /*PRG #4049*/ TR.SEQUENCIAL_TITULO_RECEBER CHAVE, TR.NUMERO_TITULO,\n"
        "       '(' || TO_CHAR(LOCAL.CODIGO_EMPRESA, '09') || ') ' || LOCAL.RAZAO_SOCIAL EMPRESA_LOCAL,\n"
        "       '(' || TO_CHAR(EMPRESA.CODIGO_EMPRESA, '09') || ') ' || EMPRESA.RAZAO_SOCIAL EMPRESA,\n"
        "       ET.CODIGO_ESPECIE || ' - ' || ET.DESCRICAO ESPECIE,\n"
        "       TR.CODIGO_CLIENTE || ' - ' || CLIENTE.RAZAO_SOCIAL CLIENTE,\n"
        "       TR.CODIGO_CLIENTE_EMITENTE || ' - ' || EMITENTE.RAZAO_SOCIAL EMITENTE,\n"
        "       TR.CODIGO_REPRESENTANTE || ' - ' || REPRESENTANTE.RAZAO_SOCIAL AGENTE,\n"
        "       TR.CODIGO_EMPENHO || ' - ' || EMPENHO.DESCRICAO EMPENHO,\n"
        "       TR.CODIGO_BANCO || ' - ' || BANCO.NOME BANCO,\n"
        "       CC.NUMERO_CONTA || ' - ' || CC.NOME CONTA_CORRENTE,\n"
        "       TR.DATA_EMISSAO, TR.DATA_VENCIMENTO_ORIGINAL, TR.DATA_VENCIMENTO, INDICE.DESCRICAO MOEDA,\n"
        "       TR.VALOR, TR.MULTA, TR.MORA_DIARIA, TR.DESCONTO, TR.DATA_DESCONTO, TR.ABATIMENTO,\n"
        "       MOEDA_NACIONAL.CIFRA CIFRA_MOEDA_NACIONAL,\n"
        "       CASE WHEN TR.CODIGO_INDICE <> NVL(CFG.MOEDA_NACIONAL, -1)\n"
        "            THEN (TR.VALOR - ROUND(KAVRA_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(TR.SEQUENCIAL_TITULO_RECEBER, :hoje, TR.CODIGO_INDICE), 2))\n"
        "                 * KAVRA_FIN.VALOR_INDICE(TR.CODIGO_INDICE, :hoje)\n"
        "            ELSE KAVRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(TR.SEQUENCIAL_TITULO_RECEBER) END VALOR_ATUALIZADO,\n"
        "       TR.USUARIO_CRIACAO || ' ' || TO_CHAR(TR.DATA_CRIACAO, 'DD/MM/YYYY') CRIACAO,\n"
        "       TR.OBSERVACAO,\n"
        "       'TR' || TR.SEQUENCIAL_TITULO_RECEBER || '_' || TO_CHAR(SYSDATE, 'DDMMYYYY_HH24MISS') ARQUIVO\n"
        "  FROM KAVRA_FIN.TITULO_RECEBER TR\n"
        " INNER JOIN KAVRA_FIS.EMPRESA EMPRESA ON EMPRESA.CODIGO_EMPRESA = TR.CODIGO_EMPRESA\n"
        "  LEFT JOIN KAVRA_FIS.EMPRESA LOCAL ON LOCAL.CODIGO_EMPRESA = TR.CODIGO_EMPRESA_LOCAL\n"
        "  LEFT JOIN KAVRA_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = TR.SEQUENCIAL_ESPECIE_TITULO\n"
        "  LEFT JOIN KAVRA_FIN.CLIENTE CLIENTE ON CLIENTE.CODIGO_CLIENTE = TR.CODIGO_CLIENTE\n"
        "  LEFT JOIN KAVRA_FIN.CLIENTE EMITENTE ON EMITENTE.CODIGO_CLIENTE = TR.CODIGO_CLIENTE_EMITENTE\n"
        "  LEFT JOIN KAVRA_FIN.REPRESENTANTE REPRESENTANTE ON REPRESENTANTE.CODIGO_REPRESENTANTE = TR.CODIGO_REPRESENTANTE\n"
        "  LEFT JOIN KAVRA_GER.EMPENHO EMPENHO ON EMPENHO.CODIGO_EMPENHO = TR.CODIGO_EMPENHO\n"
        "  LEFT JOIN KAVRA_FIN.BANCO BANCO ON BANCO.CODIGO_BANCO = TR.CODIGO_BANCO\n"
        "  LEFT JOIN KAVRA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = TR.SEQUENCIAL_CONTA_CORRENTE\n"
        "  LEFT JOIN KAVRA_FIN.INDICE INDICE ON INDICE.CODIGO_INDICE = TR.CODIGO_INDICE\n"
        "  LEFT JOIN KAVRA.CONFIG_KAVRA CFG ON 1 = 1\n"
        "  LEFT JOIN KAVRA_FIN.INDICE MOEDA_NACIONAL ON MOEDA_NACIONAL.CODIGO_INDICE = CFG.MOEDA_NACIONAL\n"
        " WHERE TR.SEQUENCIAL_TITULO_RECEBER = :chave").split(u'\n');
}

} // namespace TituloReceberSql
