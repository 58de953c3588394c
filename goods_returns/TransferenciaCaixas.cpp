/*
 * Moves boxes between two orders, each of which may be kept in the local database or behind the
 * MASTER database link. LocalizaPedido settles where an order is kept and records it in
 * Pedido.link; that link then picks the suffix for the statements that list and move boxes, so it
 * has to be filled before them. CaixasDoPedido turns the list statement into Caixa records.
 * Transfere takes those, finds a target item per product, moves the rows, recalculates items and
 * updates the label history, all between the start and the commit of one transaction on Data_Base.
 */
#include "goods_returns/TransferenciaCaixas.h"

#include "frame/U_KAVRA.h"
#include "goods_returns/DevolucaoPedidoRegras.h"
#include "platform/core/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <QDateTime>
#include <QHash>

#include <cassert>

using namespace kavra;
using DevolucaoPedidoRegras::Consulta;
using DevolucaoPedidoRegras::Executa;

namespace TransferenciaCaixas {

const QString MsgProdutosSemDestino =
    QStringLiteral("Os seguintes produtos não estão cadastrados no pedido destino e não puderam ser transferidos.");

namespace {

// LocalizaPedido writes LOCAL or REMOTO. Anything but REMOTO, an empty link included, gives no
// suffix and so addresses the local tables; for that reason Transfere asserts that both links are
// filled.
bool remoto(const QString &link) { return link == u"REMOTO"; }
QString sufixo(const QString &link) { return remoto(link) ? QStringLiteral("@MASTER") : QString(); }

// The copy of a box row into the other database: a new key there, the
// target item, and the row's stock links cleared.
QString copiaCaixa(const QString &para, const QString &de) {
    // %1 is the suffix of the database written to, also on the sequence, so the new key comes from
    // the target's own numbering; %2 is that of the database read. From REMOTO to LOCAL, %1 is
    // empty and %2 is @MASTER. The column list and the select list match by position, so a column
    // added to one must take the same place in the other.
    return QStringLiteral(
               "INSERT INTO KAVRA_VEN.ITEM_PEDIDO_LOTE%1 (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, ID_LOTE, PESO, NUMERO_CAIXA,\n"
               "  DATA_PRODUCAO, SEQUENCIAL_PRODUTO, QUANTIDADE, DATA_MOVIMENTACAO, PESO_EMBALAGEM, DISTRIBUIDO, ID_LOTE_VALIDADE,\n"
               "  ID_ITEM_PRATELEIRA, CODIGO_ALMOXARIFADO, SEQUENCIAL_CONTA_CORRENTE, DATA_DEVOLUCAO, ID_ITEM_RECEPCAO_PRODUTO,\n"
               "  ID_ITEM_SAIDA_PRODUTO, CONTA_CORRENTE_CANCELADA, LIBERADO, USUARIO_CRIACAO)\n"
               "SELECT KAVRA_VEN.SQ_ITEM_PEDIDO_LOTE.NEXTVAL%1, :seq_item_pedido_destino, ID_LOTE, PESO, NUMERO_CAIXA, DATA_PRODUCAO,\n"
               "  SEQUENCIAL_PRODUTO, QUANTIDADE, DATA_MOVIMENTACAO, PESO_EMBALAGEM, DISTRIBUIDO, ID_LOTE_VALIDADE, ID_ITEM_PRATELEIRA,\n"
               "  CODIGO_ALMOXARIFADO, NULL, NULL, NULL, NULL, NULL, 1, USER\n"
               "  FROM KAVRA_VEN.ITEM_PEDIDO_LOTE%2 WHERE ID_ITEM_PEDIDO_LOTE = :id_item_pedido_lote;\n")
        .arg(para, de);
}

// The move statement by source and target database.
QString movimento(const QString &origem, const QString &destino) {
    // Within one database the row stays and just points to another item, so it keeps its key and
    // its stock links. For two local orders the placeholders are all empty and the block is the
    // update plus the package call; for two remote ones these run between the enable and disable
    // calls of the replication package.
    if (origem == destino) {
        const QString s = sufixo(origem);
        return QStringLiteral("BEGIN /*PRG #6174*/\n%2"
                              "  UPDATE KAVRA_VEN.ITEM_PEDIDO_LOTE%1 SET SEQUENCIAL_ITEM_PEDIDO = :seq_item_pedido_destino\n"
                              "   WHERE ID_ITEM_PEDIDO_LOTE = :id_item_pedido_lote;\n"
                              "  KAVRA_VEN.pkg_item_pedido_lote.atualiza_consist_item_recepcao%1(:id_item_pedido_lote);\n%3"
                              "END;")
            .arg(s, remoto(origem) ? QStringLiteral("  KAVRA.PKG_RPL.ENABLE_REPLICATION_MODE@MASTER;\n") : QString(),
                 remoto(origem) ? QStringLiteral("  KAVRA.PKG_RPL.DISABLE_REPLICATION_MODE@MASTER;\n") : QString());
    }
    // Between databases the row is copied and then deleted. The copy has to come first, since it
    // selects from the very row the DELETE removes. Both uses of :id_item_pedido_lote carry the
    // source key.
    return QStringLiteral("BEGIN /*PRG #6174*/\n"
                          "  KAVRA.PKG_RPL.ENABLE_REPLICATION_MODE;\n"
                          "  KAVRA.PKG_RPL.ENABLE_REPLICATION_MODE@MASTER;\n"
                          "%1"
                          "  DELETE FROM KAVRA_VEN.ITEM_PEDIDO_LOTE%2 WHERE ID_ITEM_PEDIDO_LOTE = :id_item_pedido_lote;\n"
                          "  KAVRA.PKG_RPL.DISABLE_REPLICATION_MODE;\n"
                          "  KAVRA.PKG_RPL.DISABLE_REPLICATION_MODE@MASTER;\n"
                          "END;")
        .arg(copiaCaixa(sufixo(destino), sufixo(origem)), sufixo(origem));
}

// The target item: of the box's product, or of a product composed of it
// (directly or through a composed child).
double itemDestino(const Pedido &destino, double produto, double item) {
    // An item of 0 switches the restriction to one item off. If product 10 is a child of 20 and 20
    // a child of 30, a box of 10 fits an item of 10, 20 or 30, but not one of a product composed
    // of 30, as the search stops at two levels.
    const QString s = sufixo(destino.link);
    auto q = Consulta(QStringLiteral(
                          "SELECT /*PRG #6174*/ I.SEQUENCIAL_ITEM_PEDIDO FROM KAVRA_VEN.ITEM_PEDIDO%1 I\n"
                          " WHERE I.SEQUENCIAL_PEDIDO = :sequencial_pedido\n"
                          "   AND (:sequencial_item_pedido = 0 OR I.SEQUENCIAL_ITEM_PEDIDO = :sequencial_item_pedido)\n"
                          "   AND (I.SEQUENCIAL_PRODUTO = :sequencial_produto_expedido\n"
                          "        OR I.SEQUENCIAL_PRODUTO IN (SELECT C.SEQUENCIAL_PRODUTO FROM KAVRA_VEN.COMPOSICAO%1 C\n"
                          "                                     WHERE C.SEQUENCIAL_PRODUTO_FILHO = :sequencial_produto_expedido)\n"
                          "        OR I.SEQUENCIAL_PRODUTO IN (SELECT C1.SEQUENCIAL_PRODUTO FROM KAVRA_VEN.COMPOSICAO%1 C1,\n"
                          "                                           KAVRA_VEN.COMPOSICAO%1 C2\n"
                          "                                     WHERE C1.SEQUENCIAL_PRODUTO_FILHO = C2.SEQUENCIAL_PRODUTO\n"
                          "                                       AND C2.SEQUENCIAL_PRODUTO_FILHO = :sequencial_produto_expedido))\n"
                          " ORDER BY I.SEQUENCIAL_ITEM_PEDIDO")
                          .arg(s),
                      {{QStringLiteral("sequencial_pedido"), destino.chave},
                       {QStringLiteral("sequencial_item_pedido"), item},
                       {QStringLiteral("sequencial_produto_expedido"), produto}});
    // The ORDER BY makes the choice repeatable: among several fitting items the lowest key wins,
    // whichever way it matched. 0 stands for no fitting item, and Transfere skips the box on it.
    return q->isEmpty() ? 0 : q->fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).asFloat();
}

// Runs the package's item update in the database that holds the item. With expedido the flag is
// written first, so the procedure already finds it set. Transfere passes true for items that
// received boxes and false for those that gave them.
void atualizaItem(double item, const QString &link, bool expedido) {
    const QString s = sufixo(link);
    if (expedido)
        Executa(QStringLiteral("UPDATE KAVRA_VEN.ITEM_PEDIDO%1 SET EXPEDIDO = 1 WHERE SEQUENCIAL_ITEM_PEDIDO = :ITEM").arg(s),
                {{QStringLiteral("ITEM"), item}});
    Executa(QStringLiteral("BEGIN KAVRA_VEN.pkg_item_pedido_lote.atualiza_item_pedido%1(:ITEM); END;").arg(s),
            {{QStringLiteral("ITEM"), item}});
}

// The label history of one moved box.
void registraEtiqueta(double caixa, double origem, double destino) {
    // CONTROLE_ETIQUETA is addressed without a suffix, so the history is kept locally even when
    // both orders are remote.
    auto ultima = Consulta(QStringLiteral("SELECT ID_CONTROLE_ETIQUETA, SEQUENCIAL_PEDIDO_ORIGEM, SEQUENCIAL_PEDIDO_DESTINO\n"
                                          "  FROM KAVRA_VEN.CONTROLE_ETIQUETA WHERE NUMERO_CAIXA = :NUMERO_CAIXA\n"
                                          " ORDER BY ID_CONTROLE_ETIQUETA"),
                           {{QStringLiteral("NUMERO_CAIXA"), caixa}});
    if (!ultima->isEmpty()) {
        const double o = ultima->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_ORIGEM")).asFloat();
        const double d = ultima->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_DESTINO")).asFloat();
        // The pair matches in either direction. With one record, 100 to 200, moving the box back
        // from 200 to 100 deletes it and returns before the insert. A move from 200 to 300 does
        // not match and gets its own row. The keys are doubles compared with ==, which is exact
        // for whole numbers up to 2 to the power of 53.
        if ((o == origem && d == destino) || (o == destino && d == origem)) {
            Executa(QStringLiteral("DELETE FROM KAVRA_VEN.CONTROLE_ETIQUETA WHERE ID_CONTROLE_ETIQUETA = :ID"),
                    {{QStringLiteral("ID"), ultima->fieldByName(QStringLiteral("ID_CONTROLE_ETIQUETA")).value()}});
            return;
        }
    }
    Executa(QStringLiteral("INSERT INTO KAVRA_VEN.CONTROLE_ETIQUETA (ID_CONTROLE_ETIQUETA, NUMERO_CAIXA, SEQUENCIAL_PEDIDO_ORIGEM,\n"
                           "  SEQUENCIAL_PEDIDO_DESTINO, DATA_TRANSFERENCIA, USUARIO_TRANSFERENCIA)\n"
                           "VALUES (KAVRA_VEN.SQ_CONTROLE_ETIQUETA.NEXTVAL, :NUMERO_CAIXA, :ORIGEM, :DESTINO, :DATA, USER)"),
            {{QStringLiteral("NUMERO_CAIXA"), caixa},
             {QStringLiteral("ORIGEM"), origem},
             {QStringLiteral("DESTINO"), destino},
             {QStringLiteral("DATA"), QVariant::fromValue(DateTime::fromDateTime(QDateTime::currentDateTime()))}});
}

} // namespace

