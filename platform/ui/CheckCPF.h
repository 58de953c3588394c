#pragma once
#include "platform/ui/TaxIdCheck.h"

// Validator of a person's CPF (11 digits). An empty number is valid: callers
// check emptiness themselves.
class TCheckCPF : public TaxIdCheck {
    Q_OBJECT
    Q_PROPERTY(QString CPF READ CPF WRITE setCPF)
    Q_PROPERTY(bool Valid READ Valid WRITE setValid)
public:
    explicit TCheckCPF(QObject *parent = nullptr);

    QString CPF() const { return FNumber; }
    void setCPF(const QString &value) { setNumber(value); }

    bool IsValid(const QString &S) const override;
};
