#pragma once
// The goods-return screens the host opens by themselves.

namespace kavra::host_api {

// ex_motivo_devolucao(not used, modal flag): the return reasons register.
using MotivoDevolucaoProc = void (*)(void *, bool Modal);
inline constexpr const char *kMotivoDevolucao = "ex_motivo_devolucao";

// ex_devolucao_digitacao_pedido(order key): the return order entry; 0 types
// a new re-invoiced order for the session company's latest return, a key
// opens that order read-only (with its return details).
using DevolucaoDigitacaoPedidoProc = void (*)(double SequencialPedido);
inline constexpr const char *kDevolucaoDigitacaoPedido = "ex_devolucao_digitacao_pedido";

// ex_detalhes_devolucao(title key): the return details of a receivable title.
using DetalhesDevolucaoProc = void (*)(double SequencialTituloReceber);
inline constexpr const char *kDetalhesDevolucao = "ex_detalhes_devolucao";

} // namespace kavra::host_api
