/*
 * Runs the return order entry on its own, taking from the database what the return screen would
 * otherwise hand over. The data of one return of the session's company is gathered first, then the
 * form is created over that data and a local order record. A positive order key opens that order
 * as history, and any other value starts a new order. Once the form exists it is released whether
 * the entry ends normally or throws.
 */
#include "goods_returns/ExDevolucao.h"

#include "frame/KavraFin.h"
#include "frame/U_KAVRA.h"
#include "goods_returns/U_DevolucaoDigitacaoPedido.h"
#include "platform/core/Exception.h"
#include "platform/db/Field.h"
#include "platform/ui/Application.h"

using namespace kavra;

namespace {

// The company's latest return that brought products back and what came
// back of its sale, as the return screen would hand them over; a later
// return without products (an ordinary one) does not hide it.
DadosDevolucao devolucaoDaEmpresa() {
    DadosDevolucao d;
    d.CodigoEmpresa = EmpresaAtual().toDouble();
    db::Query q(QStringLiteral("Data_Base"));
    // The inner MAX considers only returns having at least one item with a returned quantity above
    // 0, and the outer filter then drops the items of those orders that did not come back. NVL
    // makes a null quantity count as 0. The outer join (+) keeps orders without a manifest, whose
    // plate and seal are then null.
    q.sql().setText(QStringLiteral(
        "SELECT D.ID_DEVOLUCAO_PEDIDO, I.SEQUENCIAL_PRODUTO, I.QUANTIDADE_DEVOLVIDA, I.TIPO_UNIDADE_MEDIDA, I.VALOR_UNITARIO, "
        "I.VALOR_UNITARIO_TABELA, R.PLACA_VEICULO, R.NUMERO_LACRE FROM KAVRA_VEN.DEVOLUCAO_PEDIDO D, KAVRA_VEN.ITEM_PEDIDO I, "
        "KAVRA_VEN.PEDIDO P, KAVRA_VEN.ROMANEIO R WHERE D.CODIGO_EMPRESA = :EMPRESA "
        "AND D.ID_DEVOLUCAO_PEDIDO = (SELECT MAX(X.ID_DEVOLUCAO_PEDIDO) FROM KAVRA_VEN.DEVOLUCAO_PEDIDO X, "
        "KAVRA_VEN.DEVOLUCAO_PEDIDO_REFATURADO XR, KAVRA_VEN.ITEM_PEDIDO XI WHERE X.CODIGO_EMPRESA = :EMPRESA "
        "AND XR.ID_DEVOLUCAO_PEDIDO = X.ID_DEVOLUCAO_PEDIDO AND XI.SEQUENCIAL_PEDIDO = XR.SEQUENCIAL_PEDIDO "
        "AND NVL(XI.QUANTIDADE_DEVOLVIDA, 0) > 0) "
        "AND P.SEQUENCIAL_PEDIDO IN (SELECT SEQUENCIAL_PEDIDO FROM KAVRA_VEN.DEVOLUCAO_PEDIDO_REFATURADO "
        "WHERE ID_DEVOLUCAO_PEDIDO = D.ID_DEVOLUCAO_PEDIDO) AND I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO "
        "AND NVL(I.QUANTIDADE_DEVOLVIDA, 0) > 0 AND R.SEQUENCIAL_ROMANEIO(+) = P.SEQUENCIAL_ROMANEIO"));
    q.paramByName(QStringLiteral("EMPRESA")).setValue(d.CodigoEmpresa);
    q.open();
    if (q.isEmpty()) throw Exception(QStringLiteral("Não há devolução com produtos devolvidos para a empresa da sessão."));
    // The rows all belong to one return, but plate and seal are taken from the first row alone.
    d.id_devolucao_pedido = q.fieldByName(u"ID_DEVOLUCAO_PEDIDO"_qs).asFloat();
    d.placa_devolucao = q.fieldByName(u"PLACA_VEICULO"_qs).asString();
    d.lacre_devolucao = q.fieldByName(u"NUMERO_LACRE"_qs).asString();
    for (q.first(); !q.eof(); q.next()) {
        ItemDevolvido i;
        i.SEQUENCIAL_PRODUTO = q.fieldByName(u"SEQUENCIAL_PRODUTO"_qs).asFloat();
        i.TIPO_UNIDADE_MEDIDA = q.fieldByName(u"TIPO_UNIDADE_MEDIDA"_qs).asString();
        i.QUANTIDADE = q.fieldByName(u"QUANTIDADE_DEVOLVIDA"_qs).asFloat();
        i.QUANTIDADE_CAIXAS = i.QUANTIDADE;
        i.valor_unitario = q.fieldByName(u"VALOR_UNITARIO"_qs).asFloat();
        // Only "U" is billed as "CX"; any other unit, an empty one included, becomes "KG".
        i.UNIDADE_MEDIDA_FATURAMENTO = i.TIPO_UNIDADE_MEDIDA == u"U" ? u"CX"_qs : u"KG"_qs;
        // Kept as a variant, so a missing table price stays null instead of turning into 0.
        i.VALOR_UNITARIO_TABELA = q.fieldByName(u"VALOR_UNITARIO_TABELA"_qs).value();
        d.Itens << i;
    }
    return d;
}

} // namespace

void ExDevolucaoDigitacaoPedido(double SequencialPedido) {
    // Read before the form is created: when the company has no such return, the exception leaves
    // no form to release. This applies to an existing order as well.
    DadosDevolucao devolucao = devolucaoDaEmpresa();
    PedidoDevolucao pedido;
    auto *tela = ui::Application::instance().createForm<TF_DevolucaoDigitacaoPedido>(pedido, devolucao);
    F_DevolucaoDigitacaoPedido = tela;
    try {
        if (SequencialPedido > 0) {
            pedido.Abre(SequencialPedido);
            if (pedido.Q_Pedido.isEmpty()) throw Exception(u"Pedido "_qs + QString::number(SequencialPedido, 'f', 0) + u" não existe."_qs);
            tela->Historico_Pedido = true;
            tela->SequencialTituloHistorico = BuscaValor(u"KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER"_qs,
                                                         u"MAX(SEQUENCIAL_TITULO_RECEBER)"_qs, u"SEQUENCIAL_PEDIDO"_qs,
                                                         SequencialPedido)
                                                  .toDouble();
            tela->AlteraRegistro(pedido.Q_Pedido);
        } else {
            // List 0 is the one listaGravados in PedidoRefaturadoRegras adds saved orders to, so a
            // new entry starts with it empty.
            LimpaClausulaIn(0);
            pedido.Abre(-1);
            tela->NovoRegistro(pedido.Q_Pedido);
        }
    } catch (...) {
        tela->release();
        throw;
    }
    tela->release();
}
