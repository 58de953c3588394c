/*
 * Builds one bank's nosso número digit, free field and printed texts. The digit and the field are
 * free functions outside the class, so another bank's rule can use them without deriving from this
 * one; the class methods only pass on to them.
 */
#include "boleto/kbCob707.h"

namespace kavra::boleto {

QString TkbBanco707::GetNomeBanco() { return QStringLiteral("DAYCOVAL"); }

// Takes 4 + 3 + 10 = 17 digits. The agreement number stays out of the digit although the free
// field carries it.
int DigitoAgenciaCarteiraNosso(const TkbTitulo &ATitulo) {
    using enum TkbCampo;
    return TkbDigitos(ATitulo)
        .Z(ATitulo.Cedente.ContaBancaria.CodigoAgencia, 4, Agencia)
        .Z(ATitulo.Carteira, 3, Carteira)
        .Z(ATitulo.NossoNumero, 10, NossoNumero)
        .Modulo10();
}

// Appends to the caller's buffer, which must be empty on entry for the field to end at 4 + 3 + 7 +
// 10 + 1 = 25.
void CampoLivreAgenciaCarteiraConvenio(const TkbTitulo &ATitulo, TkbDigitos &ACampo) {
    using enum TkbCampo;
    ACampo.Z(ATitulo.Cedente.ContaBancaria.CodigoAgencia, 4, Agencia).Z(ATitulo.Carteira, 3, Carteira)
        .Z(ATitulo.Cedente.CodigoConvenio, 7, Convenio).Z(ATitulo.NossoNumero, 10, NossoNumero)
        .Digito(DigitoAgenciaCarteiraNosso(ATitulo));
}

QString TkbBanco707::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    return TextoDigito(DigitoAgenciaCarteiraNosso(ATitulo));
}

bool TkbBanco707::MontarCampoLivre(const TkbTitulo &ATitulo, TkbDigitos &ACampo) {
    CampoLivreAgenciaCarteiraConvenio(ATitulo, ACampo);
    return true;
}

void TkbBanco707::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbCedente &c = ATitulo.Cedente;
    const TkbContaBancaria &a = c.ContaBancaria;
    AAgenciaCodigoCedente = Z(a.CodigoAgencia, 4) + u'-' + a.DigitoAgencia + u'/' +
                            Z(c.CodigoCedente, 7) + u'-' + c.DigitoCodigoCedente;
    ANossoNumero = Z(a.CodigoAgencia, 4) + a.DigitoAgencia + u'/' + Z(ATitulo.Carteira, 3) + u'/' +
                   Z(ATitulo.NossoNumero, 10) + u'-' + ATitulo.DigitoNossoNumero();
    ACarteira = Z(ATitulo.Carteira, 3);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = a.UsoBanco;
}

// Answers false without an exception, unlike the banks that call RecusarRemessa, so a caller must
// look at the result.
bool TkbBanco707::GerarRemessa(TkbCobranca *, QStringList &) { return false; }
bool TkbBanco707::LerRetorno(TkbCobranca *, const QStringList &) { return false; }

} // namespace kavra::boleto
