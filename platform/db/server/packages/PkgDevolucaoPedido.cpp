#include "platform/db/server/packages/Packages.h"

namespace kavra::db::server::packages {

namespace {

QVariant semZero(const QVariant &v) { return v.isNull() || v.toDouble() == 0 ? QVariant() : v; }

} // namespace

// INCLUI_DEVOLUCAO: records a return of an order (its invoice, reason, kind
// and rebate order) and answers its key in P_ID_DEVOLUCAO_PEDIDO.
// ATUALIZA_PEDIDO: what came back of one product of the returned order: the
// returned quantity adds up, the discount and the reason are the return's.
// A product the order does not hold is an error, so that a wrong list
// never passes silently.
void installPkgDevolucaoPedido(Connection &connection) {
    connection.registerProcedure(
        QStringLiteral("KAVRA_VEN.PKG_DEVOLUCAO_PEDIDO.INCLUI_DEVOLUCAO"), [](Connection &c, QVariantMap &p) {
            const QVariant pedido = p.value(QStringLiteral("P_SEQUENCIAL_PEDIDO"));
            const QVariant empresa = c.scalar(
                QStringLiteral("SELECT CODIGO_EMPRESA FROM KAVRA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P"), {{QStringLiteral("P"), pedido}});
            if (empresa.isNull())
                throw DatabaseError(QStringLiteral("Pedido devolvido inexistente."), {}, QStringLiteral("ORA-20001"));
            const QVariant id = c.scalar(QStringLiteral("SELECT KAVRA_VEN.SQ_DEVOLUCAO_PEDIDO.NEXTVAL FROM DUAL"));
            c.execute(QStringLiteral(
                          "INSERT INTO KAVRA_VEN.DEVOLUCAO_PEDIDO (ID_DEVOLUCAO_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, DATA, "
                          "SEQUENCIAL_NOTA_SAIDA, CODIGO_MOTIVO_DEVOLUCAO, TIPO_DEVOLUCAO, SEQUENCIAL_PEDIDO_ABATIMENTO, USUARIO) "
                          "VALUES (:ID, :EMPRESA, :PEDIDO, SYSDATE, :NOTA, :MOTIVO, :TIPO, :ABATIMENTO, USER)"),
                      {{QStringLiteral("ID"), id},
                       {QStringLiteral("EMPRESA"), empresa},
                       {QStringLiteral("PEDIDO"), pedido},
                       {QStringLiteral("NOTA"), p.value(QStringLiteral("P_SEQUENCIAL_NOTA_SAIDA"))},
                       {QStringLiteral("MOTIVO"), p.value(QStringLiteral("P_CODIGO_MOTIVO_DEVOLUCAO"))},
                       {QStringLiteral("TIPO"), p.value(QStringLiteral("P_TIPO_DEVOLUCAO"))},
                       {QStringLiteral("ABATIMENTO"), semZero(p.value(QStringLiteral("P_SEQUENCIAL_PEDIDO_ABATIMENTO")))}});
            p.insert(QStringLiteral("P_ID_DEVOLUCAO_PEDIDO"), id);
        });
    connection.registerFunction(
        QStringLiteral("KAVRA_VEN__PKG_DEVOLUCAO_PEDIDO__ATUALIZA_PEDIDO"), 8, [](Connection &c, const QVariantList &a) {
            const int linhas = c.execute(
                QStringLiteral("UPDATE KAVRA_VEN.ITEM_PEDIDO SET QUANTIDADE_DEVOLVIDA = NVL(QUANTIDADE_DEVOLVIDA, 0) + NVL(:QTDE, 0), "
                               "DESCONTO = NVL(:DESCONTO, DESCONTO), CODIGO_MOTIVO_DEVOLUCAO = :MOTIVO, TIPO_DEVOLUCAO = :TIPO "
                               "WHERE SEQUENCIAL_PEDIDO = :PEDIDO AND SEQUENCIAL_PRODUTO = :PRODUTO"),
                {{QStringLiteral("PEDIDO"), a.value(1)},
                 {QStringLiteral("MOTIVO"), a.value(2)},
                 {QStringLiteral("PRODUTO"), a.value(3)},
                 {QStringLiteral("TIPO"), a.value(4)},
                 {QStringLiteral("DESCONTO"), a.value(5)},
                 {QStringLiteral("QTDE"), a.value(6)}});
            if (linhas == 0)
                throw DatabaseError(QStringLiteral("Produto devolvido não pertence ao pedido."), {}, QStringLiteral("ORA-20002"));
            return QVariant();
        });
    // RELACIONA_INSTRUCAO(return, instruction): ties a collection instruction to
    // the goods return that gave it; tying it twice changes nothing.
    connection.registerFunction(
        QStringLiteral("KAVRA_VEN__PKG_DEVOLUCAO_PEDIDO__RELACIONA_INSTRUCAO"), 2, [](Connection &c, const QVariantList &args) {
            c.execute(QStringLiteral("INSERT INTO KAVRA_VEN.DEVOLUCAO_PEDIDO_INSTRUCAO (ID_DEVOLUCAO_PEDIDO, SEQUENCIAL_INSTRUCAO_RECEBER)\n"
                                     "SELECT :DEVOLUCAO, :INSTRUCAO FROM DUAL WHERE NOT EXISTS (\n"
                                     "  SELECT 1 FROM KAVRA_VEN.DEVOLUCAO_PEDIDO_INSTRUCAO WHERE ID_DEVOLUCAO_PEDIDO = :DEVOLUCAO\n"
                                     "     AND SEQUENCIAL_INSTRUCAO_RECEBER = :INSTRUCAO)"),
                      {{QStringLiteral("DEVOLUCAO"), args.value(0)}, {QStringLiteral("INSTRUCAO"), args.value(1)}});
            return QVariant();
        });
}

} // namespace kavra::db::server::packages
