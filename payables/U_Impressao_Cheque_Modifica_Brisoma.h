#pragma once
#include "frame/C_Detail_Grid.h"

namespace kavra::db {
class DataSource;
}
namespace kavra::ui {
class DBEdit;
class DBNumberEdit;
}

// Changes the payee of one line of the cheque printing list; the number and
// the amount are shown only. The payee typed here is the one printed and
// written to the bank movement.
class TF_Impressao_Cheque_Modifica_Brisoma : public TF_Detail_Grid {
    Q_OBJECT
public:
    explicit TF_Impressao_Cheque_Modifica_Brisoma(QWidget *parent, kavra::db::DataSource *Trabalho);

    kavra::ui::DBEdit *DBEdit1;         // "Nº"
    kavra::ui::DBEdit *DBEdit2;         // "Nominal"
    kavra::ui::DBNumberEdit *DBEdit3;   // "Valor"
};
