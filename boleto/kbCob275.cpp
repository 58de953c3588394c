#include "boleto/kbCob275.h"

namespace kavra::boleto {

QString TkbBanco275::GetNomeBanco() { return QStringLiteral("Banco Real S.A."); }

QString TkbBanco275::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    const TkbContaBancaria &a = ATitulo.Cedente.ContaBancaria;
    return Modulo10(Z(ATitulo.NossoNumero, 15) + Z(a.CodigoAgencia, 4) + Z(a.NumeroConta, 7));
}

QString TkbBanco275::GetCampoLivreCodigoBarra(const TkbTitulo &ATitulo) {
    const TkbContaBancaria &a = ATitulo.Cedente.ContaBancaria;
    return Z(a.CodigoAgencia, 4) + Z(a.NumeroConta, 7) + Z(a.DigitoConta, 1) +
           Z(ATitulo.NossoNumero, 13);
}

void TkbBanco275::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbContaBancaria &a = ATitulo.Cedente.ContaBancaria;
    AAgenciaCodigoCedente = Z(a.CodigoAgencia, 4) + u'/' + Z(a.NumeroConta, 7) + u'-' + a.DigitoConta;
    ANossoNumero = Z(ATitulo.NossoNumero, 15) + u'-' + ATitulo.DigitoNossoNumero();
    ACarteira = Z(ATitulo.Carteira, 1);
    AEspecieDocumento.clear();
    AUsoBanco = a.UsoBanco.trimmed();
}

// Real's files are answered under the code of its successor, 356.
bool TkbBanco275::GerarRemessa(TkbCobranca *, QStringList &) { RecusarRemessa(QStringLiteral("356"), GetNomeBanco()); }
bool TkbBanco275::LerRetorno(TkbCobranca *, const QStringList &) { RecusarRetorno(QStringLiteral("356"), GetNomeBanco()); }

} // namespace kavra::boleto
