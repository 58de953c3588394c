#pragma once
#include "platform/core/DateTime.h"

#include <QList>
#include <QString>

#include <optional>

// Further instalments of a receivable title: copies of the title under new
// keys, numbered after its instalment and due one after the other.
namespace ParcelasTitulo {

// A title number split at the company's instalment separator ("/" and "-"
// both count): the prefix before the first separator and the instalment
// text up to the next one. Without a separator the prefix is empty and the
// whole number is the instalment.
struct Numero {
    QString prefixo;
    QString parcela;
};
Numero DivideNumero(const QString &NumeroTitulo, const QString &Separador);
// The instalment after the title's; 1 when its instalment is not a whole number.
int ProximaParcela(const QString &Parcela);

// Due dates of n instalments: the base date for every one, or each Dias days
// after the previous one (the first Dias after the base).
QList<kavra::DateTime> Vencimentos(const kavra::DateTime &Base, int N, std::optional<int> Dias);

struct Resultado {
    int criadas = 0;
    double ultimaChave = 0;   // 0 when the last attempt created nothing
    QString ultimoNumero;
};

extern const QString MsgDuplicado;

// Creates the instalments of the title Chave with these due dates, each
// committed by itself. A number already used for the same client, issue
// date, species and company stops with its warning, keeping those created
// before; a database error propagates likewise.
Resultado GeraParcelas(double Chave, const QList<kavra::DateTime> &Datas);

} // namespace ParcelasTitulo
