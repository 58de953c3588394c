#pragma once
#include "frame/U_Relatorio_Default.h"
#include "platform/db/Query.h"

// "Relação Cheques Emitidos": the payments of a set of cheque movements,
// grouped by the payee's code with its sum, and the movements that paid no
// payable as one line each; the grand sum at the end.
class TF_Rel_Cheque_Emitido : public TF_Relatorio_Default {
public:
    // Chaves: movement keys joined with ","; NomeBanco as the screen shows it.
    TF_Rel_Cheque_Emitido(const QString &Chaves, const QString &NomeBanco);

    kavra::db::Query Q_Cheque{QStringLiteral("Data_Base")};
};

// The movement keys of a "1,2,3" list, as numbers written back: nothing but
// digits and commas reaches a statement.
QString ListaChaves(const QString &Chaves);