// The local order wins when both databases hold the key, because the loop returns at the first
// hit. chave is set in either case, so callers must test link to know whether the order was found.
Pedido LocalizaPedido(double Chave, bool Faturados, bool SemCancelados) {
    Pedido p;
    p.chave = Chave;
    for (const QString &link : {QStringLiteral("LOCAL"), QStringLiteral("REMOTO")}) {
        const QString s = sufixo(link);
        // The outer join keeps an order whose client row is missing. NVL reads an empty SITUACAO
        // as A, since comparing NULL with F is never true in SQL and would drop the order. With
        // Faturados false and SemCancelados true, orders in F and in C are both left out.
        auto q = Consulta(QStringLiteral("SELECT C.RAZAO_SOCIAL FROM KAVRA_VEN.PEDIDO%1 P, KAVRA_FIN.CLIENTE%1 C\n"
                                         " WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO AND C.CODIGO_CLIENTE(+) = P.CODIGO_CLIENTE\n"
                                         "   AND (:FATURADOS = 1 OR NVL(P.SITUACAO, 'A') <> 'F')\n"
                                         "   AND (:SEM_CANCELADOS = 0 OR NVL(P.SITUACAO, 'A') <> 'C')")
                              .arg(s),
                          {{QStringLiteral("PEDIDO"), Chave},
                           {QStringLiteral("FATURADOS"), Faturados ? 1 : 0},
                           {QStringLiteral("SEM_CANCELADOS"), SemCancelados ? 1 : 0}});
        if (!q->isEmpty()) {
            p.link = link;
            p.cliente = q->fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString();
            return p;
        }
        // Asked after the local miss and before the remote query, so that without an attached
        // MASTER the search ends with an empty link and no @MASTER statement is run.
        if (!db::Database::find(QStringLiteral("Data_Base"))->connection().attachedDatabases().contains(u"MASTER"_qs)) break;
    }
    return p;
}

