#include "platform/ui/CheckCPF.h"

#include "platform/core/TaxId.h"

TCheckCPF::TCheckCPF(QObject *parent) : TaxIdCheck(parent) {}

// An edit left empty may be left; anything typed must be a real CPF.
bool TCheckCPF::IsValid(const QString &S) const { return kavra::taxid::cpfEmBranco(S) || kavra::taxid::cpfValido(S); }
