#pragma once
// The boleto export as the host calls it.
#include <QString>

namespace kavra::host_api {

// ex_gera_pdf_boletos_demonstracao(bank code or "TODOS", titles per bank, PDF
// path): prints demonstration titles of that bank (of every bank) into one
// PDF; returns the pages written. Failures cross as exceptions.
using GeraPdfBoletosDemonstracaoProc = int (*)(const QString &Banco, int Quantidade, const QString &Arquivo);
inline constexpr const char *kGeraPdfBoletosDemonstracao = "ex_gera_pdf_boletos_demonstracao";

} // namespace kavra::host_api
