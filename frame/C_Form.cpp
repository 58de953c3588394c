/*
 * Builds the single screen on the toolbar base, adding an exit button, a popup menu that carries
 * Esc and the wiring from form events to methods. Both ways out meet in one place: the menu item
 * clicks the button, and the button runs the inherited B_SairClick, which closes the form.
 */
#include "frame/C_Form.h"

#include "platform/ui/Application.h"

using namespace kavra;

TF_Single_Form::TF_Single_Form(QWidget *parent) : TF_Global_Form(parent) {
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setKeyPreview(true);
    B_Sair = ToolBarStrip->addButton(u"B_Sair"_qs, u"&Sair"_qs, u"Cerra la pantalla"_qs);
    PopupMenu3 = new ui::PopupMenu(this, u"PopupMenu3"_qs);
    Sair1 = PopupMenu3->addItem(u"Sair1"_qs, u"&Salir"_qs, QKeySequence(Qt::Key_Escape));
    setPopupMenu(PopupMenu3);

    B_Sair->onClick = [this](QObject *s) { B_SairClick(s); };
    Sair1->onClick = [this](QObject *s) { Sair1Click(s); };
    onCreate = [this](QObject *s) { FormCreate(s); };
    onShow = [this](QObject *s) { FormShow(s); };
    onDestroy = [this](QObject *s) { FormDestroy(s); };
    onKeyPress = [this](QObject *s, QChar &k) { FormKeyPress(s, k); };
}

// Clicks the button instead of calling close, so Esc follows whatever B_Sair's onClick holds.
void TF_Single_Form::Sair1Click(QObject *) { B_Sair->click(); }

void TF_Single_Form::FormCreate(QObject *) { ui::Application::processMessages(); }

void TF_Single_Form::FormShow(QObject *) {}

void TF_Single_Form::FormDestroy(QObject *) {}

void TF_Single_Form::FormKeyPress(QObject *, QChar &Key) { applyEnterKey(Key, ui::EnterKey::GridStepOrNext); }
