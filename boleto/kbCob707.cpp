#include "boleto/kbCob707.h"

namespace kavra::boleto {

QString TkbBanco707::GetNomeBanco() { return QStringLiteral("DAYCOVAL"); }

QString TkbBanco707::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    const TkbContaBancaria &a = ATitulo.Cedente.ContaBancaria;
    return Modulo10(Z(a.CodigoAgencia, 4) + Z(ATitulo.Carteira, 3) + Z(ATitulo.NossoNumero, 10));
}

QString TkbBanco707::GetCampoLivreCodigoBarra(const TkbTitulo &ATitulo) {
    const TkbContaBancaria &a = ATitulo.Cedente.ContaBancaria;
    return Z(a.CodigoAgencia, 4) + Z(ATitulo.Carteira, 3) + Z(ATitulo.Cedente.CodigoConvenio, 7) +
           Z(ATitulo.NossoNumero, 10) + CalcularDigitoNossoNumero(ATitulo);
}

void TkbBanco707::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbCedente &c = ATitulo.Cedente;
    const TkbContaBancaria &a = c.ContaBancaria;
    AAgenciaCodigoCedente = Z(a.CodigoAgencia, 4) + u'-' + a.DigitoAgencia + u'/' +
                            Z(c.CodigoCedente, 7) + u'-' + c.DigitoCodigoCedente;
    ANossoNumero = Z(a.CodigoAgencia, 4) + a.DigitoAgencia + u'/' + Z(ATitulo.Carteira, 3) + u'/' +
                   Z(ATitulo.NossoNumero, 10) + u'-' + ATitulo.DigitoNossoNumero();
    ACarteira = Z(ATitulo.Carteira, 3);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = a.UsoBanco;
}

bool TkbBanco707::GerarRemessa(TkbCobranca *, QStringList &) { return false; }
bool TkbBanco707::LerRetorno(TkbCobranca *, const QStringList &) { return false; }

} // namespace kavra::boleto
