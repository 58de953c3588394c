#pragma once
#include <QString>
#include <QVariant>

// The rules of the goods-return wizard that need no window.
namespace AssistenteDevolucaoRegras {

// The kinds of return of the host screen's first radio group.
enum Tipo {
    Devolucao = 0, Refaturamento = 1, Instrucoes = 2, Bonificacao = 3, RetornoBonificacao = 4, Rejeitada = 5,
    Classificacao = 6, TituloPagar = 7, AbatimentoOutraVenda = 8
};

// The return code sent to the server: by kind, "Q" for any kind with weight loss.
QString TipoDevolucao(int Tipo, bool QuebraPeso);

// The column of the company's finance parameters holding the collection
// instruction a return applies; empty when the kind presets none.
QString ColunaInstrucao(int Tipo, bool Integral, bool QuebraPeso);
// The same for the integral-return instruction step (partial or integral
// code of kinds 0 and 1 only).
QString ColunaInstrucaoIntegral(int Tipo, bool Integral);

// The company's order sequence: KAVRA_VEN.PARAMETROS.SQ_PEDIDO when set,
// else KAVRA_VEN.SQ_PEDIDO. A name that is not a plain (optionally
// schema-qualified) identifier or names no sequence is refused with the
// missing-sequence error, never run as given.
QString SequenciaPedido(double Empresa);
bool IdentificadorSimples(const QString &Nome);

// What the order update sends for one returned product.
struct ItemAtualizacao {
    QVariant SEQUENCIAL_PRODUTO, DESCONTO, QUANTIDADE;
};
struct Atualizacao {
    double pedido = 0;          // the returned order
    double nota = 0;            // its invoice (or the grouped order's)
    double motivo = 0;
    double abatimento = 0;      // 0: none
    QString tipo;
    QList<ItemAtualizacao> itens;
};
// Registers the return and updates the returned order, all or nothing:
// answers the return's key, raises the server's error with nothing of it
// left written.
double AtualizaPedidoDevolvido(const Atualizacao &A);

// The invoice of the grouped order holding the returned order (first row),
// or 0 when there is none; and that grouped order's key.
struct PedidoAgrupado {
    double pedido = 0, nota = 0;
};
PedidoAgrupado LePedidoAgrupado(double PedidoDevolvido);

// The category operation of an order ("B" bonus), empty when none.
QString OperacaoCategoria(double Pedido);

// Whether the order has an unsettled receivable title of that client and
// agent (the rebate order of kind 8).
bool PedidoValidoAbatimento(double Pedido, double Cliente, double Representante);

extern const QString MsgMotivoObrigatorio;
extern const QString MsgConfirmaAtualizacao;
extern const QString MsgProcessamentoConcluido;
extern const QString MsgConfirmaCancelamento;

} // namespace AssistenteDevolucaoRegras
