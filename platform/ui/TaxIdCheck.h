#pragma once
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

// What TCheckCPF and TCheckCGC share: the last number and its validity, and the
// watch on an edit that keeps the focus there while its text is not a valid
// number. The watch is an event filter: install it after the screen's own exit
// handling (filters installed later run first), so a refused exit reaches
// neither that handling nor the edit's own focus-out.
class TaxIdCheck : public QObject {
    Q_OBJECT
public:
    explicit TaxIdCheck(QObject *parent = nullptr);

    virtual bool IsValid(const QString &S) const = 0;

    bool Valid() const { return FValid; }
    // Recomputes from the stored number; the value given is ignored.
    void setValid(bool);

    QLineEdit *FocusControl() const { return FFocusControl; }
    void setFocusControl(QLineEdit *edit);

    // Called with the watched edit as sender when it is left holding an invalid
    // number; without a handler the workstation beeps.
    std::function<void(QObject *sender)> OnError;

protected:
    // Stores a different number and checks it; the same number changes nothing.
    void setNumber(const QString &value);
    bool eventFilter(QObject *watched, QEvent *event) override;

    QString FNumber;

private:
    QPointer<QLineEdit> FFocusControl;
    bool FValid = true;
};
