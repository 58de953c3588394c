/*
 * Builds the slip data for bank 275, borrowing the nosso número digit from bank 356 but laying out
 * its own free field and printed texts.
 */
#include "boleto/kbCob275.h"
#include "boleto/kbCob356.h"

namespace kavra::boleto {

QString TkbBanco275::GetNomeBanco() { return QStringLiteral("Banco Real S.A."); }

// The digit as bank 356's.
QString TkbBanco275::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    // A temporary object is enough, as that calculation reads nothing but the title. It takes the
    // number at width 15.
    return TkbBanco356().CalcularDigitoNossoNumero(ATitulo);
}

bool TkbBanco275::MontarCampoLivre(const TkbTitulo &ATitulo, TkbDigitos &ACampo) {
    using enum TkbCampo;
    const TkbContaBancaria &a = ATitulo.Cedente.ContaBancaria;
    // The widths add up to 25: 4 + 7 + 1 + 13. The eighth-from-start group is the account's stored
    // digit, where bank 356 puts a calculated one.
    ACampo.Z(a.CodigoAgencia, 4, Agencia).Z(a.NumeroConta, 7, Conta).Z(a.DigitoConta, 1, DigitoConta)
        .Z(ATitulo.NossoNumero, 13, NossoNumero);
    return true;
}

void TkbBanco275::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbContaBancaria &a = ATitulo.Cedente.ContaBancaria;
    AAgenciaCodigoCedente = Z(a.CodigoAgencia, 4) + u'/' + Z(a.NumeroConta, 7) + u'-' + a.DigitoConta;
    // Width 15 matches the width over which the digit is calculated, not the 13 of the free field.
    ANossoNumero = Z(ATitulo.NossoNumero, 15) + u'-' + ATitulo.DigitoNossoNumero();
    ACarteira = Z(ATitulo.Carteira, 1);
    // Cleared so that no text from an earlier use of the caller's string is printed.
    AEspecieDocumento.clear();
    AUsoBanco = a.UsoBanco.trimmed();
}

// Real's files are answered under the code of its successor, 356.
bool TkbBanco275::GerarRemessa(TkbCobranca *, QStringList &) { RecusarRemessa(QStringLiteral("356"), GetNomeBanco()); }
bool TkbBanco275::LerRetorno(TkbCobranca *, const QStringList &) { RecusarRetorno(QStringLiteral("356"), GetNomeBanco()); }

} // namespace kavra::boleto
