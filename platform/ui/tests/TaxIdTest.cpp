/*
 * Tests the CPF and CNPJ checkers at three levels: number tables with their verdicts, the validity
 * flag that follows an assigned number, and the watching of an edit that refuses to lose the focus
 * while its number is wrong. The focus tests need a real active window, which WatchedForm sets up.
 */
#include "platform/ui/CheckCGC.h"
#include "platform/ui/CheckCPF.h"
#include "platform/ui/tests/UiTest.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct Case {
    const char *number;
    bool valid;
};

// For 111444777 the weights 10 to 2 give 162, remainder 8 by 11, so the first digit is 3; the
// weights 11 to 3, with 2 for that 3, give 204, remainder 6, so the second is 5. The row ending in
// 36 breaks the second digit, the one in 45 the first.
TEST(CheckCPF, Numbers) {
    const Case cases[] = {
        {"111.444.777-35", true},
        {"11144477735", true},
        {"111-444 777 35", true},  // blanks and dashes anywhere
        {"111.444.777-36", false},
        {"111.444.777-45", false},
        {"111.444.777", false},    // nine digits
        {"111.444.777-355", false},
        {"", true},                // no digit: accepted, callers check emptiness
        {" . . -", true},
        {"111/444.777-35", false}, // the slash belongs to a CNPJ
        {"111.444.777-3a", false},
        {"000.000.000-00", false},  // check digits right, nobody's number
        {"999.999.999-99", false},
    };
    TCheckCPF check;
    for (const Case &c : cases)
        EXPECT_EQ(check.IsValid(c.number), c.valid) << c.number;
}

// For 112223330001 the weighted sums are 102 and 120, with remainders 3 and 10 by 11, hence the
// digits 8 and 1. The all-zero number passes that arithmetic and needs a refusal of its own.
TEST(CheckCGC, Numbers) {
    const Case cases[] = {
        {"11.222.333/0001-81", true},
        {"11222333000181", true},
        {"11.222.333/0001-82", false},
        {"11.222.333/0001-91", false},
        {"11.222.333/0001", false},
        {"11.222.333/0001-8A", false},
        {"", true},
        {"  ./-", true},
        {"00.000.000/0000-00", false},
        {"11111111111111", false},
    };
    TCheckCGC check;
    for (const Case &c : cases)
        EXPECT_EQ(check.IsValid(c.number), c.valid) << c.number;
}

TEST(CheckCPF, AssigningTheNumberSetsValid) {
    TCheckCPF check;
    // A new checker holds no number, and an empty number counts as valid.
    EXPECT_TRUE(check.Valid());
    check.setCPF("111.444.777-36");
    EXPECT_FALSE(check.Valid());
    EXPECT_EQ(check.CPF(), "111.444.777-36");
    check.setValid(true); // recomputed, not taken
    EXPECT_FALSE(check.Valid());
    check.setCPF("111.444.777-35");
    EXPECT_TRUE(check.Valid());

    TCheckCGC cgc;
    cgc.setCGC("11.222.333/0001-82");
    EXPECT_FALSE(cgc.Valid());
    cgc.setCGC("11.222.333/0001-81");
    EXPECT_TRUE(cgc.Valid());
}

// A form with the watched edit and a second control to move to.
struct WatchedForm {
    // The application comes before the first widget.
    struct Application {
        // Members are built in declaration order, so `application` must stay above `form`: Qt
        // aborts when a QWidget is made without a QApplication.
        Application() { kavra::ui::test::ensureApplication(); }
    } application;
    QWidget form;
    // Both edits get `form` as their parent when the layout takes them, so the form deletes them.
    QLineEdit *edit = new QLineEdit;
    QLineEdit *next = new QLineEdit;
    WatchedForm() {
        auto *layout = new QVBoxLayout(&form);
        layout->addWidget(edit);
        layout->addWidget(next);
        form.show();
        form.activateWindow();
        // An edit has the focus only in an active window, so the tests' `hasFocus` checks depend
        // on this wait.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        edit->setFocus();
    }
};

TEST(CheckCPF, WatchedEditKeepsTheFocusWhileInvalid) {
    WatchedForm f;
    TCheckCPF check;
    check.setFocusControl(f.edit);
    QObject *errorSender = nullptr;
    check.OnError = [&](QObject *sender) { errorSender = sender; };
    int exits = 0;
    // QLineEdit emits `editingFinished` when it loses the focus, so the count shows whether the
    // exit really went through.
    QObject::connect(f.edit, &QLineEdit::editingFinished, [&] { ++exits; });

    f.edit->setText("111.444.777-36");
    f.next->setFocus();
    EXPECT_EQ(errorSender, f.edit);
    EXPECT_TRUE(f.edit->hasFocus());
    EXPECT_EQ(f.edit->selectedText(), "111.444.777-36");
    EXPECT_EQ(exits, 0); // the edit's own exit handling did not run

    f.edit->setText("111.444.777-35");
    f.next->setFocus();
    EXPECT_TRUE(f.next->hasFocus());
    EXPECT_EQ(exits, 1);
}

TEST(CheckCGC, ForgetsADestroyedEditAndReleasesTheOldOne) {
    WatchedForm f;
    TCheckCGC check;
    int errors = 0;
    check.OnError = [&](QObject *) { ++errors; };
    check.setFocusControl(f.edit);
    check.setFocusControl(f.next); // the first edit is no longer watched
    // "1" is an incomplete number, so leaving this edit would raise an error if it were still
    // watched. The empty `next` is valid and raises none.
    f.edit->setText("1");
    f.next->setFocus();
    EXPECT_TRUE(f.next->hasFocus());
    EXPECT_EQ(errors, 0);
    delete f.next;
    EXPECT_EQ(check.FocusControl(), nullptr);
}

} // namespace
