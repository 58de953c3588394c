#include "boleto/kbCob748.h"

namespace kavra::boleto {

namespace {
// The payee code, or the account number when the code is zero.
QString cedenteOuConta(const TkbTitulo &t) {
    const QString ced = FormatarCampo(t.Cedente.CodigoCedente, 5, false, u'0');
    return ced == QLatin1String("00000")
               ? FormatarCampo(t.Cedente.ContaBancaria.NumeroConta, 5, false, u'0')
               : ced;
}
} // namespace

QString TkbBanco748::GetNomeBanco() { return QStringLiteral("SICREDI"); }

QString TkbBanco748::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    const TkbContaBancaria &a = ATitulo.Cedente.ContaBancaria;
    return Modulo11(Z(a.CodigoAgencia, 4) + Z(a.PostoAgencia, 2) + cedenteOuConta(ATitulo) +
                        Z(ATitulo.NossoNumero, 8),
                    9, false);
}

QString TkbBanco748::GetCampoLivreCodigoBarra(const TkbTitulo &ATitulo) {
    const TkbContaBancaria &a = ATitulo.Cedente.ContaBancaria;
    const QString t = (ATitulo.CobrancaRegistrada == 1 ? u'1' : u'3') + Z(ATitulo.Carteira, 1) +
                      Z(ATitulo.NossoNumero + ATitulo.DigitoNossoNumero(), 9) +
                      Z(a.CodigoAgencia, 4) + Z(a.PostoAgencia, 2) + cedenteOuConta(ATitulo) +
                      QStringLiteral("10");
    return t + Modulo11(t, 9, false);
}

void TkbBanco748::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbCedente &c = ATitulo.Cedente;
    const TkbContaBancaria &a = c.ContaBancaria;
    AAgenciaCodigoCedente =
        Z(a.CodigoAgencia, 4) + u'.' + a.PostoAgencia + u'.' + Z(c.CodigoCedente, 5);
    ANossoNumero = Primeiros(ATitulo.NossoNumero, 2) + u'/' + Meio(ATitulo.NossoNumero, 3, 6) +
                   u'-' + ATitulo.DigitoNossoNumero();
    ACarteira = Z(ATitulo.Carteira, 3);
    AEspecieDocumento = QStringLiteral("DM");
    if (!a.UsoBanco.trimmed().isEmpty()) AUsoBanco = Z(a.UsoBanco, 7);
}

bool TkbBanco748::GerarRemessa(TkbCobranca *, QStringList &) { return false; }
bool TkbBanco748::LerRetorno(TkbCobranca *, const QStringList &) { return false; }

} // namespace kavra::boleto
