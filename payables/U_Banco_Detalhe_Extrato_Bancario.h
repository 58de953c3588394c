#pragma once
#include "frame/C_DetailGrid2.h"

class QPushButton;
namespace kavra::db {
class DataSource;
}
namespace kavra::ui {
class DBCheckBox;
class DBEdit;
class DBRadioGroup;
class DBText;
}

// One statement text of a bank and the credit and debit histories it
// becomes when the statement is reconciled.
class TF_Banco_Detalhe_Extrato_Bancario : public TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Banco_Detalhe_Extrato_Bancario(QWidget *parent, kavra::db::DataSource *Mapa);

    kavra::ui::DBEdit *DBEdit1, *DBEdit2, *DBEdit3;   // text, credit, debit
    QPushButton *b_banco, *b_bancoDeb;
    kavra::ui::DBText *lblCredito, *lblDebito;
    kavra::ui::DBCheckBox *cbAtualiza;
    kavra::ui::DBRadioGroup *rgFormaBusca;

    void DBEdit2Exit();
    void DBEdit3Exit();
    void b_bancoClick();
    void b_bancoDebClick();
};
