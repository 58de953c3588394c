/*
 * Builds one bank's nosso número digit, free field and printed texts. A shared helper lays down
 * agency, post and payee for both the digit and the free field, and falls back on the account
 * number where there is no payee code. The free field ends in a second digit of its own, taken
 * over all that precedes it.
 */
#include "boleto/kbCob748.h"

namespace kavra::boleto {

namespace {
// AG:4 + PostoAgencia:2 + the payee code, or the account number when the
// code is zero.
TkbDigitos &agenciaPostoCedente(const TkbTitulo &t, TkbDigitos &d) {
    using enum TkbCampo;
    const TkbContaBancaria &a = t.Cedente.ContaBancaria;
    d.Z(a.CodigoAgencia, 4, Agencia).Z(a.PostoAgencia, 2, Posto);
    // No payee code stands, as a zero one does, for the account.
    if (t.Cedente.CodigoCedente.trimmed().isEmpty()) return d.Z(a.NumeroConta, 5, Conta);
    // Remembers where the payee digits begin so that they can be tested after zero filling and
    // taken back: code "0" becomes 00000, is cut off again, and account 12345 takes its five
    // places.
    const int inicio = d.Tamanho();
    d.Z(t.Cedente.CodigoCedente, 5, CodigoCedente);
    if (d.SoZeros(inicio, 5)) {
        d.Cortar(inicio);
        d.Z(a.NumeroConta, 5, Conta);
    }
    return d;
}

int digito(const TkbTitulo &t) {
    TkbDigitos d(t);
    return agenciaPostoCedente(t, d).Z(t.NossoNumero, 8, TkbCampo::NossoNumero).Modulo11(9);
}
} // namespace

QString TkbBanco748::GetNomeBanco() { return QStringLiteral("SICREDI"); }

QString TkbBanco748::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    return TextoDigito(digito(ATitulo));
}

bool TkbBanco748::MontarCampoLivre(const TkbTitulo &ATitulo, TkbDigitos &ACampo) {
    using enum TkbCampo;
    // The field opens with 1 for registered collection and 3 otherwise.
    ACampo.Fixo(ATitulo.CobrancaRegistrada == 1 ? "1" : "3").Z(ATitulo.Carteira, 1, Carteira)
        .Z(ATitulo.NossoNumero, 8, NossoNumero).Digito(digito(ATitulo));
    agenciaPostoCedente(ATitulo, ACampo).Fixo("10");
    // The digit is worked out before it is appended, so it covers the 24 positions laid so far.
    // That holds only if the buffer was empty on entry.
    ACampo.Digito(ACampo.Modulo11(9));
    return true;
}

void TkbBanco748::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbCedente &c = ATitulo.Cedente;
    const TkbContaBancaria &a = c.ContaBancaria;
    AAgenciaCodigoCedente =
        Z(a.CodigoAgencia, 4) + u'.' + a.PostoAgencia + u'.' + Z(c.CodigoCedente, 5);
    // The eight digits the barcode carries, so a short number prints as it is paid.
    const QString nn = Z(ATitulo.NossoNumero, 8);
    // The first two digits are set apart: 24200001 prints as 24/200001, a hyphen and the digit.
    ANossoNumero = nn.left(2) + u'/' + nn.mid(2) + u'-' + ATitulo.DigitoNossoNumero();
    ACarteira = Z(ATitulo.Carteira, 3);
    AEspecieDocumento = QStringLiteral("DM");
    // With nothing stored the caller's text is left alone; zero filling a blank would print seven
    // zeros.
    if (!a.UsoBanco.trimmed().isEmpty()) AUsoBanco = Z(a.UsoBanco, 7);
}

bool TkbBanco748::GerarRemessa(TkbCobranca *, QStringList &) { return false; }
bool TkbBanco748::LerRetorno(TkbCobranca *, const QStringList &) { return false; }

} // namespace kavra::boleto
