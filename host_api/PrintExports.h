#pragma once
// The invoice print exports as the host calls them. Each takes the host's
// variables by reference; failures cross as exceptions.
namespace kavra::db {
class Query;
}

namespace kavra::host_api {

class TRDprint;
struct TF_Nota_Fiscal_Saida;

// Boletos on pre-printed forms: the host's titles data set and its printer.
using ImprimeBoletosProc = void (*)(kavra::db::Query *&Titulos, TRDprint *&Impressora);
inline constexpr const char *kImprimeBoletosBancoDoBrasil = "ex_imprime_boletos_nota_saida_banco_do_brasil";
inline constexpr const char *kImprimeBoletosBradesco = "ex_imprime_boletos_nota_saida_bradesco";
inline constexpr const char *kImprimeBoletosCredinosp = "ex_imprime_boletos_nota_saida_credinosp";
inline constexpr const char *kImprimeBoletosReal = "ex_imprime_boletos_nota_saida_real";
inline constexpr const char *kImpressaoBoletoMirasco = "ex_impressao_boleto_mirasco";

// Duplicatas: the host's invoice screen.
using ImprimeDuplicataProc = void (*)(TF_Nota_Fiscal_Saida *&Form);
inline constexpr const char *kImpressaoDuplicataQuarnel = "ex_impressao_duplicata_quarnel";
inline constexpr const char *kImpressaoDuplicataLorvanta = "ex_impressao_duplicata_lorvanta";

} // namespace kavra::host_api
