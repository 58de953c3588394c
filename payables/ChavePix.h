#pragma once
#include <QChar>
#include <QString>

// The PIX key of a modality row: what its type lets the user type, and the
// check when the key is left. A refusal shows its message and ends with
// kavra::Abort; nothing is written then.
namespace ChavePix {

// Key types in the order of the choice (index 0 to 4); TIPO_CHAVE is the value.
enum Tipo { Telefone = 0, Email = 1, CpfCnpj = 2, Aleatoria = 3, DadosBancarios = 4 };
QString ValorTipo(int Indice);    // "01" ... "05", empty for no type
int IndiceTipo(const QString &Valor);   // -1 for no type

// The longest key of the type (40 without a type).
int TamanhoMaximo(int Indice);

// Whether a typed character is taken: digits (and backspace) only for
// telephone and CPF/CNPJ keys.
bool AceitaTecla(int Indice, QChar Tecla);

// A telephone key takes the country code when its first digit is typed.
QString FormataTelefone(int Indice, const QString &Texto);

// The key as stored after it is left: refused when an e-mail has no "@" or a
// CPF/CNPJ is not 11 or 14 digits with their check digits; otherwise the text
// trimmed, an e-mail in lower case, a random key as typed, any other in upper
// case as the other codes.
QString VerificaChave(int Indice, const QString &Texto);

} // namespace ChavePix
