/*
 * Keeps one reader for the whole program; Ativo calls it afresh each time, or answers false
 * without one.
 */
#include "receivables/TituloDevolucao.h"

namespace TituloDevolucao {
namespace {
Leitor &leitorAtual() {
    static Leitor leitor;
    return leitor;
}
} // namespace

void Registra(Leitor leitor) { leitorAtual() = std::move(leitor); }

bool Ativo() {
    const Leitor &leitor = leitorAtual();
    return leitor && leitor();
}

} // namespace TituloDevolucao
