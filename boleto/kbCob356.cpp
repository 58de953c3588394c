/*
 * Builds the slip data for bank 356. The same sequence of number, agency and account gets a Modulo
 * 10 digit in three places, each with its own width for the number: 15 for the nosso número digit,
 * 13 in the free field and 7 on the printed slip.
 */
#include "boleto/kbCob356.h"

namespace kavra::boleto {

QString TkbBanco356::GetNomeBanco() { return QStringLiteral("Banco Real ABN AMRO"); }

namespace {
// Modulo10 of NN:w + AG:4 + CC:7.
int digitoNossoAgenciaConta(const TkbTitulo &t, int w) {
    using enum TkbCampo;
    const TkbContaBancaria &a = t.Cedente.ContaBancaria;
    return TkbDigitos(t).Z(t.NossoNumero, w, NossoNumero).Z(a.CodigoAgencia, 4, Agencia)
        .Z(a.NumeroConta, 7, Conta).Modulo10();
}
} // namespace

QString TkbBanco356::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    // With width 15 the digit covers 26 positions: 15 + 4 + 7. Bank 275 uses this result as well.
    return TextoDigito(digitoNossoAgenciaConta(ATitulo, 15));
}

bool TkbBanco356::MontarCampoLivre(const TkbTitulo &ATitulo, TkbDigitos &ACampo) {
    using enum TkbCampo;
    const TkbContaBancaria &a = ATitulo.Cedente.ContaBancaria;
    // Here the digit covers 24 positions, since the field holds 13 of the number. The field itself
    // is 4 + 7 + 1 + 13 = 25.
    ACampo.Z(a.CodigoAgencia, 4, Agencia).Z(a.NumeroConta, 7, Conta)
        .Digito(digitoNossoAgenciaConta(ATitulo, 13)).Z(ATitulo.NossoNumero, 13, NossoNumero);
    return true;
}

void TkbBanco356::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbContaBancaria &a = ATitulo.Cedente.ContaBancaria;
    const QString ag = Z(a.CodigoAgencia, 4), cc = Z(a.NumeroConta, 7);
    // Calculated from the printed texts, 7 + 4 + 7 positions, so the digit matches what the reader
    // of the slip sees.
    AAgenciaCodigoCedente = ag + u'/' + cc + u'-' + Modulo10(Z(ATitulo.NossoNumero, 7) + ag + cc);
    ANossoNumero = Z(ATitulo.NossoNumero, 7);
    ACarteira = Z(ATitulo.Carteira, 2);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = a.UsoBanco.trimmed();
}

bool TkbBanco356::GerarRemessa(TkbCobranca *, QStringList &) { RecusarRemessa(QStringLiteral("356"), GetNomeBanco()); }
bool TkbBanco356::LerRetorno(TkbCobranca *, const QStringList &) { RecusarRetorno(QStringLiteral("356"), GetNomeBanco()); }

} // namespace kavra::boleto
