/*
 * Supplies the SQL behind the history of a receivable title (conversions, commissions, cancelled
 * receipts and receipt totals by currency) and the helpers that turn those results into labels and
 * figures. The statement functions only return text as a list of lines; the parameters are named
 * inside it and must be bound before the query is opened. The currencies picked by ConfigKavra are
 * what LeSimbolos looks up, and the symbols it finds decide in Rotulos which foreign totals are
 * shown. BindCotacao fills the parameters of Cotacao, so the names on both sides have to change
 * together. Nothing is kept between calls.
 */
#include "receivables/TituloReceberHistoricoSql.h"

#include "frame/U_KAVRA.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace TituloReceberHistoricoSql {

namespace {
// The text is read as UTF-8 because some column aliases carry accents. Adjacent literals are
// joined by the compiler with nothing between them, so each piece of a statement has to end in a
// line break, or the last word of one line runs into the first of the next.
QStringList linhas(const char *Sql) { return QString::fromUtf8(Sql).split(u'\n'); }
} // namespace

// Finds the conversions a title took part in on either side: as the title that was converted or as
// one that resulted. UNION, not UNION ALL, keeps each conversion once: a title that is the origin
// of three items of conversion 5 and the destination of a fourth still gives a single row 5. Both
// halves use the same parameter name, despite its mention of the origin.
QStringList Conversao() {
    return linhas("SELECT SEQUENCIAL_CONVERSAO FROM KAVRA_FIN.ITEM_CONVERSAO_RECEBER\n"
                  " WHERE SEQUENCIAL_TITULO_ORIGEM = :p_sequencial_titulo_origem\n"
                  "UNION\n"
                  "SELECT SEQUENCIAL_CONVERSAO FROM KAVRA_FIN.ITEM_CONVERSAO_RECEBER\n"
                  " WHERE SEQUENCIAL_TITULO_DESTINO = :p_sequencial_titulo_origem\n"
                  "ORDER BY 1");
}

// Gives the origin titles of several conversions at once. The conversion keys are not parameters:
// they are read from KAVRA.CLAUSULA_IN under CHAVE 50, so they must be there before the query
// opens, and whatever else is stored under that key widens the result.
QStringList Origem() {
    // Titles without a species or an index row are left out (inner joins).
    return linhas("SELECT I.SEQUENCIAL_ITEM_CONVERSAO, I.SEQUENCIAL_CONVERSAO, I.SEQUENCIAL_TITULO_ORIGEM, I.SEQUENCIAL_TITULO_DESTINO,\n"
                  "       T.DATA_VENCIMENTO, T.VALOR, E.CODIGO_ESPECIE, T.NUMERO_TITULO, T.CODIGO_EMPENHO, T.CODIGO_INDICE,\n"
                  "       T.CODIGO_EMPRESA, T.CODIGO_REPRESENTANTE, T.CODIGO_REPRESENTANTE_BAIXA, T.ID_ESPECIE_COBRANCA,\n"
                  "       X.MASCARA, T.CODIGO_BANCO, X.DESCRICAO DESCRICAO_INDICE\n"
                  "  FROM KAVRA_FIN.ITEM_CONVERSAO_RECEBER I\n"
                  " INNER JOIN KAVRA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_ORIGEM\n"
                  " INNER JOIN KAVRA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"
                  " INNER JOIN KAVRA_FIN.INDICE X ON X.CODIGO_INDICE = T.CODIGO_INDICE\n"
                  " WHERE I.SEQUENCIAL_CONVERSAO IN (SELECT NUMERO FROM KAVRA.CLAUSULA_IN WHERE CHAVE = 50)\n"
                  " ORDER BY I.SEQUENCIAL_ITEM_CONVERSAO");
}

// Unlike the origin list, this takes a single conversion as a parameter and joins the index
// loosely, so a resulting title whose index has no row is still listed, with a null MASCARA.
// Because of the two asterisks, a column added to the item table or to the view also appears in
// this result.
QStringList Destino() {
    return linhas("SELECT I.*, T.*, X.MASCARA\n"
                  "  FROM KAVRA_FIN.ITEM_CONVERSAO_RECEBER I\n"
                  " INNER JOIN KAVRA_FIN.V_TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_DESTINO\n"
                  "  LEFT JOIN KAVRA_FIN.INDICE X ON X.CODIGO_INDICE = T.CODIGO_INDICE\n"
                  " WHERE I.SEQUENCIAL_CONVERSAO = :sequencial_conversao\n"
                  " ORDER BY I.SEQUENCIAL_ITEM_CONVERSAO");
}

