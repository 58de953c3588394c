/*
 * Extends the inherited toolbar with four consultation buttons and binds no click handlers, which
 * is left to descendants.
 */
#include "frame/C_Consult_Form.h"

TF_Consult_Form::TF_Consult_Form(QWidget *parent) : TF_Single_Form(parent) {
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    ToolBarStrip->addDivider(u"ToolButton1"_qs);
    b_legenda = ToolBarStrip->addButton(u"b_legenda"_qs, u"&Legenda"_qs);
    // Created even though hidden, so the pointer is valid and a descendant only has to show it.
    b_legenda->hide();
    b_grafico = ToolBarStrip->addButton(u"b_grafico"_qs, u"&Gráfico"_qs, u"Exibe gráfico"_qs);
    b_grafico->hide();
    b_detalhe = ToolBarStrip->addButton(u"b_detalhe"_qs, u"&Detalhes"_qs, u"Exibe detalhes"_qs);
    b_imprime = ToolBarStrip->addButton(u"b_imprime"_qs, u"&Imprime"_qs, u"Imprime os dados"_qs);
}
