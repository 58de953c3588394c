/*
 * Drives a numeric line edit with key, mouse and focus events and checks the text it keeps, the
 * text it paints and the value it reads. The kept text uses a comma and no thousands separators;
 * painting may add them, and Value() parses whatever text is there. Entering the control rewrites
 * and selects the text, and leaving it checks the range, so the order of focus and text changes
 * decides what a test sees. Unless a test calls setDecimals, two decimals apply.
 */
#include "frame/NumEdit.h"
#include "frame/tests/TestApp.h"

#include <QClipboard>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A form holding the control and another control to move the focus to.
class NumEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        testApp();
        // Installing the layout on the form makes it the parent of both controls, so they are
        // deleted with it.
        auto *layout = new QVBoxLayout(&form);
        edit = new TNumEdit;
        other = new QLineEdit;
        layout->addWidget(edit);
        layout->addWidget(other);
        form.show();
        form.activateWindow();
        // Focus events reach only the active window. A failed assert here also keeps the test body
        // from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        // Starting on the other control makes the next edit->setFocus() a real entry.
        other->setFocus();
    }

    // Focus the control, put its text and the caret (or a selection).
    void typeInto(const QString &text, int caret) {
        // Focus comes first because entering reformats the text: "12" set beforehand would turn
        // into "12,00". Placing the caret last also drops any selection.
        edit->setFocus();
        edit->setText(text);
        edit->setCursorPosition(caret);
    }

    QWidget form;
    TNumEdit *edit = nullptr;
    QLineEdit *other = nullptr;
};

TEST_F(NumEditTest, ReadsDigitsAndTheFirstComma) {
    struct Case {
        const char *text;
        double value;
    };
    // Only a leading minus, digits and the first comma count. In "12,3,4" the second comma is
    // skipped, so 3 and 4 are both decimals: 12.34.
    const Case cases[] = {
        {"1.234,56", 1234.56}, {"-12", -12},    {"", 0},        {"-", 0},
        {"12,3,4", 12.34},     {"a1b2", 12},    {",5", 0.5},    {"-0,25", -0.25},
        {"1 000", 1000},
    };
    for (const Case &c : cases) {
        edit->setText(c.text);
        EXPECT_DOUBLE_EQ(edit->Value(), c.value) << c.text;
    }
    // A text equal to the object name reads as 0; by its digits alone it would give 1.
    edit->setObjectName("NumEdit1");
    edit->setText("NumEdit1");
    EXPECT_EQ(edit->Value(), 0);
}

TEST_F(NumEditTest, ShowsSeparatorsOnlyWithoutTheFocus) {
    edit->setValue(1234.5);
    EXPECT_EQ(edit->text(), "1234,50");
    EXPECT_EQ(edit->paintedText(), "1.234,50");
    edit->setFocus();
    EXPECT_EQ(edit->paintedText(), "1234,50");
    EXPECT_EQ(edit->selectedText(), "1234,50"); // entering selects all
    other->setFocus();
    edit->setShowSeparator(false);
    EXPECT_EQ(edit->paintedText(), "1234,50");
    edit->setDecimals(3);
    EXPECT_EQ(edit->text(), "1234,500");
    // The half in 1234.5 is exact in binary, so this shows the rounding rule: half to even would
    // give 1234.
    edit->setDecimals(0);
    EXPECT_EQ(edit->text(), "1235"); // rounded half away from zero
    edit->grab(); // paints without the focus
}

TEST_F(NumEditTest, EnteringRewritesThePlainValue) {
    // Without the focus the text stays as set. Entering reads 1234.5 from it and writes that back
    // with two decimals.
    edit->setText("1.234,5");
    edit->setFocus();
    EXPECT_EQ(edit->text(), "1234,50");
}

