/*
 * Checks how three functions switch the controls of a form between reading and editing.
 * HabilitaControles takes a plain on or off, ModoEdicaoControles takes mode 0, 1 or 2 and walks
 * the form, and ModoEdicaoControleLogico handles one control. Most tests build a fresh Screen,
 * apply a mode to its form and read back the state of each control; several then switch the same
 * controls back, so a state left over from the first mode would show.
 */
#include "frame/NumEdit.h"
#include "frame/U_KAVRA.h"
#include "frame/tests/TestApp.h"
#include "platform/ui/DataControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The background expected of a read-only edit; an editable one is expected to be white.
const QColor kMenu(240, 240, 240);

// A screen with controls on the form, in a nested panel, on tab pages and in a
// panel holding a single edit.
struct Screen {
    QWidget form;
    // The controls start without a parent. Adding them to a layout or tab page places them under
    // the form, which then deletes them, so Screen needs no destructor.
    QLineEdit *edit = new QLineEdit;
    TNumEdit *amount = new TNumEdit;
    QPlainTextEdit *memo = new QPlainTextEdit;
    QPushButton *button = new QPushButton("&Grava");
    QCheckBox *check = new QCheckBox;
    QComboBox *combo = new QComboBox;
    QDateEdit *date = new QDateEdit;
    QTableView *grid = new QTableView;
    QGroupBox *panel = new QGroupBox;
    QLineEdit *nestedEdit = new QLineEdit;
    QPushButton *nestedButton = new QPushButton;
    QTabWidget *tabs = new QTabWidget;
    QLineEdit *pageEdit = new QLineEdit;
    QLineEdit *pageEdit2 = new QLineEdit;
    // The counterpart to panel, which holds two controls: ModoEdicaoControles walks that one but
    // passes over this one.
    QGroupBox *single = new QGroupBox;
    QLineEdit *singleEdit = new QLineEdit;

    Screen() {
        testApp();
        auto *layout = new QVBoxLayout(&form);
        for (QWidget *w : {static_cast<QWidget *>(edit), static_cast<QWidget *>(amount),
                           static_cast<QWidget *>(memo), static_cast<QWidget *>(button),
                           static_cast<QWidget *>(check), static_cast<QWidget *>(combo),
                           static_cast<QWidget *>(date), static_cast<QWidget *>(grid)})
            layout->addWidget(w);
        auto *panelLayout = new QHBoxLayout(panel);
        panelLayout->addWidget(nestedEdit);
        panelLayout->addWidget(nestedButton);
        layout->addWidget(panel);
        auto *page = new QWidget;
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->addWidget(pageEdit);
        pageLayout->addWidget(pageEdit2);
        tabs->addTab(page, "Dados");
        tabs->addTab(new QWidget, "Outros");
        layout->addWidget(tabs);
        (new QVBoxLayout(single))->addWidget(singleEdit);
        layout->addWidget(single);
    }
};

// HabilitaControles reaches controls at every depth here, including singleEdit, which
// ModoEdicaoControles skips. Plain line edits become read-only and stay enabled, while TNumEdit is
// disabled like the other controls.
TEST(HabilitaControles, EditsTurnReadOnlyTheRestDisabled) {
    Screen s;
    HabilitaControles(&s.form, false);
    for (QLineEdit *e : {s.edit, s.nestedEdit, s.pageEdit, s.singleEdit}) {
        EXPECT_TRUE(e->isReadOnly());
        EXPECT_TRUE(e->isEnabled());
    }
    // The casts give the list one element type, and the class name in the message tells which
    // control failed.
    for (QWidget *w : {static_cast<QWidget *>(s.amount), static_cast<QWidget *>(s.memo),
                       static_cast<QWidget *>(s.button), static_cast<QWidget *>(s.check),
                       static_cast<QWidget *>(s.combo), static_cast<QWidget *>(s.date),
                       static_cast<QWidget *>(s.grid), static_cast<QWidget *>(s.nestedButton)})
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    EXPECT_TRUE(s.panel->isEnabled()); // containers themselves are left alone
    EXPECT_TRUE(s.tabs->isEnabled());

    // Switching back on the same form shows that both effects are undone, the read-only flag as
    // well as the disabled state.
    HabilitaControles(&s.form, true);
    EXPECT_FALSE(s.edit->isReadOnly());
    EXPECT_FALSE(s.pageEdit->isReadOnly());
    EXPECT_TRUE(s.amount->isEnabled());
    EXPECT_TRUE(s.nestedButton->isEnabled());
}

