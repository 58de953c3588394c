/*
 * Builds one bank's nosso número digit, free field and printed texts. The digit is a weighted sum
 * worked out here over agency, payee and number, and the free field carries it before the parcel.
 * The file methods answer false without doing anything.
 */
#include "boleto/kbCob756.h"

namespace kavra::boleto {

QString TkbBanco756::GetNomeBanco() { return QStringLiteral("SICOOB"); }

namespace {
// AG:4 + (CED:9 + DCED:1):10 + NN:7 weighted 3, 1, 9, 7 from the left.
int digito(const TkbTitulo &t) {
    using enum TkbCampo;
    const TkbCedente &c = t.Cedente;
    TkbDigitos s(t);
    s.Z(c.ContaBancaria.CodigoAgencia, 4, Agencia).Z(c.CodigoCedente, 9, CodigoCedente)
        .Z(c.DigitoCodigoCedente, 1, DigitoCedente).Z(t.NossoNumero, 7, NossoNumero);
    static const int pesos[4] = {3, 1, 9, 7};
    int soma = 0;
    // The weights repeat every four digits. Agency 0001, payee 000000002 with digit 3 and number
    // 0000045 give 1x7 + 2x3 + 3x1 + 4x7 + 5x3 = 59, and 59 modulo 11 is 4.
    for (int i = 0; i < s.Tamanho(); ++i) soma += (s[i] - '0') * pesos[i % 4];
    return DigitoDoResto11(soma % 11);
}
} // namespace

QString TkbBanco756::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    return TextoDigito(digito(ATitulo));
}

bool TkbBanco756::MontarCampoLivre(const TkbTitulo &ATitulo, TkbDigitos &ACampo) {
    using enum TkbCampo;
    // The wallet goes in twice, with one position and with two: 1 + 4 + 2 + 6 + 1 + 7 + 1 + 3 =
    // 25.
    const TkbCedente &c = ATitulo.Cedente;
    // Leading zeros of the payee code fall inside the zero fill. The parcel
    // is a number: parcel 1 is 001.
    ACampo.Z(ATitulo.Carteira, 1, Carteira).Z(c.ContaBancaria.CodigoAgencia, 4, Agencia)
        .Z(ATitulo.Carteira, 2, Carteira).Z(c.CodigoCedente, 6, CodigoCedente)
        .Z(c.DigitoCodigoCedente, 1, DigitoCedente).Z(ATitulo.NossoNumero, 7, NossoNumero)
        .Digito(digito(ATitulo)).Z(ATitulo.Parcela, 3, Parcela);
    return true;
}

void TkbBanco756::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbCedente &c = ATitulo.Cedente;
    const TkbContaBancaria &a = c.ContaBancaria;
    // Leading zeros go first so that a code stored wider than six fits: 000012345 becomes 12345
    // and then 012345.
    AAgenciaCodigoCedente = Z(a.CodigoAgencia, 4) + u'/' + Z(RemoverZerosEsquerda(c.CodigoCedente), 6) +
                            c.DigitoCodigoCedente;
    ANossoNumero = Z(ATitulo.NossoNumero, 7);
    // The printed digit is optional and depends on the account; the barcode carries it regardless.
    if (a.ImprimirDigitoBoleto == 1) ANossoNumero += u'-' + ATitulo.DigitoNossoNumero();
    ACarteira = Z(ATitulo.Carteira, 1);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = a.UsoBanco.trimmed();
}

bool TkbBanco756::GerarRemessa(TkbCobranca *, QStringList &) { return false; }
bool TkbBanco756::LerRetorno(TkbCobranca *, const QStringList &) { return false; }

} // namespace kavra::boleto
