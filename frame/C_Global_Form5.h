#pragma once
#include "frame/C_Global_Form.h"

// The plainest base of generation 5: the toolbar strip with its one-pixel
// separator panel; no code.
class TF_Global_Form5 : public kavra::ui::Form {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget *parent = nullptr);

    TToolBarStrip *ToolBarStrip;
    QFrame *Panel_Separator_1;
    QVBoxLayout *FormLayout;
};