QString SqlCaixas(const QString &Link) {
    // PI is the product of the order item, PE that of the box itself; they can differ when the
    // item is a composed product. The code filter looks at PI, while the text shown comes from PE.
    return QStringLiteral(
               "SELECT /*PRG #6174*/ '%2' TIPO, L.ID_ITEM_PEDIDO_LOTE, L.SEQUENCIAL_ITEM_PEDIDO, L.NUMERO_CAIXA, L.SEQUENCIAL_PRODUTO,\n"
               "       SUBSTR(TO_CHAR(PE.SEQUENCIAL_PRODUTO, '00000000') || ' - ' || PE.DESCRICAO, 1, 250) PRODUTO,\n"
               "       L.PESO, L.DATA_PRODUCAO, L.QUANTIDADE, I.SEQUENCIAL_PRODUTO PRODUTO_PEDIDO,\n"
               "       L.SEQUENCIAL_PRODUTO PRODUTO_EXPEDIDO\n"
               "  FROM KAVRA_VEN.ITEM_PEDIDO_LOTE%1 L, KAVRA_VEN.ITEM_PEDIDO%1 I, KAVRA_VEN.PRODUTO%1 PI, KAVRA_VEN.PRODUTO%1 PE\n"
               " WHERE I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO\n"
               "   AND PI.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
               "   AND PE.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO\n"
               "   AND I.SEQUENCIAL_PEDIDO = :sequencial_pedido\n"
               "   AND (:codigo_produto = '0' OR PI.CODIGO_PRODUTO = :codigo_produto)\n"
               " ORDER BY L.NUMERO_CAIXA")
        .arg(sufixo(Link), remoto(Link) ? QStringLiteral("REMOTO") : QStringLiteral("LOCAL"));
}

