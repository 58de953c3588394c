#include "boleto/kbCob021.h"

namespace kavra::boleto {

namespace {

// The two-digit ASBACE key that closes the free field.
QString chaveAsbace(const QString &t, int (*valor)(QChar)) {
    int soma = 0;
    int peso = 2;
    for (qsizetype i = t.size() - 1; i >= 0; --i) {
        int p = valor(t[i]) * peso;
        if (p > 9) p -= 9;
        soma += p;
        peso = peso == 2 ? 1 : 2;
    }
    int k1 = soma % 10 == 0 ? 0 : 10 - soma % 10;
    int r = Modulo11(t + QString::number(k1), 7, true).toInt();
    // Remainder 1 has no digit: move the first digit on. At most one of the
    // ten first digits leaves 1, so this runs once at most.
    for (int tentativas = 0; r == 1 && tentativas < 10; ++tentativas) {
        k1 = (k1 + 1) % 10;
        r = Modulo11(t + QString::number(k1), 7, true).toInt();
    }
    const int k2 = r == 0 ? 0 : 11 - r;
    return QString::number(k1) + QString::number(k2);
}

} // namespace

QString TkbBanco021::GetNomeBanco() { return QStringLiteral("BANESTES"); }

QString TkbBanco021::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    const QString nn = Z(ATitulo.NossoNumero, 8);
    const QString d1 = Modulo11(nn, 9, false);
    return d1 + Modulo11(nn + d1, 10, false);
}

QString TkbBanco021::GetCampoLivreCodigoBarra(const TkbTitulo &ATitulo) {
    const TkbContaBancaria &a = ATitulo.Cedente.ContaBancaria;
    const QString t = Z(ATitulo.NossoNumero, 8) + Primeiros(a.NumeroConta + a.DigitoConta, 11) +
                      QStringLiteral("4021");
    return t + chaveAsbace(t, &ValorDigito);
}

void TkbBanco021::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbCedente &c = ATitulo.Cedente;
    AAgenciaCodigoCedente = Z(c.ContaBancaria.CodigoAgencia, 4) + u'/' + Z(c.CodigoCedente, 11) +
                            u'-' + c.DigitoCodigoCedente;
    ANossoNumero = Z(ATitulo.NossoNumero, 8) + u'-' + ATitulo.DigitoNossoNumero();
    ACarteira = Z(ATitulo.Carteira, 2);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = c.ContaBancaria.UsoBanco.trimmed();
}

bool TkbBanco021::GerarRemessa(TkbCobranca *, QStringList &) { RecusarRemessa(QStringLiteral("021"), GetNomeBanco()); }
bool TkbBanco021::LerRetorno(TkbCobranca *, const QStringList &) { RecusarRetorno(QStringLiteral("021"), GetNomeBanco()); }

} // namespace kavra::boleto
