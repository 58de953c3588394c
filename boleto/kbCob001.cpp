#include "boleto/kbCob001.h"

namespace kavra::boleto {

namespace {
// A seven-character agreement carries a 17-digit nosso número.
bool convenio7(const TkbTitulo &t) { return t.Cedente.CodigoConvenio.size() == 7; }
QString nossoNumero(const TkbTitulo &t) {
    return FormatarCampo(t.NossoNumero, convenio7(t) ? 17 : 11, false, u'0');
}
} // namespace

QString TkbBanco001::GetNomeBanco() { return QStringLiteral("Banco do Brasil SA"); }

QString TkbBanco001::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    return Modulo11(nossoNumero(ATitulo), 9, false);
}

QString TkbBanco001::GetCampoLivreCodigoBarra(const TkbTitulo &ATitulo) {
    const TkbCedente &c = ATitulo.Cedente;
    if (convenio7(ATitulo))
        return QStringLiteral("000000") + Z(ATitulo.NossoNumero, 17) + Z(ATitulo.Carteira, 2);
    return Z(ATitulo.NossoNumero, 11) + Z(c.ContaBancaria.CodigoAgencia, 4) +
           Z(c.CodigoCedente, 8) + Z(ATitulo.Carteira, 2);
}

void TkbBanco001::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbCedente &c = ATitulo.Cedente;
    const TkbContaBancaria &a = c.ContaBancaria;
    AAgenciaCodigoCedente = Z(a.CodigoAgencia, 4) + u'-' + a.DigitoAgencia + u'/' +
                            Z(c.CodigoCedente, 8) + u'-' + c.DigitoCodigoCedente;
    ANossoNumero = nossoNumero(ATitulo);
    if (a.ImprimirDigitoBoleto == 1) ANossoNumero += u'-' + ATitulo.DigitoNossoNumero();
    ACarteira = Z(ATitulo.Carteira, 2);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = a.UsoBanco.trimmed();
}

bool TkbBanco001::GerarRemessa(TkbCobranca *, QStringList &) { RecusarRemessa(QStringLiteral("001"), GetNomeBanco()); }
bool TkbBanco001::LerRetorno(TkbCobranca *, const QStringList &) { RecusarRetorno(QStringLiteral("001"), GetNomeBanco()); }

} // namespace kavra::boleto
