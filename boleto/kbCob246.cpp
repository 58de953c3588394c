/*
 * Supplies the slip rules of bank 246, which bank 212 inherits. The digit and the free field are
 * delegated to shared routines, so a change in those reaches more than one bank; the printed texts
 * are put together here.
 */
#include "boleto/kbCob246.h"
#include "boleto/kbCob707.h"

namespace kavra::boleto {

QString TkbBanco246::GetNomeBanco() { return QStringLiteral("ABC do Brasil"); }

// The same digit and free field as bank 707.
QString TkbBanco246::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    return TextoDigito(DigitoAgenciaCarteiraNosso(ATitulo));
}

bool TkbBanco246::MontarCampoLivre(const TkbTitulo &ATitulo, TkbDigitos &ACampo) {
    CampoLivreAgenciaCarteiraConvenio(ATitulo, ACampo);
    return true;
}

void TkbBanco246::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbCedente &c = ATitulo.Cedente;
    const TkbContaBancaria &a = c.ContaBancaria;
    // The agency is printed at width 5 without its digit here, but at width 4 followed by its
    // digit in the nosso número below.
    AAgenciaCodigoCedente =
        Z(a.CodigoAgencia, 5) + u'/' + Z(c.CodigoCedente, 8) + c.DigitoCodigoCedente;
    ANossoNumero = Z(a.CodigoAgencia, 4) + Z(a.DigitoAgencia, 1) + u'/' + Z(ATitulo.Carteira, 3) +
                   u'/' + Z(ATitulo.NossoNumero, 10) + u'-' + ATitulo.DigitoNossoNumero();
    ACarteira = Z(ATitulo.Carteira, 3);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = a.UsoBanco.trimmed();
}

// RecusarRemessa must not come back, because this function has no value of its own to return;
// LerRetorno relies on RecusarRetorno in the same way.
bool TkbBanco246::GerarRemessa(TkbCobranca *, QStringList &) { RecusarRemessa(QStringLiteral("246"), GetNomeBanco()); }
bool TkbBanco246::LerRetorno(TkbCobranca *, const QStringList &) { RecusarRetorno(QStringLiteral("246"), GetNomeBanco()); }

} // namespace kavra::boleto
