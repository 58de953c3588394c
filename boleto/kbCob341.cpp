#include "boleto/kbCob341.h"

namespace kavra::boleto {

namespace {
QString agenciaContaCarteiraNosso(const TkbTitulo &t) {
    const TkbContaBancaria &a = t.Cedente.ContaBancaria;
    return FormatarCampo(a.CodigoAgencia, 4, false, u'0') + FormatarCampo(a.NumeroConta, 5, false, u'0') +
           FormatarCampo(t.Carteira, 3, false, u'0') + FormatarCampo(t.NossoNumero, 8, false, u'0');
}
} // namespace

QString TkbBanco341::GetNomeBanco() { return QStringLiteral("Banco Itaú S.A."); }

QString TkbBanco341::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    return Modulo10(agenciaContaCarteiraNosso(ATitulo));
}

QString TkbBanco341::GetCampoLivreCodigoBarra(const TkbTitulo &ATitulo) {
    const TkbContaBancaria &a = ATitulo.Cedente.ContaBancaria;
    const QString ag = Z(a.CodigoAgencia, 4), cc = Z(a.NumeroConta, 5);
    return Z(ATitulo.Carteira, 3) + Z(ATitulo.NossoNumero, 8) +
           Modulo10(agenciaContaCarteiraNosso(ATitulo)) + ag + cc + Modulo10(ag + cc) +
           QStringLiteral("000");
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
