#include "platform/ui/CheckCGC.h"

#include "platform/core/TaxId.h"

TCheckCGC::TCheckCGC(QObject *parent) : TaxIdCheck(parent) {}

// An edit left empty may be left; anything typed must be a real CNPJ.
bool TCheckCGC::IsValid(const QString &S) const { return kavra::taxid::cnpjEmBranco(S) || kavra::taxid::cnpjValido(S); }
