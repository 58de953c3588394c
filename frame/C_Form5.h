#pragma once
#include "frame/C_Global_Form5.h"

// The single screen of generation 5: as generation 2, but a memo keeps the
// Enter key.
class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget *parent = nullptr);

    kavra::ui::SpeedButton *B_Sair;
    kavra::ui::PopupMenu *PopupMenu3;
    kavra::ui::MenuItem *Sair1;

    void B_SairClick(QObject *Sender);
    void Sair1Click(QObject *Sender);
    void FormCreate(QObject *Sender);
    void FormShow(QObject *Sender);
    void FormDestroy(QObject *Sender);
    void FormKeyPress(QObject *Sender, QChar &Key);
};
