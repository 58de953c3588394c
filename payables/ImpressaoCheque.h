#pragma once
// The fronts of supplier cheques on a character printer, at the positions of
// the bank's cheque layout: the figure, the amount in words over two lines,
// the payee, the place and date, and the year. Pure rules over the printer
// component, so a headless caller prints and checks them.
#include "platform/core/DateTime.h"

#include <QString>

#include <vector>

namespace kavra::host_api {
class TRDprint;
}

namespace ImpressaoCheque {

// Line and column of one field within a cheque, both from 1.
struct Posicao {
    int Linha = 0;
    int Coluna = 0;
};

// The cheque layout of a bank's register row.
struct LeiauteCheque {
    int QuantidadeLinhas = 0;  // lines of one page
    int Largura = 0;           // columns of one cheque
    int QuantidadeCheques = 1; // cheques side by side on one page
    bool Oitavos = false;      // 1/8 inch line spacing, else 1/6
    Posicao Valor, Extenso1, Extenso2, Nominal, Data, Ano;
};

// One cheque to print.
struct Cheque {
    double Valor = 0;
    QString Nominal;
    kavra::DateTime Data;
    bool RepeteValorNoExtenso = false; // the company's "figure at the head of the words"
};

struct Extenso {
    QString Linha1;
    QString Linha2;
};

// "Janeiro" .. "Dezembro"; empty for any other number.
QString NomeMesPortugues(int Mes);
// The figure as printed: "###,###,##0.00" with the Brazilian separators.
QString FiguraCheque(double Valor);
// The amount in words, letters a to z raised to upper case (accented letters keep their case).
QString ExtensoMaiusculo(double Valor);
// The two lines of the amount in words E, with figure V repeated at the head
// of line 1 when asked. Raises kavra::Exception when E does not fit in the two
// lines, rather than printing a cheque whose words are cut short.
Extenso LinhasExtenso(const QString &E, const QString &V, bool RepeteValor);
// The payee followed by asterisks up to 55 characters.
QString NominalCheque(const QString &Nominal);
// The place and date: "CIDADE, dd    Mês".
QString LinhaData(const QString &Cidade, kavra::DateTime Data);

// Prints the fronts, QuantidadeCheques to a page, and hands the pages to the
// printer. Every cheque is laid out before anything is printed, so a refused
// cheque prints none. False when the user cancels the printer set-up (nothing
// printed); raises when the printer does not take the job.
bool ImprimeFrentes(kavra::host_api::TRDprint &Impressora, const LeiauteCheque &Leiaute, const QString &Cidade,
                    const std::vector<Cheque> &Cheques);

// A title paid by a cheque, as named on its back.
struct TituloVerso {
    QString Especie;
    QString NumeroTitulo;
    QString NumeroTituloBanco;
};

// "ESP-number, ESP-number": the bank's number of each title, or ours when the
// bank gave none (empty, "." or "-").
QString RelacaoTitulos(const std::vector<TituloVerso> &Titulos);

// Prints the backs, one per cheque that pays titles (a cheque without titles
// takes no place), QuantidadeCheques to a page, at the line of the words'
// first line; the list runs on for five more lines of 60 characters at most.
// The line spacing stays as last set. False when the set-up is cancelled.
bool ImprimeVersos(kavra::host_api::TRDprint &Impressora, const LeiauteCheque &Leiaute,
                   const std::vector<std::vector<TituloVerso>> &TitulosPorCheque);

} // namespace ImpressaoCheque
