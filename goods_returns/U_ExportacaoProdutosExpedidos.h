#pragma once
#include "frame/C_Form.h"
#include "goods_returns/TransferenciaCaixas.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

class QLabel;
class QLineEdit;
namespace kavra::ui {
class DBGrid;
}

// The shipped boxes of an origin and a destination order side by side (each
// order local or at the master database), moved one by one or all at once.
class TF_ExportacaoProdutosExpedidos : public TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_ExportacaoProdutosExpedidos(QWidget *parent = nullptr);
    ~TF_ExportacaoProdutosExpedidos() override;

    bool executandoDevolucao = false;
    bool executandoCancelamentoNFe = false;
    bool vFinalizadaTransferencia = false;

    kavra::db::Query Q_Origem{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_Origem{&Q_Origem};
    kavra::db::Query Q_Destino{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_Destino{&Q_Destino};

    QLineEdit *nedtPedOrigem, *nedtPedDestino, *Edt_ItemOrigem, *Edt_ItemDestino;
    QLabel *lblPedidoOrigem, *lblPedidoDestino, *lb_ItemOrigem, *Lb_ItemDestino;
    kavra::ui::DBGrid *cxGridOrigem, *cxGridDestino;
    kavra::ui::SpeedButton *btnOrigemDestino, *btnOrigemDestinoTodos, *btnDestinoOrigem, *btnDestinoOrigemTodos;

    void Mostra();
    void Fecha();
    void nedtPedOrigemExit();
    void nedtPedDestinoExit();
    void Edt_ItemOrigemExit();
    void Edt_ItemDestinoExit();
    // ">", ">>", "<", "<<".
    void Move(bool ParaDestino, bool Todas);
    void HabilitaBotoes();

    // An invoice cancellation's move of every box of ADestino back to AOrigem.
    void SetarPedidoOrigemDestino(double AOrigem, double ADestino);
    bool DesfazerTransferenciaPedidoOrigemDestino(double AOrigem, double ADestino);

private:
    bool itemExit(bool Origem);
    bool compostoOuSimilar(const TransferenciaCaixas::Pedido &Pedido, QString *Mensagem = nullptr) const;
    TransferenciaCaixas::Pedido m_origem, m_destino;
    double pedidoOrigemAntigo = -1, pedidoDestinoAntigo = -1;
    double nSeqItemPedidoOrigem = 0, nSeqItemPedidoDestino = 0;
    bool vSimilarComposicao = true;
    bool vDesfazerTransferenciaPedido = false;
};

extern TF_ExportacaoProdutosExpedidos *F_ExportacaoProdutosExpedidos;
