// The cheque run of libkavrafin.so for the host's console.
#include "host_api/ChequeExports.h"
#include "host_api/TRDprint.h"
#include "payables/EmissaoCheque.h"

#include <type_traits>

#define KAVRA_PAYABLES_EXPORT extern "C" __attribute__((visibility("default")))

KAVRA_PAYABLES_EXPORT int ex_imprime_cheques_conta(int Banco, double Conta, qlonglong Inicial, qlonglong Final,
                                                   const QString &Arquivo) {
    kavra::host_api::TRDprint impressora;
    impressora.Destino = kavra::textprint::Destino::paraArquivo(Arquivo);
    return EmissaoCheque::ImprimeCheques(impressora, Banco, Conta, EmissaoCheque::LinhasDaFaixa(Conta, Inicial, Final),
                                         Inicial);
}

static_assert(std::is_same_v<decltype(&ex_imprime_cheques_conta), kavra::host_api::ImprimeChequesContaProc>);
