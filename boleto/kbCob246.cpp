#include "boleto/kbCob246.h"

namespace kavra::boleto {

QString TkbBanco246::GetNomeBanco() { return QStringLiteral("ABC do Brasil"); }

QString TkbBanco246::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    return Modulo10(Z(ATitulo.Cedente.ContaBancaria.CodigoAgencia, 4) + Z(ATitulo.Carteira, 3) +
                    Z(ATitulo.NossoNumero, 10));
}

QString TkbBanco246::GetCampoLivreCodigoBarra(const TkbTitulo &ATitulo) {
    const QString ag = Z(ATitulo.Cedente.ContaBancaria.CodigoAgencia, 4);
    const QString cart = Z(ATitulo.Carteira, 3), nn = Z(ATitulo.NossoNumero, 10);
    return ag + cart + Z(ATitulo.Cedente.CodigoConvenio, 7) + nn + Modulo10(ag + cart + nn);
}

void TkbBanco246::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbCedente &c = ATitulo.Cedente;
    const TkbContaBancaria &a = c.ContaBancaria;
    AAgenciaCodigoCedente =
        Z(a.CodigoAgencia, 5) + u'/' + Z(c.CodigoCedente, 8) + c.DigitoCodigoCedente;
    ANossoNumero = Z(a.CodigoAgencia, 4) + Z(a.DigitoAgencia, 1) + u'/' + Z(ATitulo.Carteira, 3) +
                   u'/' + Z(ATitulo.NossoNumero, 10) + u'-' + ATitulo.DigitoNossoNumero();
    ACarteira = Z(ATitulo.Carteira, 3);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = a.UsoBanco.trimmed();
}

bool TkbBanco246::GerarRemessa(TkbCobranca *, QStringList &) { RecusarRemessa(QStringLiteral("246"), GetNomeBanco()); }
bool TkbBanco246::LerRetorno(TkbCobranca *, const QStringList &) { RecusarRetorno(QStringLiteral("246"), GetNomeBanco()); }

} // namespace kavra::boleto
