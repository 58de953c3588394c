/*
 * Builds the generation 5 single screen by adding an exit button, a popup menu with Esc and the
 * event wiring to the toolbar base. The menu item clicks the button, whose handler closes the
 * form, so both ways out share one path.
 */
#include "frame/C_Form5.h"

#include "platform/ui/Application.h"

using namespace kavra;

TF_Single_Form5::TF_Single_Form5(QWidget *parent) : TF_Global_Form5(parent) {
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setKeyPreview(true);
    B_Sair = ToolBarStrip->addButton(u"B_Sair"_qs, u"&Sair"_qs, u"Fechar a tela"_qs);
    PopupMenu3 = new ui::PopupMenu(this, u"PopupMenu3"_qs);
    Sair1 = PopupMenu3->addItem(u"Sair1"_qs, u"&Sair"_qs, QKeySequence(Qt::Key_Escape));
    setPopupMenu(PopupMenu3);

    B_Sair->onClick = [this](QObject *s) { B_SairClick(s); };
    Sair1->onClick = [this](QObject *s) { Sair1Click(s); };
    onCreate = [this](QObject *s) { FormCreate(s); };
    onShow = [this](QObject *s) { FormShow(s); };
    onDestroy = [this](QObject *s) { FormDestroy(s); };
    onKeyPress = [this](QObject *s, QChar &k) { FormKeyPress(s, k); };
}

// Defined here because the generation 5 base, unlike TF_Global_Form, brings no exit handler of its
// own.
void TF_Single_Form5::B_SairClick(QObject *) { close(); }

void TF_Single_Form5::Sair1Click(QObject *) { B_Sair->click(); }

void TF_Single_Form5::FormCreate(QObject *) { ui::Application::processMessages(); }

void TF_Single_Form5::FormShow(QObject *) {}

void TF_Single_Form5::FormDestroy(QObject *) {}

void TF_Single_Form5::FormKeyPress(QObject *, QChar &Key) { applyEnterKey(Key, ui::EnterKey::GridStepMemoKeeps); }
