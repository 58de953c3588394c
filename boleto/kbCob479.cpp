#include "boleto/kbCob479.h"

namespace kavra::boleto {

QString TkbBanco479::GetNomeBanco() { return QStringLiteral("Bank Boston"); }

QString TkbBanco479::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    return Modulo11(Z(ATitulo.NossoNumero, 8), 9, false);
}

QString TkbBanco479::GetCampoLivreCodigoBarra(const TkbTitulo &ATitulo) {
    return Z(ATitulo.Cedente.CodigoCedente, 9) + Z(ATitulo.NossoNumero, 14) +
           CalcularDigitoNossoNumero(ATitulo) + u'8';
}

void TkbBanco479::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbCedente &c = ATitulo.Cedente;
    AAgenciaCodigoCedente = c.ContaBancaria.CodigoAgencia + u'/' + c.CodigoCedente;
    ANossoNumero = FormatarCampo(ATitulo.NossoNumero, 14, false, u' ') + u'-' +
                   ATitulo.DigitoNossoNumero();
    ACarteira = FormatarCampo(ATitulo.Carteira, 3, true, u' ');
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = c.ContaBancaria.UsoBanco.trimmed();
}

bool TkbBanco479::GerarRemessa(TkbCobranca *, QStringList &) { RecusarRemessa(QStringLiteral("479"), GetNomeBanco()); }
bool TkbBanco479::LerRetorno(TkbCobranca *, const QStringList &) { RecusarRetorno(QStringLiteral("479"), GetNomeBanco()); }

} // namespace kavra::boleto
