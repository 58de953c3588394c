/*
 * Builds the slip data for bank 329. The digit covers the carteira and the number, and the free
 * field places the same two values, at the same widths, between the agency and the account.
 */
#include "boleto/kbCob329.h"

namespace kavra::boleto {

QString TkbBanco329::GetNomeBanco() { return QStringLiteral("QI SCD"); }

QString TkbBanco329::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    // Covers 13 positions, 2 of carteira and 11 of number; changing the carteira therefore changes
    // the digit too.
    return DigitoModulo11P(TkbDigitos(ATitulo)
                               .Z(ATitulo.Carteira, 2, TkbCampo::Carteira)
                               .Z(ATitulo.NossoNumero, 11, TkbCampo::NossoNumero));
}

bool TkbBanco329::MontarCampoLivre(const TkbTitulo &ATitulo, TkbDigitos &ACampo) {
    using enum TkbCampo;
    const TkbContaBancaria &a = ATitulo.Cedente.ContaBancaria;
    // Fills 25 positions: 4 + 2 + 11 + 7 and the closing zero.
    ACampo.Z(a.CodigoAgencia, 4, Agencia).Z(ATitulo.Carteira, 2, Carteira)
        .Z(ATitulo.NossoNumero, 11, NossoNumero).Z(a.NumeroConta, 7, Conta).Fixo("0");
    return true;
}

void TkbBanco329::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbCedente &c = ATitulo.Cedente;
    const TkbContaBancaria &a = c.ContaBancaria;
    AAgenciaCodigoCedente = Z(a.CodigoAgencia, 4) + u'/' + CodigoCedenteLargo(c.CodigoCedente) +
                            u'-' + c.DigitoCodigoCedente;
    // The carteira is not shown beside the number, although the digit depends on it.
    ANossoNumero = Primeiros(ATitulo.NossoNumero, 11) + u'-' + ATitulo.DigitoNossoNumero();
    ACarteira = Z(ATitulo.Carteira, 3);
    AEspecieDocumento = QStringLiteral("DM");
    // When the account has no text here, the caller's value stays untouched.
    if (!a.UsoBanco.trimmed().isEmpty()) AUsoBanco = Z(a.UsoBanco, 7);
}

// Returns false without touching the list or raising an error.
bool TkbBanco329::GerarRemessa(TkbCobranca *, QStringList &) { return false; }
bool TkbBanco329::LerRetorno(TkbCobranca *, const QStringList &) { return false; }

} // namespace kavra::boleto
