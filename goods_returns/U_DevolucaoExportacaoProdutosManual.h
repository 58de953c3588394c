#pragma once
#include "frame/C_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

class QLabel;
class QLineEdit;
namespace kavra::ui {
class DBGrid;
}

// Shipped quantity and weight typed per item of an order saved from the
// goods-return wizard (key list 0), instead of moving boxes. Each edited row
// is written when it is left; rows cannot be added.
class TF_DevolucaoExportacaoProdutosManual : public TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_DevolucaoExportacaoProdutosManual(QWidget *parent = nullptr);
    ~TF_DevolucaoExportacaoProdutosManual() override;

    kavra::db::Query Q_Item_Pedido{QStringLiteral("Data_Base")};
    kavra::db::UpdateSql Upd_Item;
    kavra::db::DataSource DS_Item_Pedido{&Q_Item_Pedido};
    QLineEdit *EditPedido;
    QLabel *Label4;
    kavra::ui::DBGrid *DBGrid1;

    void Mostra();
    void EditPedidoExit();
    void Fecha();
};
