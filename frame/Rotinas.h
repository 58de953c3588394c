#pragma once
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"

#include <QString>
#include <array>

// Small text routines and the check digits of Brazilian bank documents. Widths
// and positions count characters.

namespace kavra {

// General check digit of a boleto barcode from its 44 digits (position 5 unread).
int barcodeGeneralDigit(const std::array<int, 44> &digits);

} // namespace kavra

QString SomenteNumeros(const QString &S);
// SomenteNumeros(A) == SomenteNumeros(B), with no text made.
bool MesmosNumeros(QStringView A, QStringView B);
// SomenteNumeros(S).toLongLong() > 0 (digits that read as a positive number
// within 64 bits), with no text made.
bool NumeroPositivo(QStringView S);
QString TrimDireita(const QString &S);
QString TrimEsquerda(const QString &S);
QString TrimEspacos(const QString &S);
QString ReplicaCaractere(QChar Ch, int N);
QString ReplicaTexto(const QString &S, int N);
QString Espacos(int N);
// S without outer blanks, right-aligned in Width with blanks; a longer text
// comes back trimmed and whole.
QString AlinhaDireitaEspacos(const QString &S, int Width);
// The same, filled with "0".
QString ZerosEsquerda(const QString &S, int Width);
QString NomeMes(int Month);
// Year, month, day, hour, minute, second, millisecond.
std::array<quint16, 7> DecodificaDataHora(kavra::DateTime Value);
QString RemoveAcentos(const QString &S);
// The same on a text in place.
void RemoveAcentosEm(QChar *Begin, QChar *End);
// A number's digits from its first significant one: the leading zeros and
// anything not a digit before it skipped (what Numero15 and Numero8 write).
QStringView AlgarismosSignificativos(QStringView Numero);
QString Numero15(const QString &S);
QString Numero8(const QString &S);
QString TrocaCaractere(const QString &S, QChar Old, QChar New);
QString ApagaTrecho(const QString &S, int Index, int Count);

// Check digit of the digits of S (other characters skipped) by modulus 10 or 11.
int DigitoModulo(const QString &S, int Modulus);
// Modulus-11 check digit of a seven-digit number (weights 2, 7, 6, 5, 4, 3, 2):
// "0" for a remainder of 0, "P" for 1.
QString DigitoModulo11Sete(const QString &S);
// Whether position 5 of a 44-digit boleto barcode is its general check digit.
bool ValidaCodigoBarras(const QString &Barcode);
bool ValidaLinhaDigitavel(const QString &Line);

// Bills and taxes paid by barcode: 44 digits, the first "8", the third
// naming the modulus of every check digit (6 or 7: 10, otherwise 11), the
// fourth the general check digit; the typed line is the barcode in four
// blocks of 11 digits, each followed by its own check digit.
enum class FalhaArrecadacao { Nenhuma, NaoNumerico, Tamanho, NaoArrecadacao, DigitoBloco, DigitoGeral };
struct ConferenciaArrecadacao {
    FalhaArrecadacao falha = FalhaArrecadacao::Nenhuma;
    int bloco = 0;        // the typed line's block (1-4) whose digit fails
    QString codigoBarras; // the 44 digits (from the line, its blocks' digits dropped)
};
ConferenciaArrecadacao ConfereCodigoArrecadacao(const QString &Codigo);
ConferenciaArrecadacao ConfereLinhaArrecadacao(const QString &Linha);
