#pragma once
#include "frame/C_Global_Form.h"

// The single screen of generation 2: the exit button, Esc through the popup
// menu, Enter moving on (a grid steps its column).
class TF_Single_Form : public TF_Global_Form {
    Q_OBJECT
public:
    explicit TF_Single_Form(QWidget *parent = nullptr);

    kavra::ui::SpeedButton *B_Sair;
    kavra::ui::PopupMenu *PopupMenu3;
    kavra::ui::MenuItem *Sair1;

    void Sair1Click(QObject *Sender);
    void FormCreate(QObject *Sender);
    void FormShow(QObject *Sender);
    void FormDestroy(QObject *Sender);
    void FormKeyPress(QObject *Sender, QChar &Key);
};
