#include "boleto/kbCob004.h"

namespace kavra::boleto {

QString TkbBanco004::GetNomeBanco() { return QStringLiteral("BANCO DO NORDESTE"); }

QString TkbBanco004::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    return Modulo11(Z(ATitulo.NossoNumero, 7), 9, false);
}

QString TkbBanco004::GetCampoLivreCodigoBarra(const TkbTitulo &ATitulo) {
    const TkbContaBancaria &a = ATitulo.Cedente.ContaBancaria;
    return Z(a.CodigoAgencia, 4) + Z(a.NumeroConta, 7) + Z(a.DigitoConta, 1) +
           Z(ATitulo.NossoNumero, 7) + Z(ATitulo.DigitoNossoNumero(), 1) + Z(ATitulo.Carteira, 2) +
           QStringLiteral("000");
}

void TkbBanco004::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbCedente &c = ATitulo.Cedente;
    const TkbContaBancaria &a = c.ContaBancaria;
    AAgenciaCodigoCedente = Z(a.CodigoAgencia, 4) + u'-' + a.DigitoAgencia + u'/' +
                            Z(c.CodigoCedente, 7) + u'-' + c.DigitoCodigoCedente;
    ANossoNumero = Z(ATitulo.NossoNumero, 7) + u'-' + ATitulo.DigitoNossoNumero();
    ACarteira = Z(ATitulo.Carteira, 2);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = a.UsoBanco.trimmed();
}

bool TkbBanco004::GerarRemessa(TkbCobranca *, QStringList &) { RecusarRemessa(QStringLiteral("004"), GetNomeBanco()); }
bool TkbBanco004::LerRetorno(TkbCobranca *, const QStringList &) { RecusarRetorno(QStringLiteral("004"), GetNomeBanco()); }

} // namespace kavra::boleto
