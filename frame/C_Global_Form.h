#pragma once
#include "platform/ui/Components.h"
#include "platform/ui/Form.h"

#include <QColor>
#include <QFrame>

class QHBoxLayout;
class QVBoxLayout;

// The white strip across the top of every base form: a thin top strip, the
// tool bar with the flat buttons and a bottom line. Generation 2 shows a
// button's glyph beside its caption; generations 5 and 7 above it, on
// buttons 65 wide. Owned by its form.
class TToolBarStrip : public QObject {
public:
    enum class Generation { G2, G5, G7 };

    TToolBarStrip(QWidget *form, QVBoxLayout *formLayout, Generation generation,
                  const QColor &color = QColor(255, 255, 255), int topHeight = 5);

    QFrame *Panel_ToolBar;
    QFrame *Panel_TopToolBar;
    QFrame *ToolBar1;
    QFrame *Bevel_Panel;

    // A button at the end of the tool bar (before anything added later).
    kavra::ui::SpeedButton *addButton(const QString &name, const QString &caption, const QString &hint = {});
    // A vertical divider between groups of buttons.
    QFrame *addDivider(const QString &name = {});
    // Blank space of a given width (the generation-7 separator).
    QWidget *addSpace(const QString &name, int width);
    // A white panel one pixel wide (the generation-5 separator).
    QFrame *addPanelSeparator(const QString &name);

private:
    QWidget *m_form;
    QHBoxLayout *m_buttons;
    Generation m_generation;
    int m_buttonHeight = 26;
};

// The plainest base: the toolbar strip, and B_SairClick closing the form.
class TF_Global_Form : public kavra::ui::Form {
    Q_OBJECT
public:
    explicit TF_Global_Form(QWidget *parent = nullptr);

    TToolBarStrip *ToolBarStrip;
    // The form's layout below the strip; descendants add their controls here.
    QVBoxLayout *FormLayout;

    void B_SairClick(QObject *Sender);

protected:
    TF_Global_Form(QWidget *parent, TToolBarStrip::Generation generation);
};
