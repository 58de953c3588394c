#pragma once
// The text copy of printed cheques ("Cheque.txt"): per cheque one page of 34
// lines with the bank, the number, the amount in figures and words, the
// payee and the titles it pays, 14 titles to a page.
#include "platform/core/DateTime.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace CopiaCheque {

struct TituloCopia {
    QString Especie;
    QString NumeroTitulo;
    QString RazaoSocial;
    double ValorLiquido = 0;
};

struct Copia {
    QString NomeBanco;
    QString Agencia; // as typed on the screen
    kavra::DateTime Data;
    QString Documento;
    double Valor = 0;
    QString Nominal;
    std::vector<TituloCopia> Titulos;
};

inline constexpr int kLinhasPagina = 34;
inline constexpr int kTitulosPagina = 14;

// The lines of one cheque's copy, every page kLinhasPagina long.
QStringList LinhasCopia(const Copia &Cheque, int NumeroCopia);
// The file's bytes: the copies numbered from PrimeiroNumero, in the
// workstation's Windows code page, each line ended by CR LF.
QByteArray ArquivoCopias(const std::vector<Copia> &Cheques, int PrimeiroNumero);

} // namespace CopiaCheque
