// The cheque exports of libkavrafin.so: the console run and the screen.
#include "host_api/ChequeExports.h"
#include "host_api/ModuleExports.h"
#include "host_api/TRDprint.h"
#include "payables/EmissaoCheque.h"
#include "payables/U_Impressao_Cheque_Brisoma.h"

#include <type_traits>

#define KAVRA_PAYABLES_EXPORT extern "C" __attribute__((visibility("default")))

KAVRA_PAYABLES_EXPORT int ex_imprime_cheques_conta(int Banco, double Conta, qlonglong Inicial, qlonglong Final,
                                                   const QString &Arquivo) {
    kavra::host_api::TRDprint impressora;
    impressora.Destino = kavra::textprint::Destino::paraArquivo(Arquivo);
    // No first number: the next free one of the account.
    if (Inicial <= 0) Inicial = EmissaoCheque::ProximoNumeroCheque(Conta);
    return EmissaoCheque::ImprimeCheques(impressora, Banco, Conta, EmissaoCheque::LinhasDaFaixa(Conta, Inicial, Final),
                                         Inicial);
}

static_assert(std::is_same_v<decltype(&ex_imprime_cheques_conta), kavra::host_api::ImprimeChequesContaProc>);

// Ordinal 20: (not used, modal flag).
KAVRA_PAYABLES_EXPORT void ex_impressao_cheque_brisoma(void *, bool Modal) { ExImpressaoChequeBrisoma(Modal); }

static_assert(std::is_same_v<decltype(&ex_impressao_cheque_brisoma), kavra::host_api::ImpressaoChequeProc>);