// The quoted aliases are the column names of the result, so code that looks a field up by name has
// to use the alias, accents included. The outer join keeps commission lines whose agent has no
// row; only the company name is then null.
QStringList Comissao() {
    return linhas("SELECT C.ID_CONTA_CORRENTE_AGENTE \"Conta Corrente Agente\", C.CODIGO_EMPRESA \"Empresa\",\n"
                  "       C.DATA_CRIACAO \"Criação\", C.DATA_LIBERACAO \"Liberação\", C.STATUS \"Status\",\n"
                  "       C.ESPECIE_COMISSAO \"Cód. Especie Comissão\", C.DESCRICAO_ESPECIE_COMISSAO \"Descrição Espec. Comissão\",\n"
                  "       C.DOCUMENTO \"Documento\", C.VALOR_BASE \"Valor Base\", C.ALIQUOTA \"Aliquota\", C.VALOR_COMISSAO \"Comissão\",\n"
                  "       C.TIPO_COMISSAO \"Tipo Comissão\", C.DESCRICAO_TIPO_COMISSAO \"Descrição Tipo Comissão\",\n"
                  "       C.OPERACAO \"Operação\", C.NUMERO_PEDIDO \"Pedido\", C.CODIGO_INSTRUCAO \"Cód. Instrução\",\n"
                  "       C.DESCRICAO_INSTRUCAO \"Descrição Instrução\", C.TITULO_PAGAR \"Titulo Pagar\",\n"
                  "       C.DATA_EMISSAO_TITULO_PAGAR \"Emissão Titulo Pagar\", C.DATA_VENCIMENTO_TITULO_PAGAR \"Vencimento Titulo Pagar\",\n"
                  "       C.CODIGO_REPRESENTANTE \"Agente\", R.RAZAO_SOCIAL \"Razão Social\"\n"
                  "  FROM KAVRA_FIN.V_TITULO_CONTA_CORRENTE_AGENTE C\n"
                  "  LEFT JOIN KAVRA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = C.CODIGO_REPRESENTANTE\n"
                  " WHERE C.SEQUENCIAL_TITULO_RECEBER = :CHAVE\n"
                  " ORDER BY C.ID_CONTA_CORRENTE_AGENTE");
}

// Lists the titles that came out of conversions where this title was an origin and its item was
// settled with a type whose GERAR_ESTORNO_COMISSAO is 2. DISTINCT is needed because one
// destination can appear in several items, and the last condition leaves out the title itself when
// it is also a destination. If title 10 went into a conversion whose destinations are 10, 11, 11
// and 12, the result is 11 and 12.
QStringList ComissaoTransferida() {
    return linhas("SELECT DISTINCT V.NUMERO_TITULO, V.SEQUENCIAL_TITULO_RECEBER\n"
                  "  FROM KAVRA_FIN.V_TITULO_RECEBER V\n"
                  " INNER JOIN KAVRA_FIN.ITEM_CONVERSAO_RECEBER D ON D.SEQUENCIAL_TITULO_DESTINO = V.SEQUENCIAL_TITULO_RECEBER\n"
                  " WHERE D.SEQUENCIAL_CONVERSAO IN (\n"
                  "       SELECT O.SEQUENCIAL_CONVERSAO FROM KAVRA_FIN.ITEM_CONVERSAO_RECEBER O\n"
                  "        INNER JOIN KAVRA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = O.TIPO_BAIXA\n"
                  "        WHERE O.SEQUENCIAL_TITULO_ORIGEM = :p_sequencial_titulo_origem AND TB.GERAR_ESTORNO_COMISSAO = 2)\n"
                  "   AND V.SEQUENCIAL_TITULO_RECEBER <> :p_sequencial_titulo_origem\n"
                  " ORDER BY V.SEQUENCIAL_TITULO_RECEBER");
}