TEST_F(NumEditTest, KeyFilter) {
    struct Case {
        const char *text;
        int caret;
        Qt::Key key;
        const char *after;
        int caretAfter;
    };
    // The caret is checked too, since a refused key and a jump can leave the same text. In "12,34"
    // with the caret at 4, typing 9 would make "12,394"; the last decimal goes, giving "12,39"
    // with the caret at 5.
    const Case cases[] = {
        {"12", 2, Qt::Key_A, "12", 2},           // letters refused
        {"12", 2, Qt::Key_Space, "12", 2},
        {"12", 2, Qt::Key_3, "123", 3},
        {"12", 2, Qt::Key_Period, "12,", 3},     // "." types the comma
        {"12,5", 4, Qt::Key_Period, "12,5", 3},  // a second separator jumps behind the first
        {"12,5", 1, Qt::Key_Comma, "12,5", 3},
        {"12345", 1, Qt::Key_Comma, "1,23", 2},  // cut to the decimals, then typed
        {"0", 1, Qt::Key_Minus, "0", 1},         // minus on zero does nothing
        {"5", 1, Qt::Key_Minus, "-5", 2},
        {"-5", 2, Qt::Key_Minus, "5", 1},
        {"-5", 0, Qt::Key_3, "-5", 0},           // nothing before the sign
        {"12,34", 5, Qt::Key_5, "12,34", 5},     // decimals full at the end
        {"12,34", 4, Qt::Key_9, "12,39", 5},     // inside full decimals: the last one goes
        {"12,34", 5, Qt::Key_Backspace, "12,3", 4},
        {"12,34", 4, Qt::Key_Backspace, "12,4", 3}, // no decimal lost besides the one erased
        {"12,34", 2, Qt::Key_Left, "12,34", 1},  // navigation passes
        {"12,34", 1, Qt::Key_Delete, "1,34", 1},
    };
    for (const Case &c : cases) {
        typeInto(c.text, c.caret);
        QTest::keyClick(edit, c.key);
        EXPECT_EQ(edit->text(), c.after) << c.text << " key " << c.key;
        EXPECT_EQ(edit->cursorPosition(), c.caretAfter) << c.text << " key " << c.key;
    }
}

TEST_F(NumEditTest, ReadOnlyTakesNoTyping) {
    edit->setReadOnly(true);
    // Each key would change an editable "12345" at caret 1: to "-12345", "1,23", "152345" and
    // "2345". setText still works because read-only stops the user, not the program.
    for (Qt::Key key : {Qt::Key_Minus, Qt::Key_Comma, Qt::Key_5, Qt::Key_Backspace}) {
        typeInto("12345", 1);
        QTest::keyClick(edit, key);
        EXPECT_EQ(edit->text(), "12345") << key;
    }
}

TEST_F(NumEditTest, NoSeparatorWithoutDecimals) {
    edit->setDecimals(0);
    typeInto("12", 2);
    QTest::keyClick(edit, Qt::Key_Comma);
    QTest::keyClick(edit, Qt::Key_Period);
    EXPECT_EQ(edit->text(), "12");
}

TEST_F(NumEditTest, MinusReplacesAWholeSelection) {
    typeInto("5,00", 0);
    // With everything selected, minus replaces the text instead of switching the sign, which would
    // give "-5,00".
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Minus);
    EXPECT_EQ(edit->text(), "-");
}

TEST_F(NumEditTest, ClipboardKeysKeepTheDecimals) {
    // Seeding the clipboard with "7" makes the later "12" proof that Ctrl+C wrote it.
    QGuiApplication::clipboard()->setText("7");
    // At this caret a typed digit pushes out the last decimal; copy and cut without a selection
    // must not.
    typeInto("12,34", 4);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "12,34");
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier); // other control keys refused
    EXPECT_FALSE(edit->hasSelectedText());
    edit->setSelection(0, 2);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "12");
    // Moving the caret drops the selection, so the paste inserts: "1" + "12" + "2,34".
    edit->setCursorPosition(1);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "1122,34");
}

TEST_F(NumEditTest, RangeHoldsTheFocus) {
    edit->setMinValue(1);
    edit->setMaxValue(10);
    int calls = 0;
    edit->OnOutOfRange = [&](TNumEdit *sender) {
        EXPECT_EQ(sender, edit);
        ++calls;
    };
    // 11 lies above the maximum: the handler runs once, the focus comes back with the text
    // selected, and the value is not clamped to 10.
    typeInto("11", 2);
    other->setFocus();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_DOUBLE_EQ(edit->Value(), 11);
    EXPECT_EQ(edit->selectedText(), edit->text());

    // The limits themselves are allowed, so 10 may leave and the handler stays silent.
    edit->setText("10");
    other->setFocus();
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(calls, 1);

    edit->setMinValue(0);
    edit->setMaxValue(0); // no range
    typeInto("-500", 4);
    other->setFocus();
    EXPECT_TRUE(other->hasFocus());
}

TEST_F(NumEditTest, ClickIntoTheControlSelectsAll) {
    edit->setValue(42);
    // The click that brings the focus keeps the selection made on entering.
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), "42,00");
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    EXPECT_FALSE(edit->hasSelectedText()); // a later click just places the caret
}

} // namespace
