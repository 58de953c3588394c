/*
 * Gives bank 224 its name and printed slip texts, while the digit and the free field are inherited
 * from bank 707's class.
 */
#include "boleto/kbCob224.h"

namespace kavra::boleto {

QString TkbBanco224::GetNomeBanco() { return QStringLiteral("BANCO FIBRA"); }

void TkbBanco224::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbCedente &c = ATitulo.Cedente;
    const TkbContaBancaria &a = c.ContaBancaria;
    AAgenciaCodigoCedente = Z(a.CodigoAgencia, 4) + u'/' + Z(c.CodigoCedente, 9) + c.DigitoCodigoCedente;
    // The agency leads the printed number, ahead of the carteira at width 3 and the number at
    // width 10.
    ANossoNumero = Z(a.CodigoAgencia, 4) + u'/' + Z(ATitulo.Carteira, 3) + u'/' +
                   Z(ATitulo.NossoNumero, 10) + u'-' + ATitulo.DigitoNossoNumero();
    ACarteira = Z(ATitulo.Carteira, 3);
    AEspecieDocumento = QStringLiteral("DM");
    // Passed on untrimmed, so surrounding blanks reach the slip.
    AUsoBanco = a.UsoBanco;
}

} // namespace kavra::boleto
