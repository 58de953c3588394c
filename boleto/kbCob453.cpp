#include "boleto/kbCob453.h"

namespace kavra::boleto {

QString TkbBanco453::GetNomeBanco() { return QStringLiteral("BANCO RURAL"); }

QString TkbBanco453::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    const TkbContaBancaria &a = ATitulo.Cedente.ContaBancaria;
    const int r = Modulo10Pesos(Z(a.CodigoAgencia, 4) + Z(a.TipoContrato, 2) +
                                Z(a.NumeroContrato, 7) + Z(a.DigitoContrato, 1) +
                                Z(ATitulo.NossoNumero, 7))
                      .toInt();
    return QString::number(r == 0 ? 0 : 10 - r);
}

QString TkbBanco453::GetCampoLivreCodigoBarra(const TkbTitulo &ATitulo) {
    const TkbContaBancaria &a = ATitulo.Cedente.ContaBancaria;
    return u'0' + Z(a.CodigoAgencia, 3) + Z(a.TipoContrato, 2) + Z(a.NumeroContrato, 7) +
           Z(a.DigitoContrato, 1) + Z(ATitulo.NossoNumero, 7) + Z(ATitulo.DigitoNossoNumero(), 1) +
           QStringLiteral("000");
}

void TkbBanco453::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbContaBancaria &a = ATitulo.Cedente.ContaBancaria;
    AAgenciaCodigoCedente = Z(a.CodigoAgencia, 4) + u' ' + Z(a.TipoConta, 2) + u'.' +
                            Z(a.NumeroConta, 7) + u'-' + a.DigitoConta;
    ANossoNumero = Z(ATitulo.NossoNumero, 7) + u'-' + ATitulo.DigitoNossoNumero();
    ACarteira = QStringLiteral("CV");
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = Z(a.UsoBanco, 10);
}

bool TkbBanco453::GerarRemessa(TkbCobranca *, QStringList &) { RecusarRemessa(QStringLiteral("453"), GetNomeBanco()); }
bool TkbBanco453::LerRetorno(TkbCobranca *, const QStringList &) { RecusarRetorno(QStringLiteral("453"), GetNomeBanco()); }

} // namespace kavra::boleto
