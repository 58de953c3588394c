/*
 * Remembers whether the last number given is valid and, separately, watches one edit: when the
 * focus leaves it, its text goes to the derived class's IsValid and a refusal brings the focus
 * back.
 */
#include "platform/ui/TaxIdCheck.h"

#include <QApplication>
#include <QFocusEvent>

TaxIdCheck::TaxIdCheck(QObject *parent) : QObject(parent) {}

void TaxIdCheck::setValid(bool) { FValid = IsValid(FNumber); }

void TaxIdCheck::setNumber(const QString &value) {
    if (FNumber == value)
        return;
    FNumber = value;
    FValid = IsValid(FNumber);
}

void TaxIdCheck::setFocusControl(QLineEdit *edit) {
    // The QPointer is null once the old edit was destroyed, so only a living one is unhooked;
    // passing null just ends the watch.
    if (FFocusControl)
        FFocusControl->removeEventFilter(this);
    FFocusControl = edit;
    if (edit)
        edit->installEventFilter(this);
}

bool TaxIdCheck::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::FocusOut)
        return QObject::eventFilter(watched, event);
    // An edit being destroyed loses the focus too, and is no edit any more.
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit || edit != FFocusControl)
        return QObject::eventFilter(watched, event);
    // Switching windows is not leaving the edit.
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return false;
    if (IsValid(edit->text()))
        return false;
    if (OnError)
        OnError(edit);
    else
        QApplication::beep();
    // The handler has returned by now; selecting the text lets the next typing replace it.
    edit->selectAll();
    edit->setFocus(Qt::OtherFocusReason);
    return true;
}
