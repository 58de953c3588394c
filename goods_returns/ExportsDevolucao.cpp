// The goods-return exports of libkavrafin.so.
#include "goods_returns/ExDevolucao.h"
#include "host_api/DevolucaoExports.h"

#include <type_traits>

#define KAVRA_GOODS_RETURNS_EXPORT extern "C" __attribute__((visibility("default")))

KAVRA_GOODS_RETURNS_EXPORT void ex_motivo_devolucao(void *, bool Modal) { ExMotivoDevolucao(Modal); }

static_assert(std::is_same_v<decltype(&ex_motivo_devolucao), kavra::host_api::MotivoDevolucaoProc>);
