#pragma once
#include "frame/C_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

namespace kavra::ui {
class DBEdit;
class DBLookupComboBox;
}

// One field of the cheque form: where it prints on the bank row, and the
// small dialog that edits it.
struct CampoCheque {
    const char *botao;        // the button on the mock cheque
    const char *legenda;      // its caption
    const char *classe;       // the dialog's name
    const char *titulo;       // the dialog's caption
    const char *linha;        // column of the line
    const char *coluna;       // column of the column
    const char *extra;        // the field's third setting, or null
    const char *legendaExtra;
};

// The seven fields of a cheque, in the order of the mock cheque's buttons.
const QList<CampoCheque> &CamposCheque();

// The dialog of one cheque field: line and column (and the due-date text or
// the year's digits) bound to the bank list's row, so the bank detail's save
// or cancel decides what is kept.
class TF_Detalhe_Banco_Cheque : public TF_Single_Form {
    Q_OBJECT
public:
    TF_Detalhe_Banco_Cheque(QWidget *parent, const CampoCheque &Campo, kavra::db::DataSource *Banco);

    const CampoCheque &Campo;
    kavra::ui::DBEdit *edtLinha, *edtColuna;
    kavra::ui::DBEdit *edtExtra = nullptr;               // due-date text
    kavra::ui::DBLookupComboBox *cbCaracteres = nullptr;  // digits of the year
    kavra::db::Query Q_Caracteres{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_Caracteres{&Q_Caracteres};

    void B_SairClick(QObject *Sender);
};
