#include "boleto/kbCob237.h"

namespace kavra::boleto {

// The account may collect through a correspondent bank, which changes the
// digit, the free field and the printed texts. Correspondent 422 carries the
// current year inside the nosso número.

QString TkbBanco237::GetNomeBanco() { return QStringLiteral("BRADESCO S.A."); }

QString TkbBanco237::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    const TkbContaBancaria &a = ATitulo.Cedente.ContaBancaria;
    const QString &nn = ATitulo.NossoNumero;
    QString s;
    if (a.BancoCorrespondente == QLatin1String("320"))
        s = Z(ATitulo.Carteira, 2) + Z(a.CodigoAgenciaCorrespondente, 2) + Z(nn, 9);
    else if (a.BancoCorrespondente == QLatin1String("422"))
        s = Z(ATitulo.Carteira, 2) + AnoAtual2() + Z(nn, 8) + Modulo11Safra(Z(nn, 8), 9, false);
    else
        s = Z(ATitulo.Carteira, 2) + Z(nn, 11);
    return DigitoModulo11P(s);
}

QString TkbBanco237::GetCampoLivreCodigoBarra(const TkbTitulo &ATitulo) {
    const TkbContaBancaria &a = ATitulo.Cedente.ContaBancaria;
    const QString &bc = a.BancoCorrespondente;
    const QString &nn = ATitulo.NossoNumero;
    const QString inicio = Z(a.CodigoAgencia, 4) + Z(ATitulo.Carteira, 2);
    if (bc == QLatin1String("229") || bc == QLatin1String("707"))
        return inicio + Z(nn, 11) + Z(ATitulo.Cedente.CodigoCedente, 7) + u'0';
    if (bc == QLatin1String("422"))
        return inicio + AnoAtual2() + Z(nn, 8) + Modulo11Safra(Z(nn, 8), 9, false) +
               Z(a.NumeroConta, 7) + u'0';
    return inicio + Z(nn, 11) + Z(a.NumeroConta, 7) + u'0';
}

void TkbBanco237::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbCedente &c = ATitulo.Cedente;
    const TkbContaBancaria &a = c.ContaBancaria;
    const QString &bc = a.BancoCorrespondente;
    const QString &nn = ATitulo.NossoNumero;
    AAgenciaCodigoCedente = Z(a.CodigoAgencia, 4) + u'-' + a.DigitoAgencia + u'/' +
                            CodigoCedenteLargo(c.CodigoCedente) + u'-' + c.DigitoCodigoCedente;
    if (bc.isEmpty() && a.NossoNumeroRegraPadrao == 1) {
        ANossoNumero = Z(ATitulo.Carteira, 3) + u'/' + Primeiros(nn, 4) + u'/' + Z(nn, 7) + u'-' +
                       ATitulo.DigitoNossoNumero();
        ACarteira = Z(ATitulo.Carteira, 3);
        if (!a.UsoBanco.trimmed().isEmpty()) AUsoBanco = Z(a.UsoBanco, 7);
    } else if (bc != QLatin1String("422")) {
        ANossoNumero = Z(ATitulo.Carteira, 2) + u'/' + Z(nn, 11) + u'-' + ATitulo.DigitoNossoNumero();
        ACarteira = Z(ATitulo.Carteira, 2);
        AUsoBanco = a.UsoBanco;
    } else {
        ANossoNumero = Z(ATitulo.Carteira, 2) + u'/' + AnoAtual2() + Z(nn, 8) +
                       Modulo11Safra(nn, 9, false) + u'-' + ATitulo.DigitoNossoNumero();
        ACarteira = Z(ATitulo.Carteira, 2);
        const QString uso = a.UsoBanco.trimmed();
        AUsoBanco = uso.isEmpty() ? QStringLiteral("CIP130") : uso;
    }
    AEspecieDocumento = QStringLiteral("DM");
}

bool TkbBanco237::GerarRemessa(TkbCobranca *, QStringList &) { return false; }
bool TkbBanco237::LerRetorno(TkbCobranca *, const QStringList &) { return false; }

} // namespace kavra::boleto