QList<Caixa> CaixasDoPedido(const Pedido &Origem, const QString &CodigoProduto) {
    // An empty code has to become '0' here: the statement lifts its filter on '0', and Oracle
    // treats an empty string as NULL, which would match no row.
    auto q = Consulta(SqlCaixas(Origem.link), {{QStringLiteral("sequencial_pedido"), Origem.chave},
                                               {QStringLiteral("codigo_produto"),
                                                CodigoProduto.isEmpty() ? QStringLiteral("0") : CodigoProduto}});
    QList<Caixa> out;
    for (q->first(); !q->eof(); q->next())
        out << Caixa{q->fieldByName(u"ID_ITEM_PEDIDO_LOTE"_qs).asFloat(), q->fieldByName(u"SEQUENCIAL_ITEM_PEDIDO"_qs).asFloat(),
                     q->fieldByName(u"NUMERO_CAIXA"_qs).asFloat(), q->fieldByName(u"PRODUTO_EXPEDIDO"_qs).asFloat(),
                     q->fieldByName(u"PRODUTO"_qs).asString()};
    return out;
}

Resultado Transfere(const QList<Caixa> &Caixas, const Pedido &Origem, const Pedido &Destino, double ItemDestino,
                    bool AtualizaOrigem) {
    assert(!Origem.link.isEmpty() && !Destino.link.isEmpty());
    db::Database *base = db::Database::find(QStringLiteral("Data_Base"));
    // Joins a transaction the caller already opened and leaves the commit to the caller; otherwise
    // it starts and commits its own. The catch below rolls back in both cases, so after an
    // exception the caller's earlier work in that transaction is undone too.
    const bool propria = !base->inTransaction();
    if (propria) base->startTransaction();
    Resultado r;
    try {
        const QString mover = movimento(Origem.link, Destino.link);
        // An item is noted once however many boxes it gave or received: ten boxes from item 5 to
        // item 8 lead to one recalculation of 8, and one of 5 if AtualizaOrigem is set.
        QList<double> deram, receberam;
        QList<double> movidas;
        QString anterior;
        const int consistencia = Consulta(QStringLiteral("SELECT NVL(C.GERA_CONSISTENCIA_ENTRADA, 0) GERA FROM KAVRA_VEN.PEDIDO P,\n"
                                                         "       KAVRA_VEN.CATEGORIA_PEDIDO C\n"
                                                         " WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO\n"
                                                         "   AND C.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO"),
                                         {{QStringLiteral("PEDIDO"), Origem.chave}})
                                     ->fieldByName(QStringLiteral("GERA"))
                                     .asInteger();
        QHash<double, double> itemDoProduto;   // boxes of one product go to one item
        for (const Caixa &c : Caixas) {
            auto conhecido = itemDoProduto.constFind(c.produto_expedido);
            // A result of 0 is stored as well, so a product without a target is searched for only
            // once.
            const double item = conhecido != itemDoProduto.constEnd()
                                    ? *conhecido
                                    : *itemDoProduto.insert(c.produto_expedido, itemDestino(Destino, c.produto_expedido, ItemDestino));
            if (item == 0) {
                // Consecutive skipped boxes of one product add its name once. Each name brings its
                // own leading carriage return, ready for the heading put in front after the loop.
                // Skipping is no failure: boxes that have a target still move and are committed.
                if (c.produto != anterior) r.mensagem += u'\r' + c.produto;
                anterior = c.produto;
                continue;
            }
            Executa(mover, {{QStringLiteral("id_item_pedido_lote"), c.id_item_pedido_lote},
                            {QStringLiteral("seq_item_pedido_destino"), item}});
            if (!deram.contains(c.sequencial_item_pedido)) deram << c.sequencial_item_pedido;
            if (!receberam.contains(item)) receberam << item;
            movidas << c.numero_caixa;
            // Only boxes that moved lose their reception consistency.
            if (consistencia == 1)
                Executa(QStringLiteral("DELETE FROM KAVRA_VEN.CONSISTENCIA_ITEM_RECEPCAO WHERE NUMERO_CAIXA = :NUMERO_CAIXA "
                                       "AND SEQUENCIAL_PEDIDO = :PEDIDO"),
                        {{QStringLiteral("NUMERO_CAIXA"), c.numero_caixa}, {QStringLiteral("PEDIDO"), Origem.chave}});
        }
        if (!r.mensagem.isEmpty()) r.mensagem.prepend(MsgProdutosSemDestino);
        // Recalculation waits until the loop is done, so it works on the final rows. Source items
        // are updated on the source's link and only on request; target items are updated
        // regardless.
        if (AtualizaOrigem)
            for (double item : std::as_const(deram)) atualizaItem(item, Origem.link, false);
        for (double item : std::as_const(receberam)) atualizaItem(item, Destino.link, true);
        for (double caixa : std::as_const(movidas)) registraEtiqueta(caixa, Origem.chave, Destino.chave);
        r.movidas = int(movidas.size());
        if (propria) base->commit();
    } catch (...) {
        if (base->inTransaction()) base->rollback();
        throw;
    }
    return r;
}

} // namespace TransferenciaCaixas
