#pragma once
// The goods-return screens the host opens by themselves.

namespace kavra::host_api {

// ex_motivo_devolucao(not used, modal flag): the return reasons register.
using MotivoDevolucaoProc = void (*)(void *, bool Modal);
inline constexpr const char *kMotivoDevolucao = "ex_motivo_devolucao";

} // namespace kavra::host_api
