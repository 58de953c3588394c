#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// Moving shipped boxes (rows of KAVRA_VEN.ITEM_PEDIDO_LOTE) from one order to
// another, each order in the local database or in the master one (@MASTER).
namespace TransferenciaCaixas {

// Where an order was found: "LOCAL", "REMOTO", or empty when nowhere.
struct Pedido {
    double chave = 0;
    QString link;
    QString cliente;
};
// Looks the order up locally, then at the master; invoiced orders are left
// out unless Faturados, cancelled ones when SemCancelados.
Pedido LocalizaPedido(double Chave, bool Faturados, bool SemCancelados);

// One box of an order's list.
struct Caixa {
    double id_item_pedido_lote = 0;
    double sequencial_item_pedido = 0;
    double numero_caixa = 0;
    double produto_expedido = 0;
    QString produto;   // "00000010 - Picanha ..."
};
// The boxes of an order (of one product code, or all with an empty code).
QList<Caixa> CaixasDoPedido(const Pedido &Origem, const QString &CodigoProduto = {});
// The list's statement for a link (the local and the master twin).
QString SqlCaixas(const QString &Link);

struct Resultado {
    int movidas = 0;
    // "Os seguintes produtos não estão cadastrados..." when some could not go.
    QString mensagem;
};
// Moves the boxes to the destination order (to its item of the box's
// product, or one composed of it; ItemDestino restricts to one item). The
// move is one transaction covering both databases: on any failure every
// box goes back where it was and the error is raised again. Items that
// gave or received boxes are recalculated; reception-consistency rows of
// the moved boxes go when the source order's category keeps them; the label
// history records each moved box (a box going back between the same two
// orders deletes its record instead).
Resultado Transfere(const QList<Caixa> &Caixas, const Pedido &Origem, const Pedido &Destino, double ItemDestino = 0,
                    bool AtualizaOrigem = false);

extern const QString MsgProdutosSemDestino;

} // namespace TransferenciaCaixas
