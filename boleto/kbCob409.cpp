#include "boleto/kbCob409.h"

#include "platform/core/Format.h"

namespace kavra::boleto {

QString TkbBanco409::GetNomeBanco() { return QStringLiteral("UNIBANCO"); }

QString TkbBanco409::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    return Modulo11(Z(ATitulo.NossoNumero, 10), 9, false);
}

QString TkbBanco409::GetCampoLivreCodigoBarra(const TkbTitulo &ATitulo) {
    const TkbContaBancaria &a = ATitulo.Cedente.ContaBancaria;
    const QString nn = Z(ATitulo.NossoNumero, 10);
    const QString d1 = Modulo11(nn, 9, false);
    const QString d2 = Modulo11(u'1' + nn + d1, 9, false);
    return QStringLiteral("04") + kavra::ptbr::formatDateTime(QStringLiteral("yymmdd"), ATitulo.DataVencimento) +
           Z(a.CodigoAgencia, 4) + Z(a.DigitoAgencia, 1) + nn + d1 + d2;
}

void TkbBanco409::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbCedente &c = ATitulo.Cedente;
    const TkbContaBancaria &a = c.ContaBancaria;
    AAgenciaCodigoCedente = FormatarCampo(a.CodigoAgencia, 4, false, u' ') + u'-' +
                            Z(a.DigitoAgencia, 1) + u'/' + Z(c.CodigoCedente, 6) + u'-' +
                            Z(c.DigitoCodigoCedente, 1);
    const QString nnDv = Z(ATitulo.NossoNumero, 10) + ATitulo.DigitoNossoNumero();
    ANossoNumero = QStringLiteral("1/") + nnDv + u'/' + Modulo11(u'1' + nnDv, 9, false);
    ACarteira = FormatarCampo(ATitulo.Carteira, 3, true, u' ');
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = a.UsoBanco.trimmed();
}

bool TkbBanco409::GerarRemessa(TkbCobranca *, QStringList &) { RecusarRemessa(QStringLiteral("409"), GetNomeBanco()); }
bool TkbBanco409::LerRetorno(TkbCobranca *, const QStringList &) { RecusarRetorno(QStringLiteral("409"), GetNomeBanco()); }

} // namespace kavra::boleto
