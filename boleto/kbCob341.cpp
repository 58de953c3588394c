/*
 * Builds the slip data for bank 341. One helper computes the digit of the nosso número, and both
 * the digit method and the free field call it, so the two agree for the same title. The class's
 * remittance and return methods are in kbCob341Arquivo.cpp.
 */
#include "boleto/kbCob341.h"

namespace kavra::boleto {

namespace {
// The digit of AG:4 + CC:5 + CART:3 + NN:8.
int digito(const TkbTitulo &t) {
    using enum TkbCampo;
    const TkbContaBancaria &a = t.Cedente.ContaBancaria;
    return TkbDigitos(t).Z(a.CodigoAgencia, 4, Agencia).Z(a.NumeroConta, 5, Conta)
        .Z(t.Carteira, 3, Carteira).Z(t.NossoNumero, 8, NossoNumero).Modulo10();
}
} // namespace

QString TkbBanco341::GetNomeBanco() { return QStringLiteral("Banco Itaú S.A."); }

QString TkbBanco341::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    return TextoDigito(digito(ATitulo));
}

bool TkbBanco341::MontarCampoLivre(const TkbTitulo &ATitulo, TkbDigitos &ACampo) {
    using enum TkbCampo;
    const TkbContaBancaria &a = ATitulo.Cedente.ContaBancaria;
    ACampo.Z(ATitulo.Carteira, 3, Carteira).Z(ATitulo.NossoNumero, 8, NossoNumero).Digito(digito(ATitulo));
    // Marks where the agency starts, so that the second digit can be taken over the agency and
    // account alone.
    const int inicio = ACampo.Tamanho();
    ACampo.Z(a.CodigoAgencia, 4, Agencia).Z(a.NumeroConta, 5, Conta);
    // Covers the 4 + 5 digits written after the mark. The whole field is 25 positions: 3 + 8 + 1 +
    // 4 + 5 + 1 + 3.
    ACampo.Digito(Modulo10Digitos(ACampo.Dados() + inicio, 9)).Fixo("000");
    return true;
}

void TkbBanco341::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbCedente &c = ATitulo.Cedente;
    const TkbContaBancaria &a = c.ContaBancaria;
    AAgenciaCodigoCedente =
        Z(a.CodigoAgencia, 4) + u'/' + Z(c.CodigoCedente, 5) + u'-' + c.DigitoCodigoCedente;
    ANossoNumero = Z(ATitulo.Carteira, 3) + u'/' + Z(ATitulo.NossoNumero, 8) + u'-' +
                   ATitulo.DigitoNossoNumero();
    ACarteira = Z(ATitulo.Carteira, 3);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = a.UsoBanco.trimmed();
}

} // namespace kavra::boleto