// Oldest cancellation first; as with the commissions, :CHAVE is the key of the title and the
// aliases are the result's column names.
QStringList HistCancelamentoBaixa() {
    return linhas("SELECT NUMERO_TITULO \"Título\", DATA_CANCELAMENTO \"Cancelamento\", USUARIO \"Usuário\",\n"
                  "       DATA_BAIXA \"Baixa\", VALOR \"Valor\"\n"
                  "  FROM KAVRA_FIN.V_CANCELAMENTO_TIT_RECEBER\n"
                  " WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE\n"
                  " ORDER BY DATA_CANCELAMENTO");
}

// The receipts are sorted in the innermost select and numbered one level above, since Oracle
// assigns ROWNUM before it sorts. The number also needs its own alias and a further level, because
// a direct test for ROWNUM = 2 never matches. A title with fewer such receipts gets null in the
// missing column, but the configuration row itself is still returned.
QStringList ConfigKavra() {
    // The first two receipts in another currency than the national one, in
    // the order of their bank movements.
    return linhas("SELECT CFG.CONTA_MOEDA_INTERNACIONAL,\n"
                  "       (SELECT M.MOEDA_RECEBIMENTO FROM (SELECT ROWNUM LINHA, R.MOEDA_RECEBIMENTO FROM (\n"
                  "           SELECT R.MOEDA_RECEBIMENTO FROM KAVRA_FIN.RECEBIMENTO_TITULO R, KAVRA.CONFIG_KAVRA C\n"
                  "            WHERE R.SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber\n"
                  "              AND R.MOEDA_RECEBIMENTO <> C.MOEDA_NACIONAL\n"
                  "            ORDER BY R.SEQUENCIAL_MOVIMENTO_BANCARIO) R) M WHERE M.LINHA = 1) MOEDA_INTERNACIONAL1,\n"
                  "       (SELECT M.MOEDA_RECEBIMENTO FROM (SELECT ROWNUM LINHA, R.MOEDA_RECEBIMENTO FROM (\n"
                  "           SELECT R.MOEDA_RECEBIMENTO FROM KAVRA_FIN.RECEBIMENTO_TITULO R, KAVRA.CONFIG_KAVRA C\n"
                  "            WHERE R.SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber\n"
                  "              AND R.MOEDA_RECEBIMENTO <> C.MOEDA_NACIONAL\n"
                  "            ORDER BY R.SEQUENCIAL_MOVIMENTO_BANCARIO) R) M WHERE M.LINHA = 2) MOEDA_INTERNACIONAL2\n"
                  "  FROM KAVRA.CONFIG_KAVRA CFG");
}

