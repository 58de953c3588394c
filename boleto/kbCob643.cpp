/*
 * Supplies one bank's name and printed texts, and refuses remessa and retorno files by throwing.
 */
#include "boleto/kbCob643.h"

namespace kavra::boleto {

QString TkbBanco643::GetNomeBanco() { return QStringLiteral("Banco Pine S/A"); }

void TkbBanco643::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbCedente &c = ATitulo.Cedente;
    const TkbContaBancaria &a = c.ContaBancaria;
    AAgenciaCodigoCedente = Z(a.CodigoAgencia, 4) + u'/' + Z(c.CodigoCedente, 7);
    // The digit follows the ten-digit number with no hyphen between: agency 1, wallet 110 and
    // number 25 give 0001/110/0000000025 and then the digit.
    ANossoNumero = Z(a.CodigoAgencia, 4) + u'/' + Z(ATitulo.Carteira, 3) + u'/' +
                   Z(ATitulo.NossoNumero, 10) + ATitulo.DigitoNossoNumero();
    ACarteira = Z(ATitulo.Carteira, 3);
    AEspecieDocumento = QStringLiteral("DM");
    // Passed on as stored, outer blanks included.
    AUsoBanco = a.UsoBanco;
}

bool TkbBanco643::GerarRemessa(TkbCobranca *, QStringList &) { RecusarRemessa(QStringLiteral("643"), GetNomeBanco()); }
bool TkbBanco643::LerRetorno(TkbCobranca *, const QStringList &) { RecusarRetorno(QStringLiteral("643"), GetNomeBanco()); }

} // namespace kavra::boleto
