/*
 * Builds the toolbar strip that heads a form, and the plain base form that carries it. The strip
 * measures its caption font first and derives the heights from it, then stacks its frames and puts
 * itself at the top of the layout it was given. Buttons, dividers and spacers added later line up
 * from the left in the order of the calls, because each goes in just before a stretch that stays
 * last.
 */
#include "frame/C_Global_Form.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace kavra;

TToolBarStrip::TToolBarStrip(QWidget *form, QVBoxLayout *formLayout, Generation generation, const QColor &color,
                             int topHeight)
    : QObject(form), m_form(form), m_generation(generation) {
    // The buttons' caption font sets the strip's height: 26 pixels as drawn,
    // more where the desktop's fonts are larger.
    QFont captionFont = form->font();
    // Size 8 and bold repeat the style sheet in addButton; the two must change together, or the
    // measured height no longer suits the captions.
    captionFont.setPointSize(8);
    captionFont.setBold(true);
    // A font height of 14 gives 26; one of 20 gives 32.
    m_buttonHeight = qMax(26, QFontMetrics(captionFont).height() + 12);
    Panel_ToolBar = new QFrame(form);
    Panel_ToolBar->setObjectName(u"Panel_ToolBar"_qs);
    // Adds up the rows below: the top strip, the tool bar with its 2-pixel margins above and below
    // the buttons, and the 3-pixel bevel, so 5 + 26 + 4 + 3 = 38 with the defaults.
    Panel_ToolBar->setFixedHeight(topHeight + m_buttonHeight + 4 + 3);
    Panel_ToolBar->setAutoFillBackground(true);
    QPalette palette = Panel_ToolBar->palette();
    palette.setColor(QPalette::Window, color);
    Panel_ToolBar->setPalette(palette);
    auto *column = new QVBoxLayout(Panel_ToolBar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Panel_TopToolBar = new QFrame(Panel_ToolBar);
    Panel_TopToolBar->setObjectName(u"Panel_TopToolBar"_qs);
    Panel_TopToolBar->setFixedHeight(topHeight);
    ToolBar1 = new QFrame(Panel_ToolBar);
    ToolBar1->setObjectName(u"ToolBar1"_qs);
    ToolBar1->setFixedHeight(m_buttonHeight + 4);
    m_buttons = new QHBoxLayout(ToolBar1);
    m_buttons->setContentsMargins(2, 2, 2, 2);
    m_buttons->setSpacing(1);
    m_buttons->addStretch();
    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(u"Bevel_Panel"_qs);
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    Bevel_Panel->setFixedHeight(3);
    column->addWidget(Panel_TopToolBar);
    column->addWidget(ToolBar1);
    column->addStretch();
    column->addWidget(Bevel_Panel);
    formLayout->insertWidget(0, Panel_ToolBar);
}

ui::SpeedButton *TToolBarStrip::addButton(const QString &name, const QString &caption, const QString &hint) {
    auto *button = new ui::SpeedButton(ToolBar1, name, caption);
    button->setToolTip(hint);
    button->setFixedHeight(m_buttonHeight);
    // A disabled button must look disabled: the caption colour is for enabled ones only.
    button->setStyleSheet(u"QToolButton { font-weight: bold; font-size: 8pt; color: navy; } QToolButton:disabled { color: gray; }"_qs);
    if (m_generation == Generation::G2) {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    } else {
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setFixedWidth(65);
    }
    // The last item is the stretch, so count() - 1 is the place just before it; with two buttons
    // present the count is 3 and a third goes in at index 2.
    m_buttons->insertWidget(m_buttons->count() - 1, button);
    return button;
}

QFrame *TToolBarStrip::addDivider(const QString &name) {
    auto *divider = new QFrame(ToolBar1);
    divider->setObjectName(name);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    m_buttons->insertWidget(m_buttons->count() - 1, divider);
    return divider;
}

QWidget *TToolBarStrip::addSpace(const QString &name, int width) {
    auto *space = new QWidget(ToolBar1);
    space->setObjectName(name);
    space->setFixedWidth(width);
    m_buttons->insertWidget(m_buttons->count() - 1, space);
    return space;
}

QFrame *TToolBarStrip::addPanelSeparator(const QString &name) {
    auto *panel = new QFrame(ToolBar1);
    panel->setObjectName(name);
    panel->setFixedWidth(1);
    m_buttons->insertWidget(m_buttons->count() - 1, panel);
    return panel;
}

TF_Global_Form::TF_Global_Form(QWidget *parent) : TF_Global_Form(parent, TToolBarStrip::Generation::G2) {}

TF_Global_Form::TF_Global_Form(QWidget *parent, TToolBarStrip::Generation generation) : Form(parent) {
    setCaption(u"<Inserir um Título>"_qs);
    FormLayout = new QVBoxLayout(this);
    FormLayout->setContentsMargins(0, 0, 0, 0);
    FormLayout->setSpacing(0);
    // FormLayout has to exist by now, since the strip inserts itself into it at index 0.
    ToolBarStrip = new TToolBarStrip(this, FormLayout, generation);
}

void TF_Global_Form::B_SairClick(QObject *) { close(); }
