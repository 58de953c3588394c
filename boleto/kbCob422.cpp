#include "boleto/kbCob422.h"

namespace kavra::boleto {

QString TkbBanco422::GetNomeBanco() { return QStringLiteral("Banco Safra"); }

QString TkbBanco422::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    return Modulo11Safra(Z(ATitulo.NossoNumero, 8), 9, false);
}

QString TkbBanco422::GetCampoLivreCodigoBarra(const TkbTitulo &ATitulo) {
    const TkbCedente &c = ATitulo.Cedente;
    const TkbContaBancaria &a = c.ContaBancaria;
    return u'7' + Z(a.CodigoAgencia, 5) + Z(a.NumeroConta, 8) + Z(c.DigitoCodigoCedente, 1) +
           Z(ATitulo.NossoNumero, 8) + Z(ATitulo.DigitoNossoNumero(), 1) + u'2';
}

void TkbBanco422::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbCedente &c = ATitulo.Cedente;
    const TkbContaBancaria &a = c.ContaBancaria;
    AAgenciaCodigoCedente = Z(a.CodigoAgencia, 5) + u'/' + Z(c.CodigoCedente, 8) + u'-' +
                            Z(c.DigitoCodigoCedente, 1);
    ANossoNumero = Z(ATitulo.NossoNumero, 8) + u'-' + ATitulo.DigitoNossoNumero();
    ACarteira = Z(ATitulo.Carteira, 2);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = a.UsoBanco.trimmed();
}

bool TkbBanco422::GerarRemessa(TkbCobranca *, QStringList &) { RecusarRemessa(QStringLiteral("422"), GetNomeBanco()); }
bool TkbBanco422::LerRetorno(TkbCobranca *, const QStringList &) { RecusarRetorno(QStringLiteral("422"), GetNomeBanco()); }

} // namespace kavra::boleto
