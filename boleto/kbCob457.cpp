/*
 * Sets this bank's name and printed texts; the nosso número is shown behind its wallet, so wallet
 * 9 and number 123 print as 09/00000000123, a hyphen and the digit.
 */
#include "boleto/kbCob457.h"

namespace kavra::boleto {

QString TkbBanco457::GetNomeBanco() { return QStringLiteral("UY3"); }

void TkbBanco457::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbCedente &c = ATitulo.Cedente;
    const TkbContaBancaria &a = c.ContaBancaria;
    // CodigoCedenteLargo fills a payee code up to seven digits and leaves a longer one whole.
    AAgenciaCodigoCedente = Z(a.CodigoAgencia, 4) + u'-' + a.DigitoAgencia + u'/' +
                            CodigoCedenteLargo(c.CodigoCedente) + u'-' + c.DigitoCodigoCedente;
    ANossoNumero = Z(ATitulo.Carteira, 2) + u'/' + Z(ATitulo.NossoNumero, 11) + u'-' +
                   ATitulo.DigitoNossoNumero();
    ACarteira = Z(ATitulo.Carteira, 2);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = a.UsoBanco;
}

} // namespace kavra::boleto
