#pragma once
// Duplicatas of an outgoing invoice's titles on a customer firm's
// pre-printed continuous form, and the tax-number masks they print with.
#include <QString>

namespace kavra::host_api {
struct TF_Nota_Fiscal_Saida;
}

namespace receivables {

// Writes "Dup.txt" in the current folder (36 lines per title, condensed
// print around them) and sends it raw to the invoice screen's printer; only
// then are the titles in state "G" marked printed ("I"). Does not commit.
void ImprimeDuplicataQuarnel(kavra::host_api::TF_Nota_Fiscal_Saida &Form);

// One RDprint document per title of key list 2 not yet settled, each with
// its printer dialog; a cancelled dialog prints nothing, and a title whose
// document the printer took goes from "G" to "I". The "Condições Especiais" are asked
// once per invoice screen. Does not commit.
void ImprimeDuplicataLorvanta(kavra::host_api::TF_Nota_Fiscal_Saida &Form);

// A title's duplicata printed: "G" becomes "I"; any other state stays.
void MarcaDuplicataImpressa(double SequencialTituloReceber);

// The amount in words cut into the form's three lines of `largura`
// characters; what does not fit is left out.
struct ExtensoPartes {
    QString texto, parte1, parte2, parte3;
};
ExtensoPartes PartesExtenso(const QString &texto, int largura);

// Capitals of a to z only: accented letters stay as they are.
QString MaiusculasAZ(const QString &texto);

// The digits of Texto as a number in the CNPJ (00.000.000/0000-00) or CPF
// (000.000.000-00) pattern, zero-filled on the left; the result also goes
// back into Texto. Raises when Texto has no digit at all.
void MascaraCNPJ(QString &Texto, QString &Resultado);
void MascaraCPF(QString &Texto, QString &Resultado);

} // namespace receivables
