/*
 * Builds one bank's nosso número digit, free field and printed texts. The digit is taken over
 * eight digits of the number and goes into the free field by the same routine, while the printed
 * number is widened with blanks instead of zeros. Remessa and retorno calls throw.
 */
#include "boleto/kbCob479.h"

namespace kavra::boleto {

QString TkbBanco479::GetNomeBanco() { return QStringLiteral("Bank Boston"); }

namespace {
int digito(const TkbTitulo &t) {
    return TkbDigitos(t).Z(t.NossoNumero, 8, TkbCampo::NossoNumero).Modulo11(9);
}
} // namespace

QString TkbBanco479::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    return TextoDigito(digito(ATitulo));
}

bool TkbBanco479::MontarCampoLivre(const TkbTitulo &ATitulo, TkbDigitos &ACampo) {
    using enum TkbCampo;
    // The bank's nosso número has 8 digits, all its digit covers; the
    // barcode's 14 positions carry it zero-filled.
    ACampo.Z(ATitulo.Cedente.CodigoCedente, 9, CodigoCedente).Fixo("000000")
        .Z(ATitulo.NossoNumero, 8, NossoNumero).Digito(digito(ATitulo)).Fixo("8");
    return true;
}

void TkbBanco479::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbCedente &c = ATitulo.Cedente;
    // Agency and payee code are printed as stored, without zero fill.
    AAgenciaCodigoCedente = c.ContaBancaria.CodigoAgencia + u'/' + c.CodigoCedente;
    // Right-aligned in 14 positions, so 12345678 is printed after six blanks; FormatarCampo cuts a
    // longer number on its left.
    ANossoNumero = FormatarCampo(ATitulo.NossoNumero, 14, false, u' ') + u'-' +
                   ATitulo.DigitoNossoNumero();
    // Left-aligned, so a two-character wallet gets its blank at the end.
    ACarteira = FormatarCampo(ATitulo.Carteira, 3, true, u' ');
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = c.ContaBancaria.UsoBanco.trimmed();
}

bool TkbBanco479::GerarRemessa(TkbCobranca *, QStringList &) { RecusarRemessa(QStringLiteral("479"), GetNomeBanco()); }
bool TkbBanco479::LerRetorno(TkbCobranca *, const QStringList &) { RecusarRetorno(QStringLiteral("479"), GetNomeBanco()); }

} // namespace kavra::boleto
