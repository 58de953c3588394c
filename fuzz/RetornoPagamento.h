#pragma once
// A payment return file as the bank sent it, read by one bank's job into the
// return screen; each bank's program (made by CMake) calls this with its job.
#include <cstddef>
#include <cstdint>

class TF_Processar_Retorno;

int FuzzRetornoPagamento(void (*Job)(TF_Processar_Retorno **), const uint8_t *data, size_t size);
