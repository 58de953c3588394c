#pragma once
#include "frame/C_Form5.h"

class QLabel;

// "Limite da Faixa de Nosso Número atingido ...": the warning that an
// account's nosso-número range is used up or nearly so.
class TF_MensagemNossoNumero : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_MensagemNossoNumero(QWidget *parent = nullptr);

    QLabel *lblMensagem;
    QLabel *Label1;
};
