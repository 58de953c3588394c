#include "platform/core/TaxId.h"

#include <QVarLengthArray>

namespace kavra::taxid {
namespace {

// The digits of S when every other character is one of Separadores.
bool digitos(QStringView S, QStringView Separadores, QVarLengthArray<int, 16> &Saida) {
    // Every item of a payment batch checks a tax id: a plain loop over the
    // few separators, not a substring search per character.
    const auto separador = [Separadores](char16_t c) {
        for (const QChar s : Separadores)
            if (s.unicode() == c) return true;
        return false;
    };
    for (const QChar c : S) {
        if (c >= u'0' && c <= u'9') Saida.append(c.unicode() - u'0');
        else if (!separador(c.unicode())) return false;
    }
    return true;
}

bool repetido(const QVarLengthArray<int, 16> &d) {
    for (int x : d)
        if (x != d[0]) return false;
    return true;
}

} // namespace

bool cpfEmBranco(QStringView S) {
    QVarLengthArray<int, 16> d;
    return digitos(S, u" -.", d) && d.isEmpty();
}

bool cnpjEmBranco(QStringView S) {
    QVarLengthArray<int, 16> d;
    return digitos(S, u" -./", d) && d.isEmpty();
}

bool cpfValido(QStringView S) {
    QVarLengthArray<int, 16> d;
    if (!digitos(S, u" -.", d) || d.size() != 11 || repetido(d)) return false;
    int soma1 = 0, soma2 = 0;
    for (int i = 0; i < 9; ++i) soma1 += d[i] * (i + 1);
    const int k1 = soma1 % 11 % 10;
    for (int i = 1; i < 9; ++i) soma2 += d[i] * i;
    const int k2 = (soma2 + k1 * 9) % 11 % 10;
    return d[9] == k1 && d[10] == k2;
}

bool cnpjValido(QStringView S) {
    QVarLengthArray<int, 16> d;
    if (!digitos(S, u" -./", d) || d.size() != 14 || repetido(d)) return false;
    static const int w1[12] = {6, 7, 8, 9, 2, 3, 4, 5, 6, 7, 8, 9};
    static const int w2[13] = {5, 6, 7, 8, 9, 2, 3, 4, 5, 6, 7, 8, 9};
    int soma1 = 0, soma2 = 0;
    for (int i = 0; i < 12; ++i) soma1 += d[i] * w1[i];
    for (int i = 0; i < 13; ++i) soma2 += d[i] * w2[i];
    return d[12] == soma1 % 11 % 10 && d[13] == soma2 % 11 % 10;
}

} // namespace kavra::taxid
