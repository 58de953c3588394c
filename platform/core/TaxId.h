#pragma once
#include <QStringView>

// Brazilian taxpayer numbers: a person's CPF (11 digits) and a company's CNPJ
// (14 digits), with their usual separators. A number is valid only when it is
// there: no digit, the wrong count, a digit repeated throughout (they pass the
// check digits but name nobody) or a wrong check digit are all invalid.
namespace kavra::taxid {

bool cpfValido(QStringView S);
bool cnpjValido(QStringView S);
// Whether S holds separators only (an edit left empty).
bool cpfEmBranco(QStringView S);
bool cnpjEmBranco(QStringView S);

} // namespace kavra::taxid