// Invoice receipts are split by their exchange contract movement: the third select joins it and
// the fourth takes those without one, so none is counted twice. With a movement, national value is
// amount times rate, 100 at 5.4321 giving 543.21; without one, DOLAR divides by the quotation, 530
// at 5.30 giving 100, and NULLIF turns a zero quotation into a null that SUM skips. The
// substitutes -1 and -2 differ so that a missing currency never equals an unconfigured one. Only
// the first select fills I1 and I2. A title with no receipts yields no row, not zeros.
QStringList Resumo() {
    // One inner select per kind of receipt, each with the national total (N),
    // the configuration's foreign currencies (E1, E2), the receipt currencies
    // of the parameters (I1, I2) and the total in the title's own terms
    // (DOLAR). "Neither foreign currency" holds when the site names none.
    return linhas(
        "SELECT /*PRG #4050*/ SUM(N) VALOR_LIQUIDO_N,\n"
        "       CASE WHEN CMI = 0 AND SUM(E1) <> 0 THEN SUM(E1) ELSE SUM(I1) END VALOR_LIQUIDO_E1,\n"
        "       CASE WHEN CMI = 0 AND SUM(E2) <> 0 THEN SUM(E2) ELSE SUM(I2) END VALOR_LIQUIDO_E2,\n"
        "       SUM(DOLAR) VALOR_LIQUIDO_DOLAR\n"
        "  FROM (\n"
        "SELECT NVL(CFG.CONTA_MOEDA_INTERNACIONAL, 0) CMI,\n"
        "       SUM(CASE WHEN R.MOEDA_RECEBIMENTO = CFG.MOEDA_NACIONAL THEN R.VALOR_LIQUIDO ELSE 0 END) N,\n"
        "       SUM(CASE WHEN R.MOEDA_RECEBIMENTO = CFG.MOEDA_ESTRANGEIRA1 THEN R.VALOR_LIQUIDO ELSE 0 END) E1,\n"
        "       SUM(CASE WHEN R.MOEDA_RECEBIMENTO = CFG.MOEDA_ESTRANGEIRA2 THEN R.VALOR_LIQUIDO ELSE 0 END) E2,\n"
        "       SUM(CASE WHEN R.MOEDA_RECEBIMENTO = :moeda_internacional1 THEN R.VALOR_LIQUIDO ELSE 0 END) I1,\n"
        "       SUM(CASE WHEN R.MOEDA_RECEBIMENTO = :moeda_internacional2 THEN R.VALOR_LIQUIDO ELSE 0 END) I2,\n"
        "       SUM(CASE WHEN R.MOEDA_RECEBIMENTO = CFG.MOEDA_NACIONAL THEN R.VALOR_LIQUIDO ELSE 0 END) DOLAR\n"
        "  FROM KAVRA_FIN.RECEBIMENTO_TITULO R, KAVRA.CONFIG_KAVRA CFG\n"
        " WHERE R.SEQUENCIAL_TITULO_RECEBER = :sequencial\n"
        " GROUP BY NVL(CFG.CONTA_MOEDA_INTERNACIONAL, 0)\n"
        "UNION ALL\n"
        "SELECT NVL(CFG.CONTA_MOEDA_INTERNACIONAL, 0),\n"
        "       SUM(CASE WHEN NVL(C.MOEDA_RECEBIMENTO, -1) NOT IN (NVL(CFG.MOEDA_ESTRANGEIRA1, -2), NVL(CFG.MOEDA_ESTRANGEIRA2, -2))\n"
        "                THEN C.VALOR_LIQUIDO ELSE 0 END),\n"
        "       SUM(CASE WHEN C.MOEDA_RECEBIMENTO = CFG.MOEDA_ESTRANGEIRA1 THEN C.VALOR_LIQUIDO ELSE 0 END),\n"
        "       SUM(CASE WHEN C.MOEDA_RECEBIMENTO = CFG.MOEDA_ESTRANGEIRA2 THEN C.VALOR_LIQUIDO ELSE 0 END),\n"
        "       0, 0,\n"
        "       SUM(CASE WHEN NVL(C.MOEDA_RECEBIMENTO, -1) NOT IN (NVL(CFG.MOEDA_ESTRANGEIRA1, -2), NVL(CFG.MOEDA_ESTRANGEIRA2, -2))\n"
        "                THEN C.VALOR_LIQUIDO ELSE 0 END)\n"
        "  FROM KAVRA_FIN.RECEBIMENTO_TITULO_CHEQUE C, KAVRA.CONFIG_KAVRA CFG\n"
        " WHERE C.SEQUENCIAL_TITULO_RECEBER = :sequencial\n"
        " GROUP BY NVL(CFG.CONTA_MOEDA_INTERNACIONAL, 0)\n"
        "UNION ALL\n"
        "SELECT NVL(CFG.CONTA_MOEDA_INTERNACIONAL, 0),\n"
        "       SUM(CASE WHEN NVL(T.CODIGO_INDICE, -1) <> NVL(CFG.MOEDA_NACIONAL, -2) THEN ROUND(M.VALOR * M.TAXA_CONVERSAO, 2)\n"
        "                WHEN NVL(T.CODIGO_INDICE, -1) NOT IN (NVL(CFG.MOEDA_ESTRANGEIRA1, -2), NVL(CFG.MOEDA_ESTRANGEIRA2, -2))\n"
        "                THEN F.VALOR_LIQUIDO ELSE 0 END),\n"
        "       SUM(CASE WHEN T.CODIGO_INDICE = CFG.MOEDA_ESTRANGEIRA1 THEN F.VALOR_LIQUIDO ELSE 0 END),\n"
        "       SUM(CASE WHEN T.CODIGO_INDICE = CFG.MOEDA_ESTRANGEIRA2 THEN F.VALOR_LIQUIDO ELSE 0 END),\n"
        "       0, 0,\n"
        "       SUM(CASE WHEN NVL(T.CODIGO_INDICE, -1) IN (NVL(CFG.MOEDA_ESTRANGEIRA1, -2), NVL(CFG.MOEDA_ESTRANGEIRA2, -2)) THEN 0\n"
        "                WHEN NVL(T.CODIGO_INDICE, 1) = 1 THEN F.VALOR_LIQUIDO ELSE M.VALOR END)\n"
        "  FROM KAVRA_FIN.RECEBIMENTO_FATURA F\n"
        " INNER JOIN KAVRA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = F.SEQUENCIAL_TITULO_RECEBER\n"
        " INNER JOIN KAVRA_FIN.MOVIMENTO_CONTRATO_CAMBIO M ON M.ID_MOVIMENTO_CONTRATO_CAMBIO = F.ID_MOVIMENTO_CONTRATO_CAMBIO,\n"
        "       KAVRA.CONFIG_KAVRA CFG\n"
        " WHERE F.SEQUENCIAL_TITULO_RECEBER = :sequencial\n"
        " GROUP BY NVL(CFG.CONTA_MOEDA_INTERNACIONAL, 0)\n"
        "UNION ALL\n"
        "SELECT NVL(CFG.CONTA_MOEDA_INTERNACIONAL, 0),\n"
        "       SUM(CASE WHEN NVL(T.CODIGO_INDICE, -1) NOT IN (NVL(CFG.MOEDA_ESTRANGEIRA1, -2), NVL(CFG.MOEDA_ESTRANGEIRA2, -2))\n"
        "                THEN F.VALOR_LIQUIDO ELSE 0 END),\n"
        "       SUM(CASE WHEN T.CODIGO_INDICE = CFG.MOEDA_ESTRANGEIRA1 THEN F.VALOR_LIQUIDO ELSE 0 END),\n"
        "       SUM(CASE WHEN T.CODIGO_INDICE = CFG.MOEDA_ESTRANGEIRA2 THEN F.VALOR_LIQUIDO ELSE 0 END),\n"
        "       0, 0,\n"
        "       SUM(CASE WHEN NVL(T.CODIGO_INDICE, -1) IN (NVL(CFG.MOEDA_ESTRANGEIRA1, -2), NVL(CFG.MOEDA_ESTRANGEIRA2, -2)) THEN 0\n"
        "                WHEN NVL(T.CODIGO_INDICE, 1) = 1 THEN F.VALOR_LIQUIDO\n"
        "                ELSE F.VALOR_LIQUIDO / NULLIF(F.VALOR_COTACAO, 0) END)\n"
        "  FROM KAVRA_FIN.RECEBIMENTO_FATURA F\n"
        " INNER JOIN KAVRA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = F.SEQUENCIAL_TITULO_RECEBER,\n"
        "       KAVRA.CONFIG_KAVRA CFG\n"
        " WHERE F.SEQUENCIAL_TITULO_RECEBER = :sequencial AND F.ID_MOVIMENTO_CONTRATO_CAMBIO IS NULL\n"
        " GROUP BY NVL(CFG.CONTA_MOEDA_INTERNACIONAL, 0)\n"
        ") GROUP BY CMI");
}

