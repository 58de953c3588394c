/*
 * Turns the choices made in a goods return into codes, parameter columns and database calls. The
 * first functions are pure lookups on the kind of return and its flags; the later ones read or
 * write the database. A sequence name is checked before it is handed out, and the write registers
 * the return first because each item update needs its key. The order queries answer an absent row
 * with an empty string, a pair of zeros or false, while refusals and server errors leave as
 * exceptions.
 */
#include "goods_returns/AssistenteDevolucaoRegras.h"

#include "frame/U_KAVRA.h"
#include "goods_returns/DevolucaoPedidoRegras.h"
#include "platform/core/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"

#include <QRegularExpression>

using namespace kavra;
using DevolucaoPedidoRegras::Consulta;

namespace AssistenteDevolucaoRegras {

// The header's extern declarations give these constants external linkage; without that include, a
// const at namespace scope would be private to this source.
const QString MsgMotivoObrigatorio = QStringLiteral("É necessário informar o motivo da Devolução! ");
const QString MsgConfirmaAtualizacao = QStringLiteral("Confirma atualização do pedido? ");
const QString MsgProcessamentoConcluido = QStringLiteral("Processamento Concluído!");
const QString MsgConfirmaCancelamento =
    QStringLiteral("Todo processo já realizado será desfeito! Deseja Continuar o Cancelamento? ");

// The table is indexed by the enum's value, so a kind added or moved there must be matched here
// and in the bound of 8. Weight loss is tested first and wins over the kind: kind 3 gives "B", but
// "Q" with weight loss. A kind outside 0 to 8, such as -1, gives "D".
QString TipoDevolucao(int Tipo, bool QuebraPeso) {
    static const char *const codigos[] = {"D", "R", "D", "B", "B", "D", "D", "D", "O"};
    if (QuebraPeso) return QStringLiteral("Q");
    return Tipo >= 0 && Tipo <= 8 ? QString::fromLatin1(codigos[Tipo]) : QStringLiteral("D");
}

// The first row whose test passes decides. Kind 0 with weight loss takes CLASSIFICACAO_SEM_ENVIO
// whether or not the return is integral, while kind 1 ignores weight loss and goes by Integral
// alone. Kinds 2, 5 and 7 match no row and give an empty string.
QString ColunaInstrucao(int Tipo, bool Integral, bool QuebraPeso) {
    // Tested from the top: weight loss only matters for a plain return.
    struct Linha {
        // A plain function pointer, so the lambdas in the table must capture nothing and take all
        // they test as arguments.
        bool (*vale)(int, bool, bool);
        const char *coluna;
    };
    // The weight-loss row must stay above the two rows that test Integral: between them these
    // match kind 0 in both cases, so below them it would never be reached.
    static const Linha tabela[] = {
        {[](int t, bool, bool q) { return t == Devolucao && q; }, "CLASSIFICACAO_SEM_ENVIO"},
        {[](int t, bool, bool) { return t == Classificacao; }, "CLASSIFICACAO_SEM_ENVIO"},
        {[](int t, bool i, bool) { return (t == Devolucao || t == Refaturamento) && !i; }, "CODIGO_INSTRUCAO_PARCIAL"},
        {[](int t, bool i, bool) { return (t == Devolucao || t == Refaturamento) && i; }, "CODIGO_INSTRUCAO_INTEGRAL"},
        {[](int t, bool, bool) { return t == Bonificacao || t == RetornoBonificacao; }, "CODIGO_BONIFICACAO"},
        {[](int t, bool, bool) { return t == AbatimentoOutraVenda; }, "DEVOLUCAO_OUTRA_VENDA_S_ENVIO"},
    };
    for (const Linha &l : tabela)
        if (l.vale(Tipo, Integral, QuebraPeso)) return QString::fromLatin1(l.coluna);
    return {};
}

// Takes no weight-loss flag, so kind 0 with weight loss still gets the partial or integral column
// here, where ColunaInstrucao gives CLASSIFICACAO_SEM_ENVIO.
QString ColunaInstrucaoIntegral(int Tipo, bool Integral) {
    if (Tipo != Devolucao && Tipo != Refaturamento) return {};
    return Integral ? QStringLiteral("CODIGO_INSTRUCAO_INTEGRAL") : QStringLiteral("CODIGO_INSTRUCAO_PARCIAL");
}

// Accepts one name or two joined by a dot, each starting with an ASCII letter: "SQ_PEDIDO" and
// "KAVRA_VEN.SQ_PEDIDO" pass, while "A.B.C", "1SQ" and an empty text do not.
bool IdentificadorSimples(const QString &Nome) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*(\\.[A-Za-z][A-Za-z0-9_$#]*)?$"));
    return re.match(Nome).hasMatch();
}

// Returns the trimmed name with its schema and letter case kept; only the copy used for the lookup
// is cut and uppercased.
QString SequenciaPedido(double Empresa) {
    const QVariant configurada = BuscaValor(QStringLiteral("KAVRA_VEN.PARAMETROS"), QStringLiteral("SQ_PEDIDO"),
                                            QStringLiteral("CODIGO_EMPRESA"), Empresa);
    // Only a null setting falls back to the default. A blank one becomes an empty name after
    // trimming and is refused by the identifier test.
    const QString nome = configurada.isNull() ? QStringLiteral("Kavra_Ven.SQ_Pedido") : configurada.toString().trimmed();
    const QString falta = u"Sequence "_qs + nome + u" não existe!"_qs;
    if (!IdentificadorSimples(nome)) throw Exception(falta);
    // In "Kavra_Ven.SQ_Pedido" the dot is at index 9, so the text from 10 on gives "SQ_PEDIDO".
    // Without a dot indexOf gives -1, the start becomes 0 and the whole name is kept.
    const QString sequencia = nome.mid(nome.indexOf(u'.') + 1).toUpper();
    auto existe = Consulta(QStringLiteral("SELECT COUNT(*) QTDE FROM KAVRA_SEQUENCE WHERE NAME = :NOME"),
                           {{QStringLiteral("NOME"), sequencia}});
    // COUNT(*) gives one row even when nothing matches, so the field can be read without testing
    // for an empty result.
    if (existe->fieldByName(QStringLiteral("QTDE")).asInteger() == 0) throw Exception(falta);
    return nome;
}

// The procedure registers the return and hands back its key; each item call then takes that key
// with one product. With no items the return alone is registered and committed.
double AtualizaPedidoDevolvido(const Atualizacao &A) {
    db::Database *base = db::Database::find(QStringLiteral("Data_Base"));
    // The step is all or nothing: inside the wizard's transaction this is a
    // savepoint of its own.
    base->startTransaction();
    try {
        db::StoredProc proc;
        proc.storedProcName = QStringLiteral("KAVRA_VEN.PKG_DEVOLUCAO_PEDIDO.INCLUI_DEVOLUCAO");
        proc.paramByName(QStringLiteral("p_sequencial_pedido")).setValue(A.pedido);
        proc.paramByName(QStringLiteral("p_sequencial_nota_saida")).setValue(A.nota);
        proc.paramByName(QStringLiteral("p_codigo_motivo_devolucao")).setValue(A.motivo);
        // Zero stands for no rebate order and is sent as NULL, here and in the item calls below,
        // so that 0 is not taken for an order key.
        proc.paramByName(QStringLiteral("p_sequencial_pedido_abatimento"))
            .setValue(A.abatimento != 0 ? QVariant(A.abatimento) : QVariant());
        proc.paramByName(QStringLiteral("p_tipo_devolucao")).setValue(A.tipo);
        // Bound as null because the procedure fills it; the key is read back after execProc.
        proc.paramByName(QStringLiteral("p_id_devolucao_pedido")).setValue(QVariant());
        proc.execProc();
        const double id = proc.paramByName(QStringLiteral("p_id_devolucao_pedido")).value().toDouble();
        for (const ItemAtualizacao &i : A.itens)
            DevolucaoPedidoRegras::Executa(
                QStringLiteral("BEGIN /* PRG #5123 */\n"
                               "  KAVRA_VEN.pkg_devolucao_pedido.atualiza_pedido(:id_devolucao_pedido, :sequencial_pedido,\n"
                               "    :codigo_motivo_devolucao, :sequencial_produto, :tipo_devolucao, :desconto,\n"
                               "    :quantidade_devolvida, :sequencial_pedido_abatimento);\n"
                               "END;"),
                {{QStringLiteral("id_devolucao_pedido"), id},
                 {QStringLiteral("sequencial_pedido"), A.pedido},
                 {QStringLiteral("codigo_motivo_devolucao"), A.motivo},
                 {QStringLiteral("sequencial_produto"), i.SEQUENCIAL_PRODUTO},
                 {QStringLiteral("tipo_devolucao"), A.tipo},
                 {QStringLiteral("desconto"), i.DESCONTO},
                 {QStringLiteral("quantidade_devolvida"), i.QUANTIDADE},
                 {QStringLiteral("sequencial_pedido_abatimento"), A.abatimento != 0 ? QVariant(A.abatimento) : QVariant()}});
        base->commit();
        return id;
    } catch (...) {
        // Reached for an exception of any type, also one raised between two items, so the items
        // already updated are undone together with the registration. The rethrow hands the caller
        // the same error.
        base->rollback();
        throw;
    }
}

// Goes from the returned order through its distribution item to the distribution's own order, then
// to the invoice by way of the receivable link. The joins are inner, so a grouped order without
// that link gives no row. Among several grouped orders the lowest key wins.
PedidoAgrupado LePedidoAgrupado(double PedidoDevolvido) {
    auto q = Consulta(QStringLiteral("SELECT /* PRG #5123 */ D.SEQUENCIAL_PEDIDO, N.SEQUENCIAL_NOTA_SAIDA, N.NOTA_SAIDA\n"
                                     "  FROM KAVRA_VEN.DISTRIBUICAO_PEDIDO D, KAVRA_VEN.ITEM_DISTRIBUICAO_PEDIDO IP,\n"
                                     "       KAVRA_MAT.NOTA_SAIDA N, KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER R\n"
                                     " WHERE IP.ID_DISTRIBUICAO_PEDIDO = D.ID_DISTRIBUICAO_PEDIDO\n"
                                     "   AND IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
                                     "   AND R.SEQUENCIAL_PEDIDO = D.SEQUENCIAL_PEDIDO\n"
                                     "   AND N.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA\n"
                                     " ORDER BY D.SEQUENCIAL_PEDIDO"),
                      {{QStringLiteral("SEQUENCIAL_PEDIDO"), PedidoDevolvido}});
    if (q->isEmpty()) return {};
    // Filled by position, so the values must follow the order of the struct's fields: pedido, then
    // nota.
    return {q->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat(),
            q->fieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).asFloat()};
}

// The join to the category is inner, so an order without a category gives an empty string just as
// an unknown order does.
QString OperacaoCategoria(double Pedido) {
    auto q = Consulta(QStringLiteral("SELECT /* PRG #5123 */ PEDIDO.SEQUENCIAL_PEDIDO, CATEGORIA_PEDIDO.DESCRICAO DESCRICAO_CATEGORIA,\n"
                                     "       CATEGORIA_PEDIDO.OPERACAO OPERACAO_CATEGORIA\n"
                                     "  FROM KAVRA_VEN.PEDIDO, KAVRA_VEN.CATEGORIA_PEDIDO\n"
                                     " WHERE PEDIDO.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
                                     "   AND CATEGORIA_PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO = PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO"),
                      {{QStringLiteral("SEQUENCIAL_PEDIDO"), Pedido}});
    return q->isEmpty() ? QString() : q->fieldByName(QStringLiteral("OPERACAO_CATEGORIA")).asString();
}

// One title with a null DATA_BAIXA is enough, even when the order's other titles are settled. The
// selected columns are not read; only whether a row came back counts.
bool PedidoValidoAbatimento(double Pedido, double Cliente, double Representante) {
    auto q = Consulta(QStringLiteral("SELECT /* PRG #5123 */ p.sequencial_pedido \"Pedido\", p.codigo_empresa \"Empresa\",\n"
                                     "       p.sequencial_romaneio \"Romaneio\", p.data_emissao \"Emissão\"\n"
                                     "  FROM KAVRA_VEN.PEDIDO p\n"
                                     " WHERE EXISTS (SELECT 1 FROM KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER r, KAVRA_FIN.TITULO_RECEBER t\n"
                                     "                WHERE r.SEQUENCIAL_PEDIDO = p.SEQUENCIAL_PEDIDO\n"
                                     "                  AND t.SEQUENCIAL_TITULO_RECEBER = r.SEQUENCIAL_TITULO_RECEBER\n"
                                     "                  AND t.DATA_BAIXA IS NULL)\n"
                                     "   AND p.codigo_cliente = :codigo_cliente\n"
                                     "   AND p.codigo_representante = :codigo_representante\n"
                                     "   AND p.sequencial_pedido = :sequencial_pedido"),
                      {{QStringLiteral("codigo_cliente"), Cliente},
                       {QStringLiteral("codigo_representante"), Representante},
                       {QStringLiteral("sequencial_pedido"), Pedido}});
    return !q->isEmpty();
}

} // namespace AssistenteDevolucaoRegras
