/*
 * Holds one bank's rules for the boleto: the check digit of its nosso número, the 25-digit free
 * field of the barcode and the printed texts. One digit routine serves both the calculated digit
 * and the free field, so the two agree. Requests for collection files end in an exception.
 */
#include "boleto/kbCob422.h"

namespace kavra::boleto {

QString TkbBanco422::GetNomeBanco() { return QStringLiteral("Banco Safra"); }

namespace {
int digito(const TkbTitulo &t) {
    return DigitoSafra(TkbDigitos(t).Z(t.NossoNumero, 8, TkbCampo::NossoNumero).Resto11(9));
}
} // namespace

QString TkbBanco422::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    return TextoDigito(digito(ATitulo));
}

bool TkbBanco422::MontarCampoLivre(const TkbTitulo &ATitulo, TkbDigitos &ACampo) {
    using enum TkbCampo;
    const TkbCedente &c = ATitulo.Cedente;
    const TkbContaBancaria &a = c.ContaBancaria;
    // The widths add up to 1 + 5 + 8 + 1 + 8 + 1 + 1 = 25, the length CodigoBarra insists on, so a
    // change to one width must be made up elsewhere in the chain.
    ACampo.Fixo("7").Z(a.CodigoAgencia, 5, Agencia).Z(a.NumeroConta, 8, Conta)
        .Z(c.DigitoCodigoCedente, 1, DigitoCedente).Z(ATitulo.NossoNumero, 8, NossoNumero)
        .Digito(digito(ATitulo)).Fixo("2");
    return true;
}

void TkbBanco422::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbCedente &c = ATitulo.Cedente;
    const TkbContaBancaria &a = c.ContaBancaria;
    AAgenciaCodigoCedente = Z(a.CodigoAgencia, 5) + u'/' + Z(c.CodigoCedente, 8) + u'-' +
                            Z(c.DigitoCodigoCedente, 1);
    ANossoNumero = Z(ATitulo.NossoNumero, 8) + u'-' + ATitulo.DigitoNossoNumero();
    ACarteira = Z(ATitulo.Carteira, 2);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = a.UsoBanco.trimmed();
}

// RecusarRemessa throws, so control does not reach the end of this bool function and no value is
// returned.
bool TkbBanco422::GerarRemessa(TkbCobranca *, QStringList &) { RecusarRemessa(QStringLiteral("422"), GetNomeBanco()); }
bool TkbBanco422::LerRetorno(TkbCobranca *, const QStringList &) { RecusarRetorno(QStringLiteral("422"), GetNomeBanco()); }

} // namespace kavra::boleto
