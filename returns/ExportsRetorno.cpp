// The return exports of libkavrafin.so (ordinals kept with the others): each
// only calls its job; Abort and every other failure go on to the host.
#include "host_api/TF_Processar_Retorno.h"
#include "returns/U_ProcessarRetornoBradesco.h"
#include "returns/U_ProcessarRetornoBradescoCNAB240.h"
#include "returns/U_ProcessarRetornoBrasil.h"
#include "returns/U_ProcessarRetornoCNAB240.h"
#include "returns/U_ProcessarRetornoHSBC.h"
#include "returns/U_ProcessarRetornoItau.h"
#include "returns/U_ProcessarRetornoREAL.h"
#include "returns/U_ProcessarRetornoSafra.h"
#include "returns/U_ProcessarRetornoSantander.h"
#include "returns/U_ProcessarRetornoUnibanco.h"

#include <type_traits>

// extern "C" keeps each exported name unmangled, so it can be looked up by exactly the text
// written here, and for the same reason no two exports may share a name. The visibility attribute
// keeps the symbol in the library's dynamic table even when the build hides symbols by default.
#define KAVRA_RETORNO_EXPORT extern "C" __attribute__((visibility("default")))

// Ordinal 10.
KAVRA_RETORNO_EXPORT void ex_processar_retorno_brasil(TF_Processar_Retorno **Tela) { ProcessarRetornoBrasil(Tela); }
// Ordinal 11.
KAVRA_RETORNO_EXPORT void ex_processar_retorno_cnab240(TF_Processar_Retorno **Tela) { ProcessarRetornoCNAB240(Tela); }
// Ordinal 12.
KAVRA_RETORNO_EXPORT void ex_processar_retorno_bradescocnab240(TF_Processar_Retorno **Tela) {
    // No try block here or in the other exports: the void signature has no result to report a
    // failure in, so an exception leaving the job is the only signal the caller gets.
    ProcessarRetornoBradescoCNAB240(Tela);
}
// Ordinal 7.
KAVRA_RETORNO_EXPORT void ex_processar_retorno_real(TF_Processar_Retorno **Tela) { ProcessarRetornoREAL(Tela); }
// Ordinal 5.
KAVRA_RETORNO_EXPORT void ex_processar_retorno_santander(TF_Processar_Retorno **Tela) { ProcessarRetornoSantander(Tela); }
// Ordinal 8.
KAVRA_RETORNO_EXPORT void ex_processar_retorno_itau(TF_Processar_Retorno **Tela) { ProcessarRetornoItau(Tela); }
// Ordinal 9.
KAVRA_RETORNO_EXPORT void ex_processar_retorno_hsbc(TF_Processar_Retorno **Tela) { ProcessarRetornoHSBC(Tela); }
// Ordinal 13.
KAVRA_RETORNO_EXPORT void ex_processar_retorno_bradesco(TF_Processar_Retorno **Tela) { ProcessarRetornoBradesco(Tela); }
// Ordinal 22.
KAVRA_RETORNO_EXPORT void ex_processar_retorno_safra(TF_Processar_Retorno **Tela) { ProcessarRetornoSafra(Tela); }
// Ordinal 6.
KAVRA_RETORNO_EXPORT void ex_processar_retorno_unibanco(TF_Processar_Retorno **Tela) { ProcessarRetornoUnibanco(Tela); }

// These checks compare whole pointer types. A symbol looked up by name carries no type, so a
// changed parameter or return type would otherwise show only as a bad call at run time; here it
// stops the build. Even adding noexcept to an export fails the check, as it is part of a
// function's type since C++17.
static_assert(std::is_same_v<decltype(&ex_processar_retorno_brasil), ProcessarRetornoProc>);
static_assert(std::is_same_v<decltype(&ex_processar_retorno_cnab240), ProcessarRetornoProc>);
static_assert(std::is_same_v<decltype(&ex_processar_retorno_bradescocnab240), ProcessarRetornoProc>);
static_assert(std::is_same_v<decltype(&ex_processar_retorno_real), ProcessarRetornoProc>);
static_assert(std::is_same_v<decltype(&ex_processar_retorno_santander), ProcessarRetornoProc>);
static_assert(std::is_same_v<decltype(&ex_processar_retorno_itau), ProcessarRetornoProc>);
static_assert(std::is_same_v<decltype(&ex_processar_retorno_hsbc), ProcessarRetornoProc>);
static_assert(std::is_same_v<decltype(&ex_processar_retorno_bradesco), ProcessarRetornoProc>);
static_assert(std::is_same_v<decltype(&ex_processar_retorno_safra), ProcessarRetornoProc>);
// Nothing ties this list to the exports above: a new export needs its own line here.
static_assert(std::is_same_v<decltype(&ex_processar_retorno_unibanco), ProcessarRetornoProc>);