TEST(ModoEdicaoControles, ReadOnlyModeNeverDisablesData) {
    Screen s;
    ModoEdicaoControles(&s.form, 0);
    EXPECT_TRUE(s.edit->isReadOnly());
    EXPECT_TRUE(s.edit->isEnabled());
    EXPECT_EQ(s.edit->focusPolicy(), Qt::ClickFocus); // no tab stop
    EXPECT_EQ(s.edit->palette().color(QPalette::Base), kMenu);
    EXPECT_TRUE(s.memo->isReadOnly());
    EXPECT_EQ(s.memo->focusPolicy(), Qt::StrongFocus); // still reachable to scroll
    EXPECT_TRUE(s.date->isReadOnly());
    // QComboBox has no read-only mode of its own, so the state is read from a dynamic property
    // while the combo stays enabled.
    EXPECT_TRUE(s.combo->property("readOnly").toBool());
    EXPECT_TRUE(s.combo->isEnabled());
    // Buttons and check boxes have no read-only state either, and here they are disabled instead.
    EXPECT_FALSE(s.button->isEnabled());
    EXPECT_FALSE(s.check->isEnabled());
    // Nested panel with two controls and a tab page with two are walked...
    EXPECT_TRUE(s.nestedEdit->isReadOnly());
    EXPECT_FALSE(s.nestedButton->isEnabled());
    EXPECT_TRUE(s.pageEdit->isReadOnly());
    // ...a panel holding a single edit is skipped.
    EXPECT_FALSE(s.singleEdit->isReadOnly());
    // A derived edit keeps its own mode; grids are not touched.
    EXPECT_FALSE(s.amount->isReadOnly());
    EXPECT_TRUE(s.amount->isEnabled());
    EXPECT_TRUE(s.grid->isEnabled());

    // Disabled by hand first, so the check below proves that mode 1 enables an edit itself and
    // does not merely leave it as it was.
    s.edit->setEnabled(false);
    ModoEdicaoControles(&s.form, 1);
    EXPECT_FALSE(s.edit->isReadOnly());
    EXPECT_TRUE(s.edit->isEnabled());
    EXPECT_EQ(s.edit->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(s.edit->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_FALSE(s.combo->property("readOnly").toBool());
    EXPECT_TRUE(s.button->isEnabled());
}

// The data-aware edits follow the mode, unlike TNumEdit in the test above. All the controls stay
// enabled in both modes except the check box, whose enabled state is the only sign of the mode.
TEST(ModoEdicaoControles, DataAwareControlsFollowTheMode) {
    testApp();
    using namespace kavra::ui;
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *edit = new DBEdit;
    auto *date = new DBDateEdit;
    auto *number = new DBNumberEdit;
    auto *memo = new DBMemo;
    auto *lookup = new DBLookupComboBox;
    auto *radios = new DBRadioGroup;
    radios->setItems({QStringLiteral("Sim"), QStringLiteral("Não")});
    auto *check = new DBCheckBox;
    for (QWidget *w : std::initializer_list<QWidget *>{edit, date, number, memo, lookup, radios, check})
        layout->addWidget(w);

    // Mode 0 comes first because new edits are already writable; mode 1 then has a read-only state
    // to undo on the same controls.
    for (int mode : {0, 1}) {
        ModoEdicaoControles(&form, mode);
        const bool readOnly = mode == 0;
        // The three data-aware edits share QLineEdit as a base, so one loop can check the flag,
        // the background and the enabled state.
        for (QLineEdit *e : std::initializer_list<QLineEdit *>{edit, date, number}) {
            EXPECT_EQ(e->isReadOnly(), readOnly) << e->metaObject()->className();
            EXPECT_EQ(e->palette().color(QPalette::Base), readOnly ? kMenu : QColor(Qt::white));
            EXPECT_TRUE(e->isEnabled());
        }
        EXPECT_EQ(memo->isReadOnly(), readOnly);
        EXPECT_EQ(lookup->isReadOnly(), readOnly);
        EXPECT_TRUE(lookup->isEnabled());
        EXPECT_EQ(radios->isReadOnly(), readOnly);
        EXPECT_TRUE(radios->isEnabled());
        EXPECT_EQ(check->isEnabled(), !readOnly);
    }
}

// A new button is enabled, so finding it disabled shows that mode 2 switches it off, while the
// edit stays writable as in mode 1.
TEST(ModoEdicaoControles, ModeTwoEditsButLeavesButtonsOff) {
    Screen s;
    ModoEdicaoControles(&s.form, 2);
    EXPECT_FALSE(s.edit->isReadOnly());
    EXPECT_FALSE(s.button->isEnabled());
}

TEST(ModoEdicaoControleLogico, OneControl) {
    testApp();
    QLineEdit edit;
    // False is tried first: a new edit is already writable, so starting with true would pass even
    // if the call did nothing.
    ModoEdicaoControleLogico(&edit, false);
    EXPECT_TRUE(edit.isReadOnly());
    ModoEdicaoControleLogico(&edit, true);
    EXPECT_FALSE(edit.isReadOnly());
}

} // namespace
