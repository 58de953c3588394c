// The invoice print exports of libkavrafin.so: each hands the host's
// variables to its job unchanged (ordinals kept with the others).
#include "host_api/PrintExports.h"
#include "host_api/TF_Nota_Fiscal_Saida.h"
#include "host_api/TRDprint.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "receivables/ImpressaoBoletoNotaSaida.h"
#include "receivables/ImpressaoDuplicata.h"

#include <type_traits>

// Gives the host C-linkage entry points that print boletos and duplicatas. Each one receives
// references to the host's own object pointers, refuses a null one, and passes the objects on to a
// single job in the receivables namespace. The boleto entry points share one helper because their
// jobs take the same two arguments, while the duplicata ones hand over the form alone. Nothing is
// kept between calls, and errors leave as exceptions.
#define KAVRA_PRINT_EXPORT extern "C" __attribute__((visibility("default")))

using kavra::db::Query;
using kavra::host_api::TF_Nota_Fiscal_Saida;
using kavra::host_api::TRDprint;

namespace {

// Checking here lets the jobs take plain references and never meet a null pointer. The object
// still belongs to the host: it is neither copied nor deleted.
template <typename T> T &objetoDoHost(T *objeto) {
    if (!objeto) throw kavra::Exception(QStringLiteral("O objeto do host não foi criado."));
    return *objeto;
}

// The job is an ordinary function pointer, so the entry points differ only in the function they
// name. Both checks run before the job's first statement, so a missing printer stops the call
// before the titles are touched.
void boletos(void (*job)(Query &, TRDprint &), Query *&Titulos, TRDprint *&Impressora) {
    job(objetoDoHost(Titulos), objetoDoHost(Impressora));
}

} // namespace

// Ordinal 17.
KAVRA_PRINT_EXPORT void ex_imprime_boletos_nota_saida_banco_do_brasil(Query *&Titulos, TRDprint *&Impressora) {
    boletos(receivables::ImprimeBoletosNotaSaidaBancoDoBrasil, Titulos, Impressora);
}
// Ordinal 16.
KAVRA_PRINT_EXPORT void ex_imprime_boletos_nota_saida_bradesco(Query *&Titulos, TRDprint *&Impressora) {
    boletos(receivables::ImprimeBoletosNotaSaidaBradesco, Titulos, Impressora);
}
// Ordinal 15.
KAVRA_PRINT_EXPORT void ex_imprime_boletos_nota_saida_credinosp(Query *&Titulos, TRDprint *&Impressora) {
    boletos(receivables::ImprimeBoletosNotaSaidaCredinosp, Titulos, Impressora);
}
// Ordinal 14.
KAVRA_PRINT_EXPORT void ex_imprime_boletos_nota_saida_real(Query *&Titulos, TRDprint *&Impressora) {
    boletos(receivables::ImprimeBoletosNotaSaidaReal, Titulos, Impressora);
}
// Ordinal 21.
KAVRA_PRINT_EXPORT void ex_impressao_boleto_mirasco(Query *&Titulos, TRDprint *&Impressora) {
    boletos(receivables::ImprimeBoletoMirasco, Titulos, Impressora);
}
// Ordinal 19.
KAVRA_PRINT_EXPORT void ex_impressao_duplicata_quarnel(TF_Nota_Fiscal_Saida *&Form) {
    receivables::ImprimeDuplicataQuarnel(objetoDoHost(Form));
}

// Ordinal 18.
KAVRA_PRINT_EXPORT void ex_impressao_duplicata_lorvanta(TF_Nota_Fiscal_Saida *&Form) {
    receivables::ImprimeDuplicataLorvanta(objetoDoHost(Form));
}

using kavra::host_api::ImprimeBoletosProc;
// C linkage leaves the parameter types out of the symbol, so a mismatch with what the host calls
// would not show up at link time. These checks turn a changed parameter or return type into a
// compile error.
static_assert(std::is_same_v<decltype(&ex_imprime_boletos_nota_saida_banco_do_brasil), ImprimeBoletosProc>);
static_assert(std::is_same_v<decltype(&ex_imprime_boletos_nota_saida_bradesco), ImprimeBoletosProc>);
static_assert(std::is_same_v<decltype(&ex_imprime_boletos_nota_saida_credinosp), ImprimeBoletosProc>);
static_assert(std::is_same_v<decltype(&ex_imprime_boletos_nota_saida_real), ImprimeBoletosProc>);
static_assert(std::is_same_v<decltype(&ex_impressao_boleto_mirasco), ImprimeBoletosProc>);
static_assert(std::is_same_v<decltype(&ex_impressao_duplicata_quarnel), kavra::host_api::ImprimeDuplicataProc>);
static_assert(std::is_same_v<decltype(&ex_impressao_duplicata_lorvanta), kavra::host_api::ImprimeDuplicataProc>);
