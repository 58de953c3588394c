#pragma once
#include "frame/C_DetailGrid5.h"

class QCheckBox;
namespace kavra::db {
class DataSource;
}
namespace kavra::ui {
class DBDateEdit;
class DBMemo;
}

// "Acompanhamento de Cobrança": one collection follow-up of a title, a
// comment and optionally when to follow up next. It edits the current row of
// the title dialog's comment query (through its data source).
class TF_Acompanhamento_Titulo_Receber : public TF_DetailGrid5 {
    Q_OBJECT
public:
    TF_Acompanhamento_Titulo_Receber(QWidget *parent, kavra::db::DataSource *Ds_Comentario);

    kavra::ui::DBMemo *DBRichEditComentario;
    QCheckBox *cbProxAcompanhamento;
    kavra::ui::DBDateEdit *DBEDATA_PROX_OCORRENCIA;

    void FormShow(QObject *Sender);
    // Enables the date exactly when ticked; unticking clears the date.
    void cbProxAcompanhamentoClick();

private:
    void ajustaData();
    kavra::db::DataSource *m_comentario;
};
