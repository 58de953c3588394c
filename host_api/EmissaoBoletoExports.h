#pragma once
// Boleto issuing of one receivable title, as the host calls it.
#include <QString>

namespace kavra::host_api {

// ex_gera_boleto_titulo(title key, path out): issues the title's boleto
// through the module's issuing run (a new nosso número, the PDF stored with
// the title, its e-mail queued when the company sends them) and gives back
// the stored PDF written to the temporary folder. Failures cross as exceptions.
using GeraBoletoTituloProc = void (*)(double Chave, QString &Caminho);
inline constexpr const char *kGeraBoletoTitulo = "ex_gera_boleto_titulo";

} // namespace kavra::host_api
