/*
 * Edits a number whose only storage is the text of the line edit: Value parses that text on demand
 * and setValue writes it back formatted. Gaining the focus rewrites the text in plain form and
 * selects it; without the focus, paintEvent draws a formatted copy and leaves the text alone. Each
 * key goes through filterKey and then the sign, separator and decimal rules of keyPressEvent
 * before the base class may insert it. Losing the focus checks the range and may take the focus
 * back.
 */
#include "frame/NumEdit.h"
#include "platform/core/Format.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

using kavra::ptbr::kDecimalSeparator;

// Control characters of the keys the filter knows.
constexpr char16_t kCopy = 0x03, kBackspace = 0x08, kPaste = 0x16, kCut = 0x18;

// With two decimals this gives "#,##0.00" or "0.00". The mask always marks the decimals with a
// point, whatever separator the text shows.
QString numberMask(int decimals, bool separators) {
    QString m = separators ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0)
        m += u'.' + QString(decimals, u'0');
    return m;
}

// Plain ASCII digits only; QChar::isDigit would also accept the digits of other scripts.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The key as the character the filter sees; a null character for keys that
// pass unfiltered (navigation, Delete, Enter, Tab, Esc, function keys).
QChar filterKey(const QKeyEvent *event) {
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (key == Qt::Key_Backspace)
        return QChar(kBackspace);
    // Ctrl+letter becomes its control character, so Ctrl+C is 0x03 and matches kCopy. Ctrl with
    // Alt is left out because AltGr can arrive as that pair while typing an ordinary character.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return QChar(char16_t(key - Qt::Key_A + 1));
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).unicode() >= 0x20 && text.at(0).unicode() != 0x7f)
        return text.at(0);
    return {};
}

} // namespace

