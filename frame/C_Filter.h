#pragma once
#include "frame/C_Global_Form.h"

// The base of the small option dialogs: OK and Cancela both close (a modal
// showing ends with Cancel either way); descendants do their work in their
// own handlers around the base ones.
class TFilter : public kavra::ui::Form {
    Q_OBJECT
public:
    explicit TFilter(QWidget *parent = nullptr);

    TToolBarStrip *ToolBarStrip;
    QVBoxLayout *FormLayout;
    kavra::ui::SpeedButton *B_OK;
    kavra::ui::SpeedButton *B_Cancela;

    void B_OKClick(QObject *Sender);
    void B_CancelaClick(QObject *Sender);
    void FormKeyPress(QObject *Sender, QChar &Key);
};
