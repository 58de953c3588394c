#pragma once
#include <functional>

// Whether the receivable title being created serves a goods return. The
// goods-return wizard registers a reader of its own flag while it exists;
// with none registered no return is running and the answer is false.
// Receivables never depend on the goods-return area: the reader is all they see.
namespace TituloDevolucao {

using Leitor = std::function<bool()>;

// Installs the running wizard's reader (an empty one clears it).
void Registra(Leitor leitor);
bool Ativo();

} // namespace TituloDevolucao
