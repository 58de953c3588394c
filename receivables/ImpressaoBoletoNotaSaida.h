#pragma once
// Boletos of an outgoing invoice's titles on pre-printed bank forms in a
// character printer: one form per title of the host's data set, each title
// numbered with a consecutive bank number and marked printed ("I") once the
// printer took the whole run.
#include <QString>

namespace kavra::db {
class Query;
}
namespace kavra::host_api {
class TRDprint;
}

namespace receivables {

enum class FormularioBoleto { Mirasco, BancoDoBrasil, Bradesco, Credinosp, Real };

// Prints the forms, then stores the numbers and the state; a cancelled
// printer dialog leaves everything as it was. A bank number that
// another title of the same company and account already holds stops the run
// before anything is printed; a printer failure leaves every title as it was.
// Commits only a transaction it started itself.
void ImprimeBoletosNotaSaida(FormularioBoleto Formulario, kavra::db::Query &Titulos,
                             kavra::host_api::TRDprint &Impressora);

inline void ImprimeBoletoMirasco(kavra::db::Query &T, kavra::host_api::TRDprint &I) {
    ImprimeBoletosNotaSaida(FormularioBoleto::Mirasco, T, I);
}
inline void ImprimeBoletosNotaSaidaBancoDoBrasil(kavra::db::Query &T, kavra::host_api::TRDprint &I) {
    ImprimeBoletosNotaSaida(FormularioBoleto::BancoDoBrasil, T, I);
}
inline void ImprimeBoletosNotaSaidaBradesco(kavra::db::Query &T, kavra::host_api::TRDprint &I) {
    ImprimeBoletosNotaSaida(FormularioBoleto::Bradesco, T, I);
}
inline void ImprimeBoletosNotaSaidaCredinosp(kavra::db::Query &T, kavra::host_api::TRDprint &I) {
    ImprimeBoletosNotaSaida(FormularioBoleto::Credinosp, T, I);
}
inline void ImprimeBoletosNotaSaidaReal(kavra::db::Query &T, kavra::host_api::TRDprint &I) {
    ImprimeBoletosNotaSaida(FormularioBoleto::Real, T, I);
}

// The invoice lines of the Credinosp and Real forms: "Nota Fiscal: " and the
// title's invoice observations joined by "/", empty without any (or when
// the site has no cooperative code).
QString TextoNotaFiscal(double SequencialTituloReceber);

} // namespace receivables
