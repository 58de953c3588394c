#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace kavra::db {
class DataSet;
class Query;
}
struct DadosDevolucao;

// The rules of the return order entry that do not need its window: each
// reads and writes the order record (the entry's MainTable) and the
// database, and refuses with a message and a silent abort.
namespace DevolucaoPedidoRegras {

using Valores = QList<std::pair<QString, QVariant>>;
// A throw-away query on "Data_Base" with its values bound, opened.
std::unique_ptr<kavra::db::Query> Consulta(const QString &Sql, const Valores &Valores);
// A statement (or anonymous block) run at once with its values bound.
void Executa(const QString &Sql, const Valores &Valores);

// Which discounts the order may carry: by the agent's rights and the
// client's permission for the special discount (each right counts only
// when it is 1).
struct Descontos {
    bool aba = false, promocional = false, financeiro = false, especial = false;
};
Descontos RegrasDesconto(const QVariant &DescontoPromocional, const QVariant &DescontoConcedido,
                         const QVariant &DescontoEspecial, const QVariant &PermitirDescontoEspecial);
// The same read for the order's agent and client; the discounts the order
// may not carry are set to 0.
Descontos AplicaDescontos(kavra::db::DataSet &Pedido);

// The total of one item: a unit-priced item ("U" or "UN") is charged by the
// product's net weight, its cents rounded half to even. The item query
// computes the same (KAVRA_ROUND_HALF_EVEN) so that the grid and a reopened
// query agree.
double ValorTotalItem(const QString &Unidade, double Quantidade, double PesoLiquido, double Unitario);
// The item query's statement, with that formula.
QStringList SqlItensPedido();
QString SqlPesoPedido();

// An order may take items up to Limite (0 or less: no limit). Gravados are
// the order's stored items; an item already among them may always be edited,
// only a new one past the limit is refused (an order may hold more items than
// the limit when they come from the return).
bool ExcedeLimiteItens(int Gravados, bool Novo, int Limite);
inline const QString MsgLimiteItens = QStringLiteral("Quantidade de itens maior que a quantidade permitida.");

// The price limits of one product in the order's price table.
struct LimitePreco {
    double PRECO_MINIMO = 0;
    double TABELA_PRECO_BASE = 0;       // not 0: the table derives from a base table
    QVariant SEQUENCIAL_PRODUTO_BASE;   // null: the base table lacks the product
    QString NUMERO_TABELA_BASE;
    double PRECO_BASE = 0, PRECO_LIBERADO = 0, PRECO_PROMOCAO = 0;
    QVariant PESO_MINIMO_NEGOCIADO;
};
// The limits for the order's conditions (the price function's row).
struct CondicoesPreco {
    QVariant SEQ_TABELA_PRECO, SEQ_PRODUTO, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQ_CONDICAO_PAGAMENTO, DATA, SEQUENCIAL_LINHA,
        SEQUENCIAL_REGIAO_VENDA, CODIGO_REPRESENTANTE, SEQ_ESPECIE_COBRANCA, ID_SECAO_COMERCIAL, PESO;
};
LimitePreco LePrecoTabela(const CondicoesPreco &Condicoes);
// Why the unit price is refused (empty: accepted); prices are compared in
// cents, an equal price passes.
QString RecusaPreco(const LimitePreco &Limite, double Unitario, const QString &CodigoProduto);

// The client exit's checks and fills (duplicate order today, blocked
// client, client of the agent, the client's code and name). Entity codes
// are turned into the client's and agent's codes through
// KAVRA_VEN.ENTIDADE and KAVRA_FIN.CLIENTE / KAVRA_FIN.REPRESENTANTE.
void VerificaCliente(kavra::db::DataSet &Pedido);
inline const QString MsgPedidoMesmaData =
    QStringLiteral("Já existe pedido para este Cliente nesta mesma data! Deseja continuar?");
inline const QString MsgClienteBloqueado =
    QStringLiteral("Não é possível realizar esta operação com um Cliente Bloqueado!");
inline const QString MsgClienteRepresentante = QStringLiteral("Esse Cliente não é desse Representante!");

// The client's defaults after the checks: its own price table (when it has
// no commercial section), its one allowed payment condition, its default
// collection species. Returns whether the price table was set (its edit
// locks) and sets EspecieCliente.
struct PadroesCliente {
    bool tabelaDoCliente = false;
    int especieCliente = 0;
    int temSecao = 0;
};
PadroesCliente AplicaPadroesCliente(kavra::db::DataSet &Pedido);

// The payment condition check; a refused one shows its error and aborts.
void VerificaCondicaoPagamento(kavra::db::DataSet &Pedido);
// The collection species check for the client's or the agent's species.
void VerificaEspecie(kavra::db::DataSet &Pedido, int EspecieCliente);
// The category check for the order's agent (0), client (1) or either.
void VerificaCategoria(kavra::db::DataSet &Pedido, int FiltroCategoria);
// The price-table check: the table is the agent's (and the company's when
// tables belong to one company).
void VerificaTabelaPreco(kavra::db::DataSet &Pedido, int TabelaDescentralizada);

// Closing the entry: an order without items goes with its link to the
// return; a zero-priced item, once the user confirms, takes the order, its
// items and that link with it; after "&Grava" the order that still exists
// gets its shipping manifest. False when the user chose to stay.
bool FechaPedido(kavra::db::Query &Itens, const DadosDevolucao &Devolucao, double Pedido, bool Efetivado,
                 const QString &ObsRomaneio);

} // namespace DevolucaoPedidoRegras
