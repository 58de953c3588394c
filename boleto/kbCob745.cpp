/*
 * Builds one bank's nosso número digit, free field and printed texts. The free field and the
 * printed payee are both made from the agreement number, not from the payee code. Remessa and
 * retorno requests throw.
 */
#include "boleto/kbCob745.h"

namespace kavra::boleto {

QString TkbBanco745::GetNomeBanco() { return QStringLiteral("CITIBANK"); }

namespace {
int digito(const TkbTitulo &t) {
    return TkbDigitos(t).Z(t.NossoNumero, 11, TkbCampo::NossoNumero).Modulo11(9);
}
} // namespace

QString TkbBanco745::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    return TextoDigito(digito(ATitulo));
}

bool TkbBanco745::MontarCampoLivre(const TkbTitulo &ATitulo, TkbDigitos &ACampo) {
    using enum TkbCampo;
    // The widths are 1 + 3 + 9 + 11 + 1 = 25, and the digit covers the same eleven digits that
    // stand before it.
    ACampo.Fixo("3").Z(ATitulo.Carteira, 3, Carteira).Z(ATitulo.Cedente.CodigoConvenio, 9, Convenio)
        .Z(ATitulo.NossoNumero, 11, NossoNumero).Digito(digito(ATitulo));
    return true;
}

// The wallet parameter has no name because it is not written: the caller's text stays as it was.
void TkbBanco745::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &, QString &AEspecieDocumento,
                                 QString &AUsoBanco) {
    const TkbCedente &c = ATitulo.Cedente;
    AAgenciaCodigoCedente = Z(c.ContaBancaria.CodigoAgencia, 4) + u'/' + Z(c.CodigoConvenio, 9);
    ANossoNumero = Z(ATitulo.NossoNumero, 10) + u'-' + ATitulo.DigitoNossoNumero();
    // For a document of another kind neither branch runs and AEspecieDocumento keeps what the
    // caller passed in.
    if (ATitulo.EspecieDocumento == edDuplicataMercantil)
        AEspecieDocumento = QStringLiteral("DM");
    else if (ATitulo.EspecieDocumento == edDuplicataMercantialIndicacao)
        AEspecieDocumento = QStringLiteral("DMI");
    AUsoBanco = c.ContaBancaria.UsoBanco.trimmed();
}

bool TkbBanco745::GerarRemessa(TkbCobranca *, QStringList &) { RecusarRemessa(QStringLiteral("745"), GetNomeBanco()); }
bool TkbBanco745::LerRetorno(TkbCobranca *, const QStringList &) { RecusarRetorno(QStringLiteral("745"), GetNomeBanco()); }

} // namespace kavra::boleto
