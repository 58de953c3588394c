#pragma once
#include "frame/C_Filter.h"

class QLineEdit;
class TF_Impressao_Cheque_Brisoma;

// Asks the first copy number of a copy run. OK confirms; Cancela leaves the
// typed number in the screen's inicial_copia without confirming.
class TF_Impressao_Cheque_Brisoma_Numero : public TFilter {
    Q_OBJECT
public:
    TF_Impressao_Cheque_Brisoma_Numero(QWidget *parent, TF_Impressao_Cheque_Brisoma *Tela);

    QLineEdit *Edit1;   // "Cópia"
    double Numero() const;

private:
    TF_Impressao_Cheque_Brisoma *FTela;
};
