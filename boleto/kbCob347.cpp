/*
 * Builds the slip data for bank 347. Two unrelated digits are involved: the nosso número digit,
 * over the carteira and a six-position number, and the free field digit, over the number, agency
 * and beneficiary code. The second is also printed beside the beneficiary code, so both places
 * call the same helper.
 */
#include "boleto/kbCob347.h"

namespace kavra::boleto {

namespace {
// Modulo10 of NN:13 + AG:4 + CED:7.
int digitoCampoLivre(const TkbTitulo &t) {
    using enum TkbCampo;
    return TkbDigitos(t).Z(t.NossoNumero, 13, NossoNumero)
        .Z(t.Cedente.ContaBancaria.CodigoAgencia, 4, Agencia)
        .Z(t.Cedente.CodigoCedente, 7, CodigoCedente).Modulo10();
}
} // namespace

QString TkbBanco347::GetNomeBanco() { return QStringLiteral("SUDAMERIS"); }

QString TkbBanco347::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    // Takes the number at width 6, not at the 13 used elsewhere, so the digit covers 8 positions.
    return TextoDigito(TkbDigitos(ATitulo)
                           .Z(ATitulo.Carteira, 2, TkbCampo::Carteira)
                           .Z(ATitulo.NossoNumero, 6, TkbCampo::NossoNumero)
                           .Modulo11(9));
}

bool TkbBanco347::MontarCampoLivre(const TkbTitulo &ATitulo, TkbDigitos &ACampo) {
    using enum TkbCampo;
    // The digit goes in the middle of the field but already covers the number that follows it. The
    // total is 25: 4 + 7 + 1 + 13.
    ACampo.Z(ATitulo.Cedente.ContaBancaria.CodigoAgencia, 4, Agencia)
        .Z(ATitulo.Cedente.CodigoCedente, 7, CodigoCedente).Digito(digitoCampoLivre(ATitulo))
        .Z(ATitulo.NossoNumero, 13, NossoNumero);
    return true;
}

void TkbBanco347::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbCedente &c = ATitulo.Cedente;
    // Ends in the free field digit, not the beneficiary's stored one.
    AAgenciaCodigoCedente = Z(c.ContaBancaria.CodigoAgencia, 4) + u'.' + Z(c.CodigoCedente, 7) +
                            u'.' + TextoDigito(digitoCampoLivre(ATitulo));
    // Printed without the nosso número digit.
    ANossoNumero = Z(ATitulo.NossoNumero, 13);
    ACarteira = FormatarCampo(ATitulo.Carteira, 2, true, u' ');
    // This bank prints a numeric code for the kind of document. Both kinds of each duplicata share
    // a code, and a kind not handled here leaves the text empty.
    switch (ATitulo.EspecieDocumento) {
    case edDuplicataMercantil:
    case edDuplicataMercantialIndicacao: AEspecieDocumento = QStringLiteral("01"); break;
    case edDuplicataServico:
    case edDuplicataServicoIndicacao: AEspecieDocumento = QStringLiteral("08"); break;
    case edNotaSeguro: AEspecieDocumento = QStringLiteral("03"); break;
    case edRecibo: AEspecieDocumento = QStringLiteral("05"); break;
    default: AEspecieDocumento.clear(); break;
    }
    AUsoBanco = c.ContaBancaria.UsoBanco.trimmed();
}

bool TkbBanco347::GerarRemessa(TkbCobranca *, QStringList &) { RecusarRemessa(QStringLiteral("347"), GetNomeBanco()); }
bool TkbBanco347::LerRetorno(TkbCobranca *, const QStringList &) { RecusarRetorno(QStringLiteral("347"), GetNomeBanco()); }

} // namespace kavra::boleto
