/*
 * Builds the record dialog's toolbar and two popup menus and wires new and exit. The menu items
 * for new and save click the matching toolbar buttons, so a handler that a descendant puts on a
 * button serves both routes. Saving has no handler here and must come from the descendant.
 */
#include "frame/C_DetailGrid7.h"

using namespace kavra;

TCF_DetailGrid7::TCF_DetailGrid7(QWidget *parent) : TCF_Global_Form7(parent) {
    // This replaces the whole set of flags, so the window gets no maximize button.
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    B_Novo = ToolBarStrip->addButton(u"B_Novo"_qs, u"&Novo"_qs, u"Gravar e inserir um registro"_qs);
    B_Grava = ToolBarStrip->addButton(u"B_Grava"_qs, u"&Grava"_qs, u"Gravar e fechar a tela"_qs);
    Template_Separator2 = ToolBarStrip->addDivider(u"Template_Separator2"_qs);
    B_Sair = ToolBarStrip->addButton(u"B_Sair"_qs, u"&Sair"_qs, u"Fechar a janela"_qs);

    Detail_PopupMenu = new ui::PopupMenu(this, u"Detail_PopupMenu"_qs);
    Novo1 = Detail_PopupMenu->addItem(u"Novo1"_qs, u"&Novo"_qs, QKeySequence(Qt::Key_Insert));
    Grava1 = Detail_PopupMenu->addItem(u"Grava1"_qs, u"&Grava"_qs, QKeySequence(u"Ctrl+S"_qs));
    Detail_PopupMenu->addSeparatorItem();
    Sair1 = Detail_PopupMenu->addItem(u"Sair1"_qs, u"&Sair"_qs, QKeySequence(u"Ctrl+F4"_qs));
    // Only this menu is attached to the form; Child_PopupMenu is left for descendants to attach to
    // their grids.
    setPopupMenu(Detail_PopupMenu);
    Child_PopupMenu = new ui::PopupMenu(this, u"Child_PopupMenu"_qs);
    Adiciona1 = Child_PopupMenu->addItem(u"Adiciona1"_qs, u"&Adiciona"_qs, QKeySequence(u"Ctrl+Ins"_qs));
    Modifica1 = Child_PopupMenu->addItem(u"Modifica1"_qs, u"&Modifica"_qs, QKeySequence(u"Ctrl+Return"_qs));
    Exclui1 = Child_PopupMenu->addItem(u"Exclui1"_qs, u"&Exclui"_qs, QKeySequence(u"Ctrl+Del"_qs));

    B_Novo->onClick = [this](QObject *s) { B_NovoClick(s); };
    B_Sair->onClick = [this](QObject *s) { B_SairClick(s); };
    Novo1->onClick = [this](QObject *s) { B_Novo2Click(s); };
    Grava1->onClick = [this](QObject *s) { B_Grava2Click(s); };
}

void TCF_DetailGrid7::B_NovoClick(QObject *Sender) {
    // Starting a new record reruns the form's show handler, so whatever a descendant prepares
    // there must bear being repeated while the dialog is open.
    if (onShow) onShow(Sender);
}

void TCF_DetailGrid7::B_Novo2Click(QObject *) { B_Novo->click(); }

void TCF_DetailGrid7::B_Grava2Click(QObject *) { B_Grava->click(); }

void TCF_DetailGrid7::B_SairClick(QObject *) { close(); }
