/*
 * Drives a small sample form through showing, closing, keyboard use and failing handlers, and
 * checks the helpers that look components up by class or name. Forms come from the application's
 * createForm, and are shown either with activate, which returns to the test, or with showModal,
 * which blocks until the showing ends. Because of that block, whatever has to happen during a
 * modal showing is queued on a zero-delay timer beforehand and runs inside the modal event loop.
 * Handlers record into local variables of the test, which are compared with the expected sequence
 * or count afterwards.
 */
#include "platform/ui/tests/UiTest.h"

#include "platform/ui/ConsoleDialogs.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Form.h"

#include <QBuffer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

using namespace kavra;
using namespace kavra::ui;
using namespace kavra::ui::test;

namespace {

// A small single form as the bases build one: a toolbar button, a popup
// menu whose Esc item clicks it, key preview.
class SampleForm : public Form {
public:
    explicit SampleForm(QWidget *parent) : Form(parent) {
        setObjectName(u"F_Sample"_qs);
        auto *layout = new QVBoxLayout(this);
        B_Sair = new SpeedButton(this, u"B_Sair"_qs, u"&Sair"_qs);
        B_Grava = new SpeedButton(this, u"B_Grava"_qs, u"&Grava"_qs);
        // Qt's default focus chain follows the order of construction, and the Enter test expects
        // the focus to go from Edit1 to Edit2 to Memo1, so keep these three in this order.
        Edit1 = new QLineEdit(this);
        Edit1->setObjectName(u"Edit1"_qs);
        Edit2 = new QLineEdit(this);
        Edit2->setObjectName(u"Edit2"_qs);
        Memo1 = new QPlainTextEdit(this);
        Memo1->setObjectName(u"Memo1"_qs);
        for (QWidget *w : std::initializer_list<QWidget *>{B_Sair, B_Grava, Edit1, Edit2, Memo1}) layout->addWidget(w);
        PopupMenu3 = new PopupMenu(this, u"PopupMenu3"_qs);
        Sair1 = PopupMenu3->addItem(u"Sair1"_qs, u"&Sair"_qs, QKeySequence(Qt::Key_Escape));
        Grava1 = PopupMenu3->addItem(u"Grava1"_qs, u"&Grava"_qs, QKeySequence(u"Ctrl+S"_qs));
        setPopupMenu(PopupMenu3);
        setKeyPreview(true);
        B_Sair->onClick = [this](QObject *) { close(); };
        // Goes through the button instead of calling close() directly, so a handler that replaced
        // B_Sair's also runs when the menu item or its Esc shortcut is used.
        Sair1->onClick = [this](QObject *) { B_Sair->click(); };
        // Reads convention at every key press, so a test can switch it on a form that already
        // exists.
        onKeyPress = [this](QObject *, QChar &key) { applyEnterKey(key, convention); };
    }
    SpeedButton *B_Sair, *B_Grava;
    QLineEdit *Edit1, *Edit2;
    QPlainTextEdit *Memo1;
    PopupMenu *PopupMenu3;
    MenuItem *Sair1, *Grava1;
    EnterKey convention = EnterKey::GridStepMemoKeeps;
};

class FormTest : public UiTest {};

TEST_F(FormTest, EventsRunInTheLegacyOrderAroundAModalShowing) {
    QStringList log;
    auto *form = Application::instance().createForm<SampleForm>();
    // Handlers bound after construction still see create: createForm runs it.
    form->onShow = [&](QObject *) { log << u"show"_qs; };
    // Records the first activation only, so a repeated one while the form is up does not disturb
    // the expected list.
    form->onActivate = [&](QObject *) {
        if (!log.contains(u"activate"_qs)) log << u"activate"_qs;
    };
    // Captured by reference: the close query refuses while this is false, and the timer below sets
    // it to true between its two attempts to close.
    bool allow = false;
    form->onCloseQuery = [&](QObject *, bool &canClose) {
        log << u"closequery"_qs;
        canClose = allow;
    };
    form->onClose = [&](QObject *, CloseAction &) { log << u"close"_qs; };
    form->onDestroy = [&](QObject *) { log << u"destroy"_qs; };
    QTimer::singleShot(0, [&] {
        form->setModalResult(mrOk);   // refused by the close query: stays open
        EXPECT_TRUE(form->isVisible());
        // A refused close also clears the result; left at mrOk, it would look as if the form had
        // been answered while it is still open.
        EXPECT_EQ(form->modalResult(), mrNone);
        allow = true;
        form->setModalResult(mrOk);
    });
    EXPECT_EQ(form->showModal(), mrOk);
    form->release();
    // Two attempts give two closequery entries, but only the accepted one gives close. The destroy
    // entry has to be there by the time release() returns.
    EXPECT_EQ(log, (QStringList{u"show"_qs, u"activate"_qs, u"closequery"_qs, u"closequery"_qs, u"close"_qs,
                                u"destroy"_qs}));
}

// A failure escaping a handler Qt runs unguarded (a plain timer here, a
// server error in real use) ends the showing: it reaches the hook, the form
// is hidden and can be released, and it shows again afterwards.
TEST_F(FormTest, AFailureEscapingAQtHandlerEndsTheShowingAndIsShown) {
    auto *form = Application::instance().createForm<SampleForm>();
    QTimer::singleShot(0, [] { throw Exception(u"servidor fora do ar"_qs); });
    EXPECT_EQ(form->showModal(), mrCancel);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->inModal());
    EXPECT_EQ(errors, QStringList{u"servidor fora do ar"_qs});
    // The same form is shown a second time, which proves that the failure left no modal state
    // behind.
    QTimer::singleShot(0, [form] { form->setModalResult(mrOk); });
    EXPECT_EQ(form->showModal(), mrOk);
    form->release();
}

