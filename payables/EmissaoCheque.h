#pragma once
// A print run of cheques over the database: the bank's layout, the next
// free number of an account, and the fronts printed with their bank
// movements numbered in one transaction that commits only once the printer
// has taken the job.
#include "payables/ImpressaoCheque.h"

#include <set>

namespace kavra::db {
class Query;
}

namespace EmissaoCheque {

// One cheque line of the print list.
struct LinhaCheque {
    double SequencialMovimento = 0;
    QString Nominal;
    double Valor = 0;
    kavra::DateTime Data;
};

// The bank's cheque layout; raises "Banco Inexistente !" for an unknown code.
ImpressaoCheque::LeiauteCheque LeiauteDoBanco(int CodigoBanco);
// The numbers already on the account's cheques, compared as numbers.
std::set<qlonglong> NumerosEmitidos(double SequencialContaCorrente);
// The first number after the account's highest cheque; 1 when it has none.
qlonglong ProximoNumeroCheque(double SequencialContaCorrente);

// Prints the lines as cheques Inicial, Inicial + 1, ... on the bank's layout
// and gives each bank movement its number and payee. Refuses a range that
// reuses a number of the account. Returns the cheques printed: 0 when the
// printer set-up was cancelled (nothing written). A failed print or write
// leaves every movement unnumbered.
int ImprimeCheques(kavra::host_api::TRDprint &Impressora, int CodigoBanco, double SequencialContaCorrente,
                   const std::vector<LinhaCheque> &Linhas, qlonglong Inicial);

// Refuses a zero number or a range whose start is above its end with the
// screen's messages.
void ConfereFaixa(qlonglong Inicial, qlonglong Final);
// The line of the query's current row (SEQUENCIAL_MOVIMENTO_BANCARIO,
// NOMINAL, VALOR, DATA).
LinhaCheque LinhaDaConsulta(kavra::db::Query &Consulta);

// The account's unprinted cheques in print order (number, payee, key), the
// first Final - Inicial + 1 of them. Refuses a zero number or a range whose
// start is above its end with the screen's messages.
std::vector<LinhaCheque> LinhasDaFaixa(double SequencialContaCorrente, qlonglong Inicial, qlonglong Final);

} // namespace EmissaoCheque
