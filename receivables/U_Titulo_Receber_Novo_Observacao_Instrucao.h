#pragma once
#include "frame/C_Filter.h"

namespace kavra::db {
class DataSource;
}
namespace kavra::ui {
class DBMemo;
}

// "Observação Instrução": the whole observation of the current instruction
// row of the detail screen.
class TF_Titulo_Receber_Novo_Observacao_Instrucao : public TFilter {
    Q_OBJECT
public:
    TF_Titulo_Receber_Novo_Observacao_Instrucao(QWidget *parent, kavra::db::DataSource *Instrucao);

    kavra::ui::DBMemo *DBMemo1;

    // A long observation (over 500 characters) gets a vertical scroll bar.
    void FormShow(QObject *Sender);
};
