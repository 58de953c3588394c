/*
 * Builds one bank's nosso número digit, free field and printed texts. A single helper appends the
 * ten contract digits to whatever buffer it is given, once for the digit and once for the free
 * field, so both read the contract alike. Remessa and retorno requests throw.
 */
#include "boleto/kbCob453.h"

namespace kavra::boleto {

QString TkbBanco453::GetNomeBanco() { return QStringLiteral("BANCO RURAL"); }

namespace {
// The contract of the account: TipoContrato:2 + NumeroContrato:7 + DigitoContrato:1.
TkbDigitos &contrato(const TkbContaBancaria &a, TkbDigitos &d) {
    using enum TkbCampo;
    return d.Z(a.TipoContrato, 2, TipoContrato).Z(a.NumeroContrato, 7, NumeroContrato)
        .Z(a.DigitoContrato, 1, DigitoContrato);
}

int digito(const TkbTitulo &t) {
    const TkbContaBancaria &a = t.Cedente.ContaBancaria;
    TkbDigitos d(t);
    // The agency must go in before contrato is called, because contrato appends: the digit is
    // taken over 4 + 10 + 7 = 21 digits in that order.
    d.Z(a.CodigoAgencia, 4, TkbCampo::Agencia);
    const int r = contrato(a, d).Z(t.NossoNumero, 7, TkbCampo::NossoNumero).Modulo10Pesos();
    // The digit completes the remainder to ten: 3 gives 7, while 0 stays 0 because 10 would not
    // fit one position.
    return r == 0 ? 0 : 10 - r;
}
} // namespace

QString TkbBanco453::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    return TextoDigito(digito(ATitulo));
}

bool TkbBanco453::MontarCampoLivre(const TkbTitulo &ATitulo, TkbDigitos &ACampo) {
    const TkbContaBancaria &a = ATitulo.Cedente.ContaBancaria;
    // The agency has three positions here against four in the digit: 1 + 3 + 10 + 7 + 1 + 3 = 25.
    ACampo.Fixo("0").Z(a.CodigoAgencia, 3, TkbCampo::Agencia);
    contrato(a, ACampo).Z(ATitulo.NossoNumero, 7, TkbCampo::NossoNumero).Digito(digito(ATitulo)).Fixo("000");
    return true;
}

void TkbBanco453::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbContaBancaria &a = ATitulo.Cedente.ContaBancaria;
    AAgenciaCodigoCedente = Z(a.CodigoAgencia, 4) + u' ' + Z(a.TipoConta, 2) + u'.' +
                            Z(a.NumeroConta, 7) + u'-' + a.DigitoConta;
    ANossoNumero = Z(ATitulo.NossoNumero, 7) + u'-' + ATitulo.DigitoNossoNumero();
    ACarteira = QStringLiteral("CV");
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = Z(a.UsoBanco, 10);
}

bool TkbBanco453::GerarRemessa(TkbCobranca *, QStringList &) { RecusarRemessa(QStringLiteral("453"), GetNomeBanco()); }
bool TkbBanco453::LerRetorno(TkbCobranca *, const QStringList &) { RecusarRetorno(QStringLiteral("453"), GetNomeBanco()); }

} // namespace kavra::boleto