TNumEdit::TNumEdit(QWidget *parent) : QLineEdit(parent) {
    QLineEdit::setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

double TNumEdit::Value() const {
    const QString t = text();
    // A text equal to the object's own name counts as no number, even if the name contains digits.
    if (!objectName().isEmpty() && t == objectName())
        return 0;
    // The leading zero lets an empty text parse as 0 and ",5" as 0.5. Other characters are
    // skipped, so "-1.234,56" is collected as "01234.56" and the sign is applied at the end.
    QString number = QStringLiteral("0");
    bool separator = false, digits = false;
    for (QChar c : t) {
        if (isDigit(c)) {
            number += c;
            digits = true;
        } else if (c == kDecimalSeparator && !separator) {
            number += u'.';
            separator = true;
        }
    }
    const double value = number.toDouble();
    return digits && t.startsWith(u'-') ? -value : value;
}

QString TNumEdit::plainText(double value) const {
    return kavra::ptbr::formatFloat(numberMask(FDecimals, false), value);
}

void TNumEdit::setValue(double value) {
    setText(plainText(value));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setDecimals(int decimals) {
    // The value is read before FDecimals changes and then written back in the new format; going
    // from 3 decimals to 2 therefore loses the third digit for good.
    const double value = Value();
    // The bound keeps the count inside quint8, where 256 would otherwise wrap to 0.
    FDecimals = quint8(qBound(0, decimals, 255));
    setValue(value);
}

void TNumEdit::setShowSeparator(bool show) {
    if (show == FShowSeparator)
        return;
    FShowSeparator = show;
    update();
}

void TNumEdit::setAlignment(Qt::Alignment alignment) {
    if (alignment == QLineEdit::alignment())
        return;
    QLineEdit::setAlignment(alignment);
    if (hasFocus())
        selectAll();
}

QString TNumEdit::paintedText() const {
    if (hasFocus())
        return text();
    return kavra::ptbr::formatFloat(numberMask(FDecimals, FShowSeparator), Value());
}

bool TNumEdit::outOfRange() const {
    // Both bounds at 0 mean no limit, but 0 and 100 together are a real range that refuses
    // negatives.
    if (FMinValue == 0 && FMaxValue == 0)
        return false;
    const double value = Value();
    return value < FMinValue || value > FMaxValue;
}

// Where the next character will land: typing replaces a selection, so its start counts and not the
// cursor.
int TNumEdit::caret() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }

// Also true for an empty text, which lets a first "-" be typed instead of being treated as a
// toggle.
bool TNumEdit::allSelected() const { return selectedText().size() == text().size(); }

void TNumEdit::focusInEvent(QFocusEvent *event) {
    setText(plainText(Value()));
    QLineEdit::focusInEvent(event);
    selectAll();
    // A mouse click delivers its press after this event, and the press would drop the selection;
    // the flag tells mousePressEvent to select again.
    FSelectOnClick = event->reason() == Qt::MouseFocusReason;
}

void TNumEdit::focusOutEvent(QFocusEvent *event) {
    // Switching windows is not leaving the control.
    const bool leaving = event->reason() != Qt::ActiveWindowFocusReason
                         && event->reason() != Qt::PopupFocusReason;
    if (leaving && outOfRange()) {
        if (OnOutOfRange)
            OnOutOfRange(this);
        else
            QApplication::beep();
        selectAll();
        setFocus(Qt::OtherFocusReason);
        // The base handler is skipped, so a refused value does not emit editingFinished from here.
        return;
    }
    FSelectOnClick = false;
    update();
    QLineEdit::focusOutEvent(event);
}

void TNumEdit::mousePressEvent(QMouseEvent *event) {
    QLineEdit::mousePressEvent(event);
    // The click that brought the focus selects everything.
    if (FSelectOnClick && event->button() == Qt::LeftButton)
        selectAll();
    FSelectOnClick = false;
}

void TNumEdit::paintEvent(QPaintEvent *event) {
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    area = area.marginsRemoved(textMargins()).adjusted(2, 0, -2, 0);
    painter.setClipRect(area);
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    // Only the horizontal part of the alignment is honoured; the text is always centred
    // vertically.
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    painter.drawText(area, int(horizontal | Qt::AlignVCenter), paintedText());
}

void TNumEdit::keyPressEvent(QKeyEvent *event) {
    const QChar typed = filterKey(event);
    // A read-only control takes no typing, the sign and separator keys included.
    if (typed.isNull() || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const auto refuse = [] { QApplication::beep(); };
    QChar key = typed;

    // Filter.
    if (key == u'.' || key == u',')
        key = kDecimalSeparator;
    const char16_t k = key.unicode();
    const bool editKey = k == kCopy || k == kBackspace || k == kPaste || k == kCut;
    if (!editKey && key != kDecimalSeparator && key != u'-' && !isDigit(key))
        return refuse();
    // With the caret before the minus a digit would land in front of it, and Value would no longer
    // see a negative number.
    if (Value() < 0 && cursorPosition() == 0 && !hasSelectedText() && key != u'-')
        return refuse();
    if (key == kDecimalSeparator && FDecimals == 0)
        return refuse();

    // Sign: toggled in place unless the whole text is being replaced.
    if (key == u'-' && !allSelected()) {
        // At "12,50" with the caret at 2, the key gives "-12,50" and caret 3, and pressing it
        // again restores both. A value of 0 has no sign to toggle, so the key is swallowed.
        const double value = Value();
        const int pos = cursorPosition();
        if (value > 0) {
            setText(u'-' + text());
            setCursorPosition(pos + 1);
        } else if (value < 0) {
            setText(text().mid(1));
            setCursorPosition(qMax(pos - 1, 0));
        }
        return;
    }

    // Decimal separator: one only; typing it early cuts the text to the decimals.
    if (key == kDecimalSeparator) {
        const qsizetype separator = text().indexOf(kDecimalSeparator);
        // With a separator already there the key only moves the caret past it, so "12,50" keeps a
        // single comma.
        if (separator >= 0 && !allSelected()) {
            setCursorPosition(int(separator) + 1);
            return;
        }
        const int pos = caret();
        // With 2 decimals and the caret at 1 in "12345", the text is cut to "123" and the comma
        // then makes "1,23". The caret must be put back because setText moves it to the end.
        if (!allSelected() && text().size() - pos > FDecimals) {
            setText(text().left(pos + FDecimals));
            setCursorPosition(pos);
        }
    }

    // Decimal limit: with the decimals full a digit typed inside them pushes
    // the last one out; at the end only backspace is taken. Backspace and the
    // clipboard keys never push a decimal out.
    const QString t = text();
    const qsizetype separator = t.indexOf(kDecimalSeparator);
    if (separator >= 0 && caret() > separator && !hasSelectedText()
        && t.size() - separator - 1 >= FDecimals) {
        if (caret() < t.size()) {
            if (!editKey) {
                // In "12,34" with the caret right after the comma, typing 9 first cuts the text to
                // "12,3" and then gives "12,93".
                const int pos = caret();
                setText(t.left(t.size() - 1));
                setCursorPosition(pos);
            }
        } else if (k != kBackspace) {
            return refuse();
        }
    }

    // The base class would insert the event's own character, so a point turned into the decimal
    // separator has to be inserted by hand.
    if (key == typed)
        QLineEdit::keyPressEvent(event);
    else
        insert(QString(key));
}
