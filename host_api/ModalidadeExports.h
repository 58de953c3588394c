#pragma once
// The payment modality editor as the host opens it for one payable.

namespace kavra::host_api {

// ex_modalidade_titulo_pagar(not used, payable key): the payable's first
// modality for change, or a new one when it has none; modal.
using ModalidadeTituloPagarProc = void (*)(void *, double SequencialTitulo);
inline constexpr const char *kModalidadeTituloPagar = "ex_modalidade_titulo_pagar";

} // namespace kavra::host_api
