#pragma once
#include "frame/C_DetailGrid2.h"
#include "payables/CustoTituloPagarRegras.h"

class QLabel;
class QPushButton;
class TF_Titulo_Pagar_Detalhe;
namespace kavra::ui {
class DBEdit;
class DBMemo;
}

// One cost line of a payable: its value, budget account (or accounting
// account with the unified chart), cost object and accounting history. The
// line is a row of the payable detail's cost query, which checks it when it
// is posted.
class TF_Titulo_Pagar_Detalhe_Custo : public TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Titulo_Pagar_Detalhe_Custo(QWidget *parent, TF_Titulo_Pagar_Detalhe *Detalhe);

    kavra::ui::DBEdit *DBEdit1, *DBEdit2, *DBEdit3, *DBEdit4;   // value, cost object, budget, history
    kavra::ui::DBEdit *DBText1, *DBText2, *DBText4;
    kavra::ui::DBMemo *DBMemo1;
    QPushButton *b_objeto, *b_empenho, *btn_historico;
    QLabel *Label3, *L_Conta_Contabil, *DBText12, *DBText13;
    QWidget *GroupBox1, *Panelhistorico;

    int plano_contas_unificado = 0;
    CustoTituloPagarRegras::ContaContabil Conta;   // what verifica_conta_contabil found

    // The account of the budget in the payable's company, and what it says of the line's cost object.
    void verifica_conta_contabil(const QVariant &codigo_empenho);
    void Grava() override;
    void DBEdit2Exit();
    void DBEdit3Exit();
    void DBEdit4Exit();
    void b_empenhoClick();
    void b_objetoClick();
    void btn_historicoClick();

private:
    void mostra();
    QVariant empresa() const;
    kavra::db::DataSet &linha();
    QString contaDoObjeto();
    TF_Titulo_Pagar_Detalhe *m_detalhe;
};