TEST_F(FormTest, CreateRunsOnceAfterTheDescendantBoundItsHandler) {
    int created = 0;
    // Binds onCreate in its own constructor, after the base constructor has finished; a create
    // event fired from the base constructor would find no handler and leave the count at 0.
    struct Child : Form {
        explicit Child(QWidget *parent, int *count) : Form(parent) {
            onCreate = [count](QObject *) { ++*count; };
        }
    };
    auto *form = Application::instance().createForm<Child>(&created);
    // createForm has already run the create event, so neither this explicit call nor the showing
    // after it may raise the count above 1.
    form->create();
    activate(form);
    EXPECT_EQ(created, 1);
}

TEST_F(FormTest, EscThroughThePopupMenuRunsWhatTheDescendantBoundToTheButton) {
    auto *form = Application::instance().createForm<SampleForm>();
    // Copied before the assignment below, which would otherwise discard the base handler; the new
    // handler keeps the copy by value.
    QStringList log;
    // The descendant takes over B_Sair and calls the base handler as inherited.
    auto inherited = form->B_Sair->onClick;
    form->B_Sair->onClick = [&, inherited](QObject *sender) {
        log << u"descendant"_qs;
        inherited(sender);
    };
    QTimer::singleShot(0, [&] {
        form->Edit1->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    // Esc triggers Sair1, which clicks B_Sair; the descendant's handler logs and calls the
    // inherited one, which closes the form. No result was set, so the showing returns mrCancel.
    EXPECT_EQ(form->showModal(), mrCancel);
    EXPECT_EQ(log, QStringList{u"descendant"_qs});

    // A disabled item's shortcut does nothing; Ctrl+S reaches Grava1.
    int saved = 0;
    form->Grava1->onClick = [&](QObject *) { ++saved; };
    activate(form);
    form->Edit1->setFocus();
    QTest::keyClick(form->Edit1, Qt::Key_S, Qt::ControlModifier);
    form->Grava1->setEnabled(false);
    QTest::keyClick(form->Edit1, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saved, 1);
    form->hide();
}

TEST_F(FormTest, EnterMovesToTheNextControlAndAMemoKeepsItWhenTheConventionSaysSo) {
    auto *form = Application::instance().createForm<SampleForm>();
    activate(form);
    form->Edit1->setFocus();
    QTest::keyClick(form->Edit1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->Edit2);
    // The keypad's Enter is a different Qt key from Return, and both have to move the focus.
    QTest::keyClick(form->Edit2, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), form->Memo1);
    QTest::keyClick(form->Memo1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->Memo1);
    EXPECT_EQ(form->Memo1->toPlainText(), u"\n"_qs);
    form->convention = EnterKey::GridStepOrNext;
    QTest::keyClick(form->Memo1, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), form->Memo1);
    // Still the single line break typed under the earlier convention: this time the key moved the
    // focus and did not reach the text.
    EXPECT_EQ(form->Memo1->toPlainText(), u"\n"_qs);
    // Other keys pass untouched.
    form->Edit1->setFocus();
    QTest::keyClicks(form->Edit1, u"ab"_qs);
    EXPECT_EQ(form->Edit1->text(), u"ab"_qs);
    form->hide();
}

