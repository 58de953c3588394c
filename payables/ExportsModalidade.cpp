// The payment modality editor's export of libkavrafin.so.
#include "host_api/ModalidadeExports.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include <type_traits>

// C linkage keeps the symbol name unmangled; the unnamed first argument is ignored.
extern "C" __attribute__((visibility("default"))) void ex_modalidade_titulo_pagar(void *, double SequencialTitulo) {
    ExModalidadeTitulo(SequencialTitulo);
}

// Fails the build if the signature drifts from the host's type.
static_assert(std::is_same_v<decltype(&ex_modalidade_titulo_pagar), kavra::host_api::ModalidadeTituloPagarProc>);
