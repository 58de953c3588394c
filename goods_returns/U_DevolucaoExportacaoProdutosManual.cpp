/*
 * Edits the shipped quantity and weight of one order's items in a grid and saves them row by row.
 * On show, Mostra puts an order number into EditPedido and runs EditPedidoExit, the same path a
 * finished edit takes, which looks up the client's name and reopens Q_Item_Pedido for that order.
 * Posting a row fires afterPost, which sends the cached change through Upd_Item. A row still being
 * edited is posted before another order loads and again on close, so typed values are not dropped.
 */
#include "goods_returns/U_DevolucaoExportacaoProdutosManual.h"

#include "goods_returns/DevolucaoPedidoRegras.h"
#include "platform/core/Exception.h"
#include "platform/db/Field.h"
#include "platform/ui/DBGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace kavra;
using DevolucaoPedidoRegras::Consulta;

TF_DevolucaoExportacaoProdutosManual::TF_DevolucaoExportacaoProdutosManual(QWidget *parent) : TF_Single_Form(parent) {
    setObjectName(QStringLiteral("F_DevolucaoExportacaoProdutosManual"));
    setCaption(QStringLiteral("Exportação dos Produtos Expedidos - Manual"));
    Q_Item_Pedido.name = QStringLiteral("Q_Item_Pedido");
    Q_Item_Pedido.cachedUpdates = true;
    Q_Item_Pedido.updateObject = &Upd_Item;
    Q_Item_Pedido.sql().setLines({
        QStringLiteral("SELECT pr.codigo_produto, pr.descricao, ip.sequencial_item_pedido, ip.quantidade_expedido,"),
        QStringLiteral("       ip.quantidade_peso, ip.quantidade_faturar"),
        QStringLiteral("  FROM KAVRA_VEN.ITEM_PEDIDO ip, KAVRA_VEN.PRODUTO pr"),
        QStringLiteral(" WHERE ip.sequencial_pedido = :sequencial_pedido"),
        QStringLiteral("   AND pr.sequencial_produto = ip.sequencial_produto"),
        QStringLiteral(" ORDER BY pr.codigo_produto"),
    });
    // The shipped quantity also goes into QUANTIDADE_FATURAR: a row changed to 12 stores 12 in
    // both columns, whatever QUANTIDADE_FATURAR held before. The OLD_ parameter finds the row by
    // the key it was read with.
    Upd_Item.modifySql = QStringLiteral(
        "UPDATE KAVRA_VEN.ITEM_PEDIDO SET QUANTIDADE_EXPEDIDO = :QUANTIDADE_EXPEDIDO, QUANTIDADE_FATURAR = :QUANTIDADE_EXPEDIDO,\n"
        "  QUANTIDADE_PESO = :QUANTIDADE_PESO WHERE SEQUENCIAL_ITEM_PEDIDO = :OLD_SEQUENCIAL_ITEM_PEDIDO");
    // Rows cannot be added; an edited row is written when it is left.
    Q_Item_Pedido.afterInsert = [](db::DataSet &d) { d.cancel(); };
    // With cachedUpdates a post stays in memory; applyUpdates sends it and commitUpdates then
    // clears the cache, so the next post does not send it again.
    Q_Item_Pedido.afterPost = [](db::DataSet &d) {
        d.applyUpdates();
        d.commitUpdates();
    };

    EditPedido = new QLineEdit(this);
    EditPedido->setObjectName(QStringLiteral("EditPedido"));
    Label4 = new QLabel(this);
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(&DS_Item_Pedido);
    FormLayout->addWidget(EditPedido);
    FormLayout->addWidget(Label4);
    FormLayout->addWidget(DBGrid1);
    QObject::connect(EditPedido, &QLineEdit::editingFinished, this, [this] { guard([this] { EditPedidoExit(); }); });
    onShow = [this](QObject *s) {
        FormShow(s);
        Mostra();
    };
    onClose = [this](QObject *, ui::CloseAction &) { Fecha(); };
}

TF_DevolucaoExportacaoProdutosManual::~TF_DevolucaoExportacaoProdutosManual() = default;

void TF_DevolucaoExportacaoProdutosManual::Mostra() {
    auto pedidos = Consulta(QStringLiteral("SELECT SEQUENCIAL_PEDIDO FROM KAVRA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO IN\n"
                                           "  (SELECT NUMERO FROM KAVRA.CLAUSULA_IN WHERE CHAVE = 0)"),
                            {});
    // With no matching order the text becomes 0 and EditPedidoExit returns early. setText does not
    // emit editingFinished, hence the direct call.
    EditPedido->setText(pedidos->isEmpty() ? QStringLiteral("0") : pedidos->fieldByName(u"SEQUENCIAL_PEDIDO"_qs).asString());
    EditPedidoExit();
}

void TF_DevolucaoExportacaoProdutosManual::EditPedidoExit() {
    if (Q_Item_Pedido.isActive() && (Q_Item_Pedido.state() == db::DataSetState::Edit)) Q_Item_Pedido.post();
    const double pedido = EditPedido->text().toDouble();
    if (pedido <= 0) return;
    auto cliente = Consulta(QStringLiteral("SELECT C.RAZAO_SOCIAL FROM KAVRA_VEN.PEDIDO P, KAVRA_FIN.CLIENTE C\n"
                                           " WHERE P.SEQUENCIAL_PEDIDO = :P AND C.CODIGO_CLIENTE = P.CODIGO_CLIENTE"),
                            {{QStringLiteral("P"), pedido}});
    // An unknown order leaves the label and the grid on the previous one.
    if (cliente->isEmpty()) return;
    Label4->setText(cliente->fieldByName(u"RAZAO_SOCIAL"_qs).asString());
    Q_Item_Pedido.close();
    Q_Item_Pedido.paramByName(QStringLiteral("sequencial_pedido")).setValue(pedido);
    Q_Item_Pedido.open();
}

void TF_DevolucaoExportacaoProdutosManual::Fecha() {
    if (Q_Item_Pedido.isActive() && Q_Item_Pedido.state() == db::DataSetState::Edit) Q_Item_Pedido.post();
}
