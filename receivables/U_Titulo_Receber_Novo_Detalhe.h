#pragma once
#include "frame/C_DetailGrid2.h"
#include "receivables/TituloReceberRegras.h"

class QPushButton;
class TF_Titulo_Receber_Novo;
namespace kavra::ui {
class DBEdit;
class DBDateEdit;
class DBMemo;
class DBRadioGroup;
}

// The title dialog of the receivables list: it edits the list's current row
// (the list's query and update object are its data) with the fields a
// manual title needs; the list's query handlers are its save rules.
class TF_Titulo_Receber_Novo_Detalhe : public TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Titulo_Receber_Novo_Detalhe(QWidget *parent, TF_Titulo_Receber_Novo *Lista);

    kavra::ui::DBEdit *DBEditEmpresa, *DBEditEmpresaLocal, *DBEditEspecie, *DBEditNumero, *DBEditCliente, *DBEditEmpenho,
        *DBEditObjetoCusto, *DBEditValor, *DBEditEspecieCobranca, *DBEditBanco, *DBEditConta;
    kavra::ui::DBDateEdit *DBEditEmissao, *DBEditVencimento;
    kavra::ui::DBMemo *DBMemoObservacao;
    kavra::ui::DBRadioGroup *AdrockDBRadioGroup1;   // the title's origin
    QPushButton *b_parcela;

    // What the list's rules need of this dialog.
    void PreencheRegras(TituloReceberRegras::Detalhe &Regras);
    // Enables the origin choices one by one (all of them for a new title).
    void HabilitaOrigens(const QList<bool> &Habilitadas);

private:
    TF_Titulo_Receber_Novo *m_lista;
};

extern TF_Titulo_Receber_Novo_Detalhe *F_Titulo_Receber_Novo_Detalhe;
