#pragma once
#include "platform/ui/TaxIdCheck.h"

// Validator of a company's CNPJ (14 digits). An empty number is valid: callers
// check emptiness themselves.
class TCheckCGC : public TaxIdCheck {
    Q_OBJECT
    Q_PROPERTY(QString CGC READ CGC WRITE setCGC)
    Q_PROPERTY(bool Valid READ Valid WRITE setValid)
public:
    explicit TCheckCGC(QObject *parent = nullptr);

    QString CGC() const { return FNumber; }
    void setCGC(const QString &value) { setNumber(value); }

    bool IsValid(const QString &S) const override;
};