// An aggregate without GROUP BY, so one row comes back even when the title has no contract
// movements; the sums are then null and NVL makes both the settled and the open amount 0. With a
// total of 1000, movements of 300 and 200 and a rate of 5, it gives 500 settled, 500 open and 2500
// as the open amount converted. These conversions use the :COTACAO_HOJE parameter, not the result
// column of the same name, which is looked up separately and falls back to the previous day's
// value when the one for :HOJE is 0.
QStringList Cotacao() {
    return linhas(
        "SELECT NVL(SUM(M.VALOR), 0) VALOR_LIQUIDADO_CONVERSAO,\n"
        "       NVL(:VALOR_TOTAL - SUM(M.VALOR), 0) VALOR_ABERTO_CONVERSAO,\n"
        "       NVL(ROUND((:VALOR_TOTAL - SUM(M.VALOR)) * :COTACAO_HOJE, 2), 0) VALOR_LIQUIDADO,\n"
        "       NVL(ROUND(NVL(:VALOR_LIQUIDO_E1, 0) * :COTACAO_HOJE, 2), 0) VALOR_LIQE1_CONVERSAO,\n"
        "       NVL(ROUND(NVL(:VALOR_LIQUIDO_E2, 0) * :COTACAO_HOJE, 2), 0) VALOR_LIQE2_CONVERSAO,\n"
        "       CASE WHEN :ORIGEM = 'F' THEN NVL(:VALOR, KAVRA_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE))\n"
        "            ELSE KAVRA_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE) END VALOR_CAMBIO,\n"
        "       CASE WHEN KAVRA_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE) = 0\n"
        "            THEN KAVRA_FIN.VALOR_INDICE(:CODIGO_INDICE, TRUNC(SYSDATE - 1))\n"
        "            ELSE KAVRA_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE) END COTACAO_HOJE\n"
        "  FROM KAVRA_FIN.RECEBIMENTO_FATURA F\n"
        " INNER JOIN KAVRA_FIN.MOVIMENTO_CONTRATO_CAMBIO M ON M.ID_MOVIMENTO_CONTRATO_CAMBIO = F.ID_MOVIMENTO_CONTRATO_CAMBIO\n"
        "  LEFT JOIN KAVRA_FIN.CONTRATO_CAMBIO C ON C.ID_CONTRATO_CAMBIO = M.ID_CONTRATO_CAMBIO\n"
        " WHERE F.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER");
}

