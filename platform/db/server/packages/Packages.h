#pragma once
#include "platform/db/Connection.h"

// The ERP server's packages that the module calls, each doing what its
// callers need of it. One file per package.
namespace kavra::db::server::packages {

// 1 when the session user is listed for the key in a user list (Sql selects
// the user names for :CODIGO) or the key lists nobody, else 0.
QVariant PermissaoPorLista(Connection &connection, const QString &Sql, const QVariant &Codigo);

void installKavra(Connection &connection);                    // KAVRA.SET_NLS_PARAMETERS, PERMISSAO_EMPRESA
void installKavraFin(Connection &connection);                 // KAVRA_FIN.VALOR_INDICE, VALOR_TITULO_LUCRO_PERDA, DESCRICAO_TITULO, F_TITULOS_PAGOS_CHEQUE
void installPkgFinanceiro(Connection &connection);            // KAVRA_FIN.PKG_FINANCEIRO
void installPkgErro(Connection &connection);                  // KAVRA.PKG_ERRO
void installPkgKavra(Connection &connection);                 // KAVRA.PKG_KAVRA
void installPkgInconsistenciaContabil(Connection &connection);// KAVRA_FIS.PKG_INCONSISTENCIA_CONTABIL
void installPkgTituloPagar(Connection &connection);           // KAVRA_FIN.PKG_TITULO_PAGAR
void installPkgTituloReceber(Connection &connection);         // KAVRA_FIN.PKG_TITULO_RECEBER
void installPkgTabelaPreco(Connection &connection);           // KAVRA_VEN.PKG_TABELA_PRECO
void installPkgTipoBaixa(Connection &connection);             // KAVRA_FIN.PKG_TIPO_BAIXA
void installPkgChequePre(Connection &connection);             // KAVRA_FIN.PKG_CHEQUE_PRE
void installPkgInstrucaoCobranca(Connection &connection);     // KAVRA_FIN.PKG_INSTRUCAO_COBRANCA
void installPkgRemessa(Connection &connection);               // KAVRA_FIN.PKG_REMESSA
void installPkgSerasaPefinItem(Connection &connection);       // KAVRA_FIN.PKG_SERASA_PEFIN_ITEM
void installKavraFinPagar(Connection &connection);            // KAVRA_FIN.DESCRICAO_TITULO, PROCURA_CONTA_EMPENHO
void installKavraMat(Connection &connection);                 // KAVRA_MAT.SITUACAO_FORNECEDOR
void installPkgNotaEntradaCusto(Connection &connection);      // KAVRA_MAT.PKG_NOTA_ENTRADA_CUSTO
void installPkgTabelaRateioItem(Connection &connection);      // KAVRA_GER.PKG_TABELA_RATEIO_ITEM
void installPkgContaContabil(Connection &connection);         // KAVRA_FIS.PKG_CONTA_CONTABIL
// The cost lines of a payable from (budget, cost object, percentage) rows, adding up to its value.
void RateiaCustoTituloPagar(Connection &connection, double Titulo, Cursor &Itens, const QString &Origem);
void installPkgOcorrenciaPagar(Connection &connection);       // KAVRA_FIN.PKG_OCORRENCIA_PAGAR
void installPkgDevolucaoPedido(Connection &connection);       // KAVRA_VEN.PKG_DEVOLUCAO_PEDIDO
void installPkgItemPedidoLote(Connection &connection);        // KAVRA_VEN.PKG_ITEM_PEDIDO_LOTE (also @MASTER)
void installPkgRpl(Connection &connection);                   // KAVRA.PKG_RPL (also @MASTER)

void installAll(Connection &connection);

} // namespace kavra::db::server::packages
