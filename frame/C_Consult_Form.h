#pragma once
#include "frame/C_Form.h"

// The consultation screen of generation 2: detail, print and the hidden
// legend and chart buttons, for descendants to bind.
class TF_Consult_Form : public TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_Consult_Form(QWidget *parent = nullptr);

    kavra::ui::SpeedButton *b_legenda;
    kavra::ui::SpeedButton *b_grafico;
    kavra::ui::SpeedButton *b_detalhe;
    kavra::ui::SpeedButton *b_imprime;
};
