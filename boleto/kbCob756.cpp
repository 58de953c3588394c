#include "boleto/kbCob756.h"

namespace kavra::boleto {

QString TkbBanco756::GetNomeBanco() { return QStringLiteral("SICOOB"); }

QString TkbBanco756::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    const TkbCedente &c = ATitulo.Cedente;
    const QString s = Z(c.ContaBancaria.CodigoAgencia, 4) +
                      Z(Z(c.CodigoCedente, 9) + Z(c.DigitoCodigoCedente, 1), 10) +
                      Z(ATitulo.NossoNumero, 7);
    static const int pesos[4] = {3, 1, 9, 7};
    int soma = 0;
    for (qsizetype i = 0; i < s.size(); ++i) soma += ValorDigito(s[i]) * pesos[i % 4];
    const int r = soma % 11;
    return QString::number(r < 2 ? 0 : 11 - r);
}

QString TkbBanco756::GetCampoLivreCodigoBarra(const TkbTitulo &ATitulo) {
    const TkbCedente &c = ATitulo.Cedente;
    return Z(ATitulo.Carteira, 1) + Z(c.ContaBancaria.CodigoAgencia, 4) + Z(ATitulo.Carteira, 2) +
           Z(RemoverZerosEsquerda(c.CodigoCedente), 6) + Z(c.DigitoCodigoCedente, 1) +
           Z(ATitulo.NossoNumero, 7) + Z(ATitulo.DigitoNossoNumero(), 1) +
           FormatarCampo(ATitulo.Parcela, 3, true, u'0');
}

void TkbBanco756::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbCedente &c = ATitulo.Cedente;
    const TkbContaBancaria &a = c.ContaBancaria;
    AAgenciaCodigoCedente = Z(a.CodigoAgencia, 4) + u'/' + Z(RemoverZerosEsquerda(c.CodigoCedente), 6) +
                            c.DigitoCodigoCedente;
    ANossoNumero = Z(ATitulo.NossoNumero, 7);
    if (a.ImprimirDigitoBoleto == 1) ANossoNumero += u'-' + ATitulo.DigitoNossoNumero();
    ACarteira = Z(ATitulo.Carteira, 1);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = a.UsoBanco.trimmed();
}

bool TkbBanco756::GerarRemessa(TkbCobranca *, QStringList &) { return false; }
bool TkbBanco756::LerRetorno(TkbCobranca *, const QStringList &) { return false; }

} // namespace kavra::boleto
