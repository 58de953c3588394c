/*
 * Builds the slip data for bank 399. CobrancaRegistrada selects the path in each calculation: a
 * nonzero value gives the registered digit and free field, zero the unregistered ones. Both free
 * fields fill 25 positions.
 */
#include "boleto/kbCob399.h"

namespace kavra::boleto {

// Registered collection and the unregistered "CNR" kind differ in digit, free
// field and printed texts. Correspondent 637 widens the account when its
// digit has one character.

QString TkbBanco399::GetNomeBanco() { return QStringLiteral("HSBC"); }

QString TkbBanco399::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    TkbDigitos d(ATitulo);
    if (ATitulo.CobrancaRegistrada != 0)
        return TextoDigito(d.Z(ATitulo.NossoNumero, 10, TkbCampo::NossoNumero).Modulo11(7));
    // The unregistered number goes in without a set width, and the Modulo 11 argument is 9 instead
    // of 7.
    return TextoDigito(d.Bruto(ATitulo.NossoNumero, TkbCampo::NossoNumero).Modulo11(9));
}

bool TkbBanco399::MontarCampoLivre(const TkbTitulo &ATitulo, TkbDigitos &ACampo) {
    using enum TkbCampo;
    const TkbContaBancaria &a = ATitulo.Cedente.ContaBancaria;
    if (ATitulo.CobrancaRegistrada != 0) {
        ACampo.Z(ATitulo.NossoNumero, 10, NossoNumero);
        // Works on the ten digits just written at the end of the buffer, so it has to run before
        // anything else is appended.
        ACampo.Digito(DigitoDoResto11(Resto11Digitos(ACampo.Dados() + ACampo.Tamanho() - 10, 10, 7)));
        ACampo.Z(a.CodigoAgencia, 4, Agencia);
        // Account and digit together take 7 positions: 5 + 2 normally, or 6 + 1 for correspondent
        // 637 with a one-character digit. In the last branch the digit is added as it stands, so
        // it needs two characters to reach 7.
        if (a.BancoCorrespondente != QLatin1String("637"))
            ACampo.Z(a.NumeroConta, 5, Conta).Z(a.DigitoConta, 2, DigitoConta);
        else if (a.DigitoConta.size() == 1)
            ACampo.Z(a.NumeroConta, 6, Conta).Bruto(a.DigitoConta, DigitoConta);
        else
            ACampo.Z(a.NumeroConta, 5, Conta).Bruto(a.DigitoConta, DigitoConta);
        // Closes the field: 10 + 1 + 4 + 7 + 3 = 25.
        ACampo.Fixo("001");
        return true;
    }
    // The last three digits are dropped, so 1234567890123 goes in as 1234567890. Exigir gets the
    // whole number, because the shortened one may be empty. The field adds up to 7 + 13 + 4 + 1.
    const QString &nn = ATitulo.NossoNumero;
    // A number of three digits or fewer leaves the 13 positions all zeros.
    ACampo.Z(ATitulo.Cedente.CodigoCedente, 7, CodigoCedente)
        .Exigir(nn, NossoNumero)
        .Z(nn.left(qMax<qsizetype>(0, nn.size() - 3)), 13, NossoNumero, true)
        .Z(ATitulo.DataJuliana, 4, DataJuliana).Fixo("2");
    return true;
}

void TkbBanco399::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &, QString &AEspecieDocumento,
                                 QString &AUsoBanco) {
    AEspecieDocumento.clear();
    // For a value other than 1 the remaining texts keep what the caller passed. The carteira is
    // not written on either path.
    if (ATitulo.CobrancaRegistrada != 1) return;
    const TkbContaBancaria &a = ATitulo.Cedente.ContaBancaria;
    QString conta;
    if (a.BancoCorrespondente == QLatin1String("637") && a.DigitoConta.size() == 1)
        conta = Z(a.NumeroConta, 6) + u'-' + a.DigitoConta;
    else
        conta = Z(a.NumeroConta, 5) + u'-' + Z(a.DigitoConta, 2);
    AAgenciaCodigoCedente = Z(a.CodigoAgencia, 4) + u'/' + conta;
    ANossoNumero = Z(ATitulo.NossoNumero, 10) + u'-' + ATitulo.DigitoNossoNumero();
    AUsoBanco = a.UsoBanco.trimmed();
}

bool TkbBanco399::GerarRemessa(TkbCobranca *, QStringList &) { RecusarRemessa(QStringLiteral("399"), GetNomeBanco()); }
bool TkbBanco399::LerRetorno(TkbCobranca *, const QStringList &) { RecusarRetorno(QStringLiteral("399"), GetNomeBanco()); }

} // namespace kavra::boleto
