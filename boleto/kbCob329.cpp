#include "boleto/kbCob329.h"

namespace kavra::boleto {

QString TkbBanco329::GetNomeBanco() { return QStringLiteral("QI SCD"); }

QString TkbBanco329::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    return DigitoModulo11P(Z(ATitulo.Carteira, 2) + Z(ATitulo.NossoNumero, 11));
}

QString TkbBanco329::GetCampoLivreCodigoBarra(const TkbTitulo &ATitulo) {
    const TkbContaBancaria &a = ATitulo.Cedente.ContaBancaria;
    return Z(a.CodigoAgencia, 4) + Z(ATitulo.Carteira, 2) + Z(ATitulo.NossoNumero, 11) +
           Z(a.NumeroConta, 7) + u'0';
}

void TkbBanco329::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbCedente &c = ATitulo.Cedente;
    const TkbContaBancaria &a = c.ContaBancaria;
    AAgenciaCodigoCedente = Z(a.CodigoAgencia, 4) + u'/' + CodigoCedenteLargo(c.CodigoCedente) +
                            u'-' + c.DigitoCodigoCedente;
    ANossoNumero = Primeiros(ATitulo.NossoNumero, 11) + u'-' + ATitulo.DigitoNossoNumero();
    ACarteira = Z(ATitulo.Carteira, 3);
    AEspecieDocumento = QStringLiteral("DM");
    if (!a.UsoBanco.trimmed().isEmpty()) AUsoBanco = Z(a.UsoBanco, 7);
}

bool TkbBanco329::GerarRemessa(TkbCobranca *, QStringList &) { return false; }
bool TkbBanco329::LerRetorno(TkbCobranca *, const QStringList &) { return false; }

} // namespace kavra::boleto