// Expects a query already open with the columns of ComissaoTransferida, reads it from the first
// row and leaves it at the end. Each title becomes a piece such as "123, chave 4567" closed by a
// carriage return, the last one included; no rows give an empty text.
QString ListaComissaoTransferida(kavra::db::Query &Transferida) {
    QString lista;
    for (Transferida.first(); !Transferida.eof(); Transferida.next())
        lista += Transferida.fieldByName(QStringLiteral("NUMERO_TITULO")).asString() + QStringLiteral(", chave ") +
                 Transferida.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).asString() + u'\r';
    return lista;
}

// The query must already hold the text of Cotacao. Its nine parameter names are all set here, each
// once, although several occur repeatedly in the statement.
void BindCotacao(kavra::db::Query &Cotacao, const ParametrosCotacao &P) {
    const auto bind = [&Cotacao](const char *Nome, const QVariant &Valor) {
        Cotacao.paramByName(QString::fromLatin1(Nome)).setValue(Valor);
    };
    bind("HOJE", P.hoje);
    bind("ORIGEM", P.origem);
    // A null value is meaningful here: for origin F the statement then takes the index value of
    // the day instead.
    bind("VALOR", P.valor);
    bind("CODIGO_INDICE", P.codigoIndice);
    bind("COTACAO_HOJE", P.cotacaoHoje);
    bind("SEQUENCIAL_TITULO_RECEBER", P.titulo);
    bind("VALOR_LIQUIDO_E1", P.liquidoE1);
    bind("VALOR_LIQUIDO_E2", P.liquidoE2);
    bind("VALOR_TOTAL", P.valorTotal);
}

// Chooses the captions of the totals in order of precedence. Without a configuration row the
// defaults stay untouched; otherwise the national symbol is appended to its default caption and
// the foreign ones depend on the currencies found.
RotulosResumo Rotulos(const SimbolosMoeda &S) {
    RotulosResumo r;
    if (!S.encontrado) return r;
    r.moedaNacional += QStringLiteral(" (") + S.nacional + QStringLiteral(") ");
    const auto liquidado = [](const QString &Simbolo) { return QStringLiteral("Liquidado (") + Simbolo + QStringLiteral(") "); };
    const bool semInternacional = S.internacional1.isEmpty() && S.internacional2.isEmpty();
    // Nothing foreign is configured or received, so only the national caption changes and the
    // foreign ones keep their defaults.
    if (S.estrangeira1.isEmpty() && S.contaMoedaInternacional == 0 && semInternacional) return r;
    // No receipt in a foreign currency and the flag is not 1: the two captions come from the
    // configured currencies.
    if (S.contaMoedaInternacional != 1 && semInternacional) {
        r.mostraE1 = r.mostraE2 = true;
        r.e1 = liquidado(S.estrangeira1);
        r.e2 = liquidado(S.estrangeira2);
        return r;
    }
    // From here the currencies of the receipts decide, each caption on its own. With "US$" first
    // and no second, E1 reads "Liquidado (US$) " and E2 is hidden; with the flag at 1 and neither
    // present, both are hidden.
    r.mostraE1 = !S.internacional1.isEmpty();
    r.mostraE2 = !S.internacional2.isEmpty();
    if (r.mostraE1) r.e1 = liquidado(S.internacional1);
    if (r.mostraE2) r.e2 = liquidado(S.internacional2);
    return r;
}

