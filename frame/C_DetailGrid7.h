#pragma once
#include "frame/C_Global_Form7.h"

// The record dialog of generation 7: new, save and exit actions and the
// popup menus for the dialog and its child grids; the saving is the
// descendant's.
class TCF_DetailGrid7 : public TCF_Global_Form7 {
    Q_OBJECT
public:
    explicit TCF_DetailGrid7(QWidget *parent = nullptr);

    kavra::ui::SpeedButton *B_Novo;
    kavra::ui::SpeedButton *B_Grava;
    QFrame *Template_Separator2;
    kavra::ui::SpeedButton *B_Sair;
    kavra::ui::PopupMenu *Detail_PopupMenu;
    kavra::ui::MenuItem *Novo1, *Grava1, *Sair1;
    kavra::ui::PopupMenu *Child_PopupMenu;
    kavra::ui::MenuItem *Adiciona1, *Modifica1, *Exclui1;

    void B_NovoClick(QObject *Sender);
    void B_Novo2Click(QObject *Sender);
    void B_Grava2Click(QObject *Sender);
    void B_SairClick(QObject *Sender);
};
