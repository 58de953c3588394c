/*
 * Sets up the generation 5 base form, creating the layout before the toolbar strip because the
 * strip inserts itself into that layout.
 */
#include "frame/C_Global_Form5.h"

#include <QVBoxLayout>

TF_Global_Form5::TF_Global_Form5(QWidget *parent) : Form(parent) {
    setCaption(u"<Inserir um Título>"_qs);
    FormLayout = new QVBoxLayout(this);
    FormLayout->setContentsMargins(0, 0, 0, 0);
    FormLayout->setSpacing(0);
    ToolBarStrip = new TToolBarStrip(this, FormLayout, TToolBarStrip::Generation::G5);
    Panel_Separator_1 = ToolBarStrip->addPanelSeparator(u"Panel_Separator_1"_qs);
}