TEST_F(FormTest, AFailingHandlerGoesToTheHookAndAFailingCloseQueryKeepsTheFormOpen) {
    auto *form = Application::instance().createForm<SampleForm>();
    form->onCloseQuery = [](QObject *, bool &) { throw Exception(u"ORA-00001: chave duplicada"_qs); };
    activate(form);
    // The click handler calls close(), which runs the throwing query. The exception must end up in
    // errors without leaving the click, and the form counts as not allowed to close.
    form->B_Sair->click();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(errors, QStringList{u"ORA-00001: chave duplicada"_qs});
    form->onCloseQuery = nullptr;
    form->close();
    EXPECT_FALSE(form->isVisible());
}

// Run headless, a modal form could never be closed: showing one fails at
// once, and an error a handler raised is shown and counted.
TEST_F(FormTest, HeadlessAModalFormFailsInsteadOfWaiting) {
    QBuffer in, out;
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    Application::instance().setDialogs(std::make_unique<ConsoleDialogs>(ConsoleDialogs::Options{}, &in, &out));
    auto *form = Application::instance().createForm<SampleForm>();
    form->setCaption(u"Boletos"_qs);
    try {
        form->showModal();
        // Records a failure without throwing, so the catch below cannot swallow it.
        ADD_FAILURE() << "the form was shown";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), u"A janela \"Boletos\" não pode ser aberta sem tela."_qs);
    }
    EXPECT_FALSE(form->isVisible());
    // The count belongs to the shared application object and may not start at zero, so the test
    // compares the difference. Both guarded calls return false, but only the first adds to it.
    const int before = Application::instance().errorsShown();
    EXPECT_FALSE(Application::instance().guard([] { throw Exception(u"Falha"_qs); }));
    EXPECT_FALSE(Application::instance().guard([] { throw Abort(); }));
    EXPECT_EQ(Application::instance().errorsShown(), before + 1);   // an Abort is no error
}

TEST_F(FormTest, ComponentsAreFoundByClassNameExactOrInherited) {
    auto *form = Application::instance().createForm<SampleForm>();
    auto *edit = new DBEdit(form, u"DBEdit1"_qs);
    EXPECT_EQ(components(form, u"SpeedButton"_qs, false).size(), 2);
    EXPECT_EQ(components(form, u"MenuItem"_qs, false).size(), 2);
    EXPECT_EQ(components(form, u"QLineEdit"_qs, false).size(), 2);   // DBEdit is not exactly a QLineEdit
    // Edit1 and Edit2 match exactly; allowing inherited classes adds DBEdit1, which makes 3.
    EXPECT_EQ(components(form, u"QLineEdit"_qs, true).size(), 3);
    EXPECT_EQ(className(edit), u"DBEdit"_qs);
    EXPECT_EQ(form->component<SpeedButton>(u"B_Grava"_qs), form->B_Grava);
    EXPECT_EQ(form->findComponent(u"Sair1"_qs), form->Sair1);

    setControlsReadOnly(form, true);
    EXPECT_TRUE(form->Edit1->isReadOnly());
    EXPECT_TRUE(edit->isReadOnly());
    setControlsEnabled(form, false);
    EXPECT_FALSE(form->B_Grava->isEnabled());
    int clicks = 0;
    form->B_Grava->onClick = [&](QObject *) { ++clicks; };
    // A click made from code on a disabled button must not run the handler either, so clicks stays
    // 0.
    form->B_Grava->click();
    EXPECT_EQ(clicks, 0);
}

} // namespace
