#pragma once
#include "platform/core/DateTime.h"

#include <QString>
#include <QVarLengthArray>

#include <functional>
#include <initializer_list>

// One fixed-length record built field by field, left to right. N fills with
// "0" on the left, A with blanks on the right; neither cuts, so a source that
// the layout does not cut first makes the record longer (the file check tells).
// A control character of a source (NUL, TAB, CR, LF, ...) becomes a blank:
// it would break the line or the bank's parser, and keeping its place keeps
// every later field where the layout puts it.
class Registro {
public:
    Registro();
    Registro &N(QStringView S, int Width);
    Registro &N(qint64 Value, int Width);   // its digits, as QString::number writes them
    // The first Width digits of S, its other characters skipped, as N.
    Registro &Digitos(QStringView S, int Width);
    Registro &A(QStringView S, int Width);
    Registro &B(int Width);               // blanks
    Registro &L(QStringView Literal);     // as it stands
    Registro &Zeros(int Width);
    // Value times 100 through a mask of Width zeros (nearest whole cent).
    Registro &Centavos(double Value, int Width);
    Registro &Data(kavra::DateTime Value);   // "DDMMYYYY"
    const QString &texto() const;
    int tamanho() const { return int(m_posicoes.size()); }

private:
    void acrescenta(QStringView S);
    void preenche(qsizetype Quantos, char16_t Com);
    // Room for Quantos more positions, returned to be written.
    char16_t *cresce(qsizetype Quantos);
    // Built in place (most records fit without a heap block) and copied
    // once into the text when it is asked for.
    QVarLengthArray<char16_t, 256> m_posicoes;
    mutable QString m_text;
};

// Filled to Width; neither ever shortens a longer text.
QString CompletaZerosEsquerda(const QString &S, int Width);
QString CompletaEspacosDireita(const QString &S, int Width);

// One field of a record layout as the bank's table gives it: where it starts
// (1-based), its width, how it is filled (N: "0" on the left; A: blanks on
// the right; L: a block already built to its width, written as it stands)
// and what it holds (no source: an empty text, so blanks or zeros).
struct Campo {
    using Fonte = std::function<QString()>;
    int posicao;
    int tamanho;
    char tipo;
    Fonte fonte;
};
inline Campo::Fonte Fixo(QString Texto) {
    return [Texto = std::move(Texto)] { return Texto; };
}
// The record of a table of fields, left to right. A table whose fields do
// not follow one another is a fault of the layout and throws logic_error; a
// source longer than its field still makes the record longer, as with
// Registro.
QString MontaRegistro(std::initializer_list<Campo> Campos);

// Value times 100 written with a mask of Width zeros, half away from zero; a
// negative value keeps its sign in front.
QString MascaraCentavos(double Value, int Width);
// The Width-zero mask of a whole number already scaled.
QString MascaraZeros(qint64 Value, int Width);

// Text helpers of the layouts.
QString Primeiros(const QString &S, int N);                 // the first N characters
QString Caractere(const QString &S, int K);                 // the K-th (1-based), '' past the end
QString SomenteAlfanumericos(const QString &S);             // "0"-"9", "A"-"Z", "a"-"z"
// Whether a code is one of the list's.
bool UmDe(const QString &Codigo, std::initializer_list<const char16_t *> Lista);
// A title number without its first "-" and then its first "/".
QString SemTracoEBarra(const QString &S);

// Windows-style stored directories read as local paths: backslashes become
// the local separator, and the directory always ends with one.
QString DiretorioLocal(const QString &Stored);
