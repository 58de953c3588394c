// The goods-return exports of libkavrafin.so.
#include "goods_returns/ExDevolucao.h"
#include "host_api/DevolucaoExports.h"
#include "goods_returns/U_DevolucaoMercadoriaAssistente.h"
#include "host_api/TF_DevolucaoMercadoria.h"

#include <type_traits>

// C linkage keeps each name unmangled, so it can be looked up as written; default visibility
// exports it even when the library is built with hidden symbols.
#define KAVRA_GOODS_RETURNS_EXPORT extern "C" __attribute__((visibility("default")))

// The first parameter is ignored and is there only to match the procedure type.
KAVRA_GOODS_RETURNS_EXPORT void ex_motivo_devolucao(void *, bool Modal) { ExMotivoDevolucao(Modal); }

// A lookup by name checks no signature, so a mismatch has to fail the build here.
static_assert(std::is_same_v<decltype(&ex_motivo_devolucao), kavra::host_api::MotivoDevolucaoProc>);
KAVRA_GOODS_RETURNS_EXPORT void ex_devolucao_digitacao_pedido(double SequencialPedido) {
    ExDevolucaoDigitacaoPedido(SequencialPedido);
}
KAVRA_GOODS_RETURNS_EXPORT void ex_detalhes_devolucao(double SequencialTituloReceber) {
    ExDetalhesDevolucao(SequencialTituloReceber);
}

static_assert(std::is_same_v<decltype(&ex_devolucao_digitacao_pedido), kavra::host_api::DevolucaoDigitacaoPedidoProc>);
static_assert(std::is_same_v<decltype(&ex_detalhes_devolucao), kavra::host_api::DetalhesDevolucaoProc>);

// The goods-return wizard over the host's return screen.
KAVRA_GOODS_RETURNS_EXPORT void ex_assistente_devolucao(TF_DevolucaoMercadoria **Host) {
    // A null Host and a Host pointing to null both arrive as nullptr.
    ExAssistenteDevolucao(Host ? *Host : nullptr);
}
static_assert(std::is_same_v<decltype(&ex_assistente_devolucao), AssistenteDevolucaoProc>);
