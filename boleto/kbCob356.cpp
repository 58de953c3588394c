#include "boleto/kbCob356.h"

namespace kavra::boleto {

QString TkbBanco356::GetNomeBanco() { return QStringLiteral("Banco Real ABN AMRO"); }

QString TkbBanco356::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    const TkbContaBancaria &a = ATitulo.Cedente.ContaBancaria;
    return Modulo10(Z(ATitulo.NossoNumero, 15) + Z(a.CodigoAgencia, 4) + Z(a.NumeroConta, 7));
}

QString TkbBanco356::GetCampoLivreCodigoBarra(const TkbTitulo &ATitulo) {
    const TkbContaBancaria &a = ATitulo.Cedente.ContaBancaria;
    const QString ag = Z(a.CodigoAgencia, 4), cc = Z(a.NumeroConta, 7), nn = Z(ATitulo.NossoNumero, 13);
    return ag + cc + Modulo10(nn + ag + cc) + nn;
}

void TkbBanco356::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbContaBancaria &a = ATitulo.Cedente.ContaBancaria;
    const QString ag = Z(a.CodigoAgencia, 4), cc = Z(a.NumeroConta, 7);
    AAgenciaCodigoCedente = ag + u'/' + cc + u'-' + Modulo10(Z(ATitulo.NossoNumero, 7) + ag + cc);
    ANossoNumero = Z(ATitulo.NossoNumero, 7);
    ACarteira = Z(ATitulo.Carteira, 2);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = a.UsoBanco.trimmed();
}

bool TkbBanco356::GerarRemessa(TkbCobranca *, QStringList &) { RecusarRemessa(QStringLiteral("356"), GetNomeBanco()); }
bool TkbBanco356::LerRetorno(TkbCobranca *, const QStringList &) { RecusarRetorno(QStringLiteral("356"), GetNomeBanco()); }

} // namespace kavra::boleto
