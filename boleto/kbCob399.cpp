#include "boleto/kbCob399.h"

namespace kavra::boleto {

// Registered collection and the unregistered "CNR" kind differ in digit, free
// field and printed texts. Correspondent 637 widens the account when its
// digit has one character.

QString TkbBanco399::GetNomeBanco() { return QStringLiteral("HSBC"); }

QString TkbBanco399::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    if (ATitulo.CobrancaRegistrada != 0) return Modulo11(Z(ATitulo.NossoNumero, 10), 7, false);
    return Modulo11(ATitulo.NossoNumero, 9, false);
}

QString TkbBanco399::GetCampoLivreCodigoBarra(const TkbTitulo &ATitulo) {
    const TkbContaBancaria &a = ATitulo.Cedente.ContaBancaria;
    if (ATitulo.CobrancaRegistrada != 0) {
        QString conta;
        if (a.BancoCorrespondente != QLatin1String("637"))
            conta = Z(a.NumeroConta, 5) + Z(a.DigitoConta, 2);
        else if (a.DigitoConta.size() == 1)
            conta = Z(a.NumeroConta, 6) + a.DigitoConta;
        else
            conta = Z(a.NumeroConta, 5) + a.DigitoConta;
        const QString nn = Z(ATitulo.NossoNumero, 10);
        return nn + Modulo11(nn, 7, false) + Z(a.CodigoAgencia, 4) + conta + QStringLiteral("001");
    }
    const QString &nn = ATitulo.NossoNumero;
    return Z(ATitulo.Cedente.CodigoCedente, 7) + Z(nn.left(qMax<qsizetype>(0, nn.size() - 3)), 13) +
           Z(ATitulo.DataJuliana, 4) + u'2';
}

void TkbBanco399::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &, QString &AEspecieDocumento,
                                 QString &AUsoBanco) {
    AEspecieDocumento.clear();
    if (ATitulo.CobrancaRegistrada != 1) return;
    const TkbContaBancaria &a = ATitulo.Cedente.ContaBancaria;
    QString conta;
    if (a.BancoCorrespondente == QLatin1String("637") && a.DigitoConta.size() == 1)
        conta = Z(a.NumeroConta, 6) + u'-' + a.DigitoConta;
    else
        conta = Z(a.NumeroConta, 5) + u'-' + Z(a.DigitoConta, 2);
    AAgenciaCodigoCedente = Z(a.CodigoAgencia, 4) + u'/' + conta;
    ANossoNumero = Z(ATitulo.NossoNumero, 10) + u'-' + ATitulo.DigitoNossoNumero();
    AUsoBanco = a.UsoBanco.trimmed();
}

bool TkbBanco399::GerarRemessa(TkbCobranca *, QStringList &) { RecusarRemessa(QStringLiteral("399"), GetNomeBanco()); }
bool TkbBanco399::LerRetorno(TkbCobranca *, const QStringList &) { RecusarRetorno(QStringLiteral("399"), GetNomeBanco()); }

} // namespace kavra::boleto