// Runs two queries: the lambda is called while the arguments are being built, so the receipt
// currencies are known before the symbols are looked up. The outer joins keep the configuration
// row when a currency is not set, leaving just that symbol null.
SimbolosMoeda LeSimbolos(double Titulo) {
    const auto q = AbreConsulta(
        QStringLiteral("SELECT N.CIFRA CIFRA_NACIONAL, E1.CIFRA CIFRA_ESTRANGEIRA1, E2.CIFRA CIFRA_ESTRANGEIRA2,\n"
                       "       NVL(CFG.CONTA_MOEDA_INTERNACIONAL, 0) CONTA_MOEDA_INTERNACIONAL,\n"
                       "       (SELECT I.CIFRA FROM KAVRA_FIN.INDICE I WHERE I.CODIGO_INDICE = :moeda1) CIFRA_INTERNACIONAL1,\n"
                       "       (SELECT I.CIFRA FROM KAVRA_FIN.INDICE I WHERE I.CODIGO_INDICE = :moeda2) CIFRA_INTERNACIONAL2\n"
                       "  FROM KAVRA.CONFIG_KAVRA CFG\n"
                       "  LEFT JOIN KAVRA_FIN.INDICE N ON N.CODIGO_INDICE = CFG.MOEDA_NACIONAL\n"
                       "  LEFT JOIN KAVRA_FIN.INDICE E1 ON E1.CODIGO_INDICE = CFG.MOEDA_ESTRANGEIRA1\n"
                       "  LEFT JOIN KAVRA_FIN.INDICE E2 ON E2.CODIGO_INDICE = CFG.MOEDA_ESTRANGEIRA2"),
        [&] {
            // The receipt currencies chosen as the configuration query chooses them.
            kavra::db::Query moedas(QStringLiteral("Data_Base"));
            moedas.sql().setLines(ConfigKavra());
            moedas.paramByName(QStringLiteral("sequencial_titulo_receber")).setAsFloat(Titulo);
            moedas.open();
            // With no configuration row both currencies are bound as null, which matches no index.
            const bool vazio = moedas.isEmpty();
            return QList<std::pair<QString, QVariant>>{
                {QStringLiteral("moeda1"), vazio ? QVariant() : moedas.fieldByName(QStringLiteral("MOEDA_INTERNACIONAL1")).value()},
                {QStringLiteral("moeda2"), vazio ? QVariant() : moedas.fieldByName(QStringLiteral("MOEDA_INTERNACIONAL2")).value()}};
        }());
    SimbolosMoeda s;
    // Returned before encontrado is set, which is how Rotulos knows to leave the default captions.
    if (q->isEmpty()) return s;
    auto texto = [&q](const char *c) { return q->fieldByName(QString::fromLatin1(c)).asString(); };
    s.encontrado = true;
    s.nacional = texto("CIFRA_NACIONAL");
    s.estrangeira1 = texto("CIFRA_ESTRANGEIRA1");
    s.estrangeira2 = texto("CIFRA_ESTRANGEIRA2");
    s.internacional1 = texto("CIFRA_INTERNACIONAL1");
    s.internacional2 = texto("CIFRA_INTERNACIONAL2");
    s.contaMoedaInternacional = int(q->fieldByName(QStringLiteral("CONTA_MOEDA_INTERNACIONAL")).asInteger());
    return s;
}

// Asks for the index value on the server's date, without the time, so the workstation clock plays
// no part. The 1.0 stands in only for an empty result; a quotation of 0 is returned as it is.
double CotacaoIndiceHoje(const QVariant &CodigoIndice) {
    const auto q = AbreConsulta(QStringLiteral("SELECT KAVRA_FIN.VALOR_INDICE(:INDICE, :DATA) FROM DUAL"),
                                {{QStringLiteral("INDICE"), CodigoIndice},
                                 {QStringLiteral("DATA"), QVariant::fromValue(kavra::DateTime::fromDate(DataServidor().date()))}});
    return q->isEmpty() ? 1.0 : q->field(0).asFloat();
}

// True for a title with nothing open and at least one positive total received. An open amount of 0
// with no receipts gives false, and so does any remainder, however small, since the comparison
// with 0 is exact.
bool ZeraCotacaoHoje(double ValorAberto, double LiquidoN, double LiquidoE1, double LiquidoE2) {
    return ValorAberto == 0 && (LiquidoN > 0 || LiquidoE2 > 0 || LiquidoE1 > 0);
}

} // namespace TituloReceberHistoricoSql
