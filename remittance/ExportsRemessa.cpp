// The remittance exports of libkavrafin.so (ordinals kept with the others):
// each only calls its job; Abort and every other failure go on to the host.
#include "host_api/TF_Enviar_Pagamento_Banco.h"
#include "remittance/U_GeraPagamentoEletronicoBradesco.h"
#include "remittance/U_GeraPagamentoEletronicoBradescoCNAB240.h"
#include "remittance/U_GeraPagamentoEletronicoBrasil.h"
#include "remittance/U_GeraPagamentoEletronicoCNAB240.h"
#include "remittance/U_GeraPagamentoEletronicoCitiBank.h"
#include "remittance/U_GeraPagamentoEletronicoHSBC.h"
#include "remittance/U_GeraPagamentoEletronicoItau.h"
#include "remittance/U_GeraPagamentoEletronicoReal.h"
#include "remittance/U_GeraPagamentoEletronicoSafra.h"
#include "remittance/U_GeraPagamentoEletronicoSantander.h"
#include "remittance/U_GeraPagamentoEletronicoUnibanco.h"

#include <type_traits>

// Publishes the payment generators under plain C names, one wrapper for each bank or layout, so
// that a host can find them without C++ name mangling. A call passes the host's two form pointers
// straight to the matching job, and nothing is kept between calls. Each wrapper is paired with a
// static_assert that holds its type to GeraPagamentoEletronicoProc, the pointer type shared by all
// of them. The visibility attribute keeps a symbol exported even when the library is built with
// hidden visibility by default.
#define KAVRA_REMESSA_EXPORT extern "C" __attribute__((visibility("default")))

// Ordinal 30.
KAVRA_REMESSA_EXPORT void ex_gera_pagamento_eletronico_brasil(TF_Enviar_Pagamento_Banco **Envio,
                                                              TF_Enviar_Pagamento_Banco_Senha *Senha) {
    // Envio goes on as the pointer to the host's own form variable, so the job can read or replace
    // the form pointer held there; Senha is passed by value. Neither is tested for null here.
    GeraPagamentoEletronicoBrasil(Envio, Senha);
}

// Ordinal 31.
KAVRA_REMESSA_EXPORT void ex_gera_pagamento_eletronico_cnab240(TF_Enviar_Pagamento_Banco **Envio,
                                                               TF_Enviar_Pagamento_Banco_Senha *Senha) {
    // No try block and no noexcept: a noexcept wrapper would end the process with std::terminate
    // instead of letting the job's exception through.
    GeraPagamentoEletronicoCNAB240(Envio, Senha);
}

// Ordinal 32.
KAVRA_REMESSA_EXPORT void ex_gera_pagamento_eletronico_bradescocnab240(TF_Enviar_Pagamento_Banco **Envio,
                                                                       TF_Enviar_Pagamento_Banco_Senha *Senha) {
    // A separate job from the Bradesco one under ordinal 33, so a change to one export does not
    // reach the other.
    GeraPagamentoEletronicoBradescoCNAB240(Envio, Senha);
}

// An extern "C" symbol carries no parameter types, so the linker cannot notice a changed
// signature. The exact comparison stops the build instead if the return type or a parameter
// differs, even by a const.
static_assert(std::is_same_v<decltype(&ex_gera_pagamento_eletronico_brasil), GeraPagamentoEletronicoProc>);
static_assert(std::is_same_v<decltype(&ex_gera_pagamento_eletronico_cnab240), GeraPagamentoEletronicoProc>);
static_assert(std::is_same_v<decltype(&ex_gera_pagamento_eletronico_bradescocnab240), GeraPagamentoEletronicoProc>);

// Ordinal 33.
KAVRA_REMESSA_EXPORT void ex_gera_pagamento_eletronico_bradesco(TF_Enviar_Pagamento_Banco **Envio,
                                                                TF_Enviar_Pagamento_Banco_Senha *Senha) {
    GeraPagamentoEletronicoBradesco(Envio, Senha);
}

// A new export needs its own assert, since each one checks only the function it names.
static_assert(std::is_same_v<decltype(&ex_gera_pagamento_eletronico_bradesco), GeraPagamentoEletronicoProc>);

// Ordinal 23.
KAVRA_REMESSA_EXPORT void ex_gera_pagamento_eletronico_safra(TF_Enviar_Pagamento_Banco **Envio,
                                                             TF_Enviar_Pagamento_Banco_Senha *Senha) {
    GeraPagamentoEletronicoSafra(Envio, Senha);
}

static_assert(std::is_same_v<decltype(&ex_gera_pagamento_eletronico_safra), GeraPagamentoEletronicoProc>);

// Ordinal 25.
KAVRA_REMESSA_EXPORT void ex_gera_pagamento_eletronico_unibanco(TF_Enviar_Pagamento_Banco **Envio,
                                                                TF_Enviar_Pagamento_Banco_Senha *Senha) {
    GeraPagamentoEletronicoUnibanco(Envio, Senha);
}

static_assert(std::is_same_v<decltype(&ex_gera_pagamento_eletronico_unibanco), GeraPagamentoEletronicoProc>);

// Ordinal 29.
KAVRA_REMESSA_EXPORT void ex_gera_pagamento_eletronico_citibank(TF_Enviar_Pagamento_Banco **Envio,
                                                                TF_Enviar_Pagamento_Banco_Senha *Senha) {
    GeraPagamentoEletronicoCitiBank(Envio, Senha);
}

static_assert(std::is_same_v<decltype(&ex_gera_pagamento_eletronico_citibank), GeraPagamentoEletronicoProc>);

// Ordinal 27.
KAVRA_REMESSA_EXPORT void ex_gera_pagamento_eletronico_itau(TF_Enviar_Pagamento_Banco **Envio,
                                                            TF_Enviar_Pagamento_Banco_Senha *Senha) {
    // The asserts compare types, not targets: a wrapper that called another bank's job with these
    // same arguments would still compile, so the export name and the job must be matched by hand.
    GeraPagamentoEletronicoItau(Envio, Senha);
}

// Ordinal 24.
KAVRA_REMESSA_EXPORT void ex_gera_pagamento_eletronico_santander(TF_Enviar_Pagamento_Banco **Envio,
                                                                 TF_Enviar_Pagamento_Banco_Senha *Senha) {
    GeraPagamentoEletronicoSantander(Envio, Senha);
}

// Ordinal 28.
KAVRA_REMESSA_EXPORT void ex_gera_pagamento_eletronico_hsbc(TF_Enviar_Pagamento_Banco **Envio,
                                                            TF_Enviar_Pagamento_Banco_Senha *Senha) {
    GeraPagamentoEletronicoHSBC(Envio, Senha);
}

// Ordinal 26.
KAVRA_REMESSA_EXPORT void ex_gera_pagamento_eletronico_real(TF_Enviar_Pagamento_Banco **Envio,
                                                            TF_Enviar_Pagamento_Banco_Senha *Senha) {
    GeraPagamentoEletronicoReal(Envio, Senha);
}

// The checks for the last four exports stand together here, after all four are declared, because
// decltype needs the function's declaration first.
static_assert(std::is_same_v<decltype(&ex_gera_pagamento_eletronico_itau), GeraPagamentoEletronicoProc>);
static_assert(std::is_same_v<decltype(&ex_gera_pagamento_eletronico_santander), GeraPagamentoEletronicoProc>);
static_assert(std::is_same_v<decltype(&ex_gera_pagamento_eletronico_hsbc), GeraPagamentoEletronicoProc>);
static_assert(std::is_same_v<decltype(&ex_gera_pagamento_eletronico_real), GeraPagamentoEletronicoProc>);
