#include "boleto/kbCob745.h"

namespace kavra::boleto {

QString TkbBanco745::GetNomeBanco() { return QStringLiteral("CITIBANK"); }

QString TkbBanco745::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    return Modulo11Base9(Z(ATitulo.NossoNumero, 11));
}

QString TkbBanco745::GetCampoLivreCodigoBarra(const TkbTitulo &ATitulo) {
    const QString nn = Z(ATitulo.NossoNumero, 11);
    return u'3' + Z(ATitulo.Carteira, 3) + Z(ATitulo.Cedente.CodigoConvenio, 9) + nn +
           Modulo11Base9(nn);
}

void TkbBanco745::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &, QString &AEspecieDocumento,
                                 QString &AUsoBanco) {
    const TkbCedente &c = ATitulo.Cedente;
    AAgenciaCodigoCedente = Z(c.ContaBancaria.CodigoAgencia, 4) + u'/' + Z(c.CodigoConvenio, 9);
    ANossoNumero = Z(ATitulo.NossoNumero, 10) + u'-' + ATitulo.DigitoNossoNumero();
    if (ATitulo.EspecieDocumento == edDuplicataMercantil)
        AEspecieDocumento = QStringLiteral("DM");
    else if (ATitulo.EspecieDocumento == edDuplicataMercantialIndicacao)
        AEspecieDocumento = QStringLiteral("DMI");
    AUsoBanco = c.ContaBancaria.UsoBanco.trimmed();
}

bool TkbBanco745::GerarRemessa(TkbCobranca *, QStringList &) { RecusarRemessa(QStringLiteral("745"), GetNomeBanco()); }
bool TkbBanco745::LerRetorno(TkbCobranca *, const QStringList &) { RecusarRetorno(QStringLiteral("745"), GetNomeBanco()); }

} // namespace kavra::boleto
