/*
 * Builds one bank's nosso número digit, free field and printed texts. The digit comes from
 * Modulo10 over eight digits of the number, but neither the free field nor the printed number
 * carries it.
 */
#include "boleto/kbCob653.h"

namespace kavra::boleto {

QString TkbBanco653::GetNomeBanco() { return QStringLiteral("Banco Indusval S. A. - Voiter"); }

QString TkbBanco653::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    return TextoDigito(TkbDigitos(ATitulo).Z(ATitulo.NossoNumero, 8, TkbCampo::NossoNumero).Modulo10());
}

bool TkbBanco653::MontarCampoLivre(const TkbTitulo &ATitulo, TkbDigitos &ACampo) {
    // Fixed digits frame the number and the company code: 5 + 8 + 8 + 4 = 25. Agency and account
    // have no place in it.
    ACampo.Fixo("30000").Z(ATitulo.NossoNumero, 8, TkbCampo::NossoNumero)
        .Z(ATitulo.Cedente.CodigoEmpresaBanco, 8, TkbCampo::CodigoEmpresa).Fixo("0000");
    return true;
}

void TkbBanco653::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbCedente &c = ATitulo.Cedente;
    AAgenciaCodigoCedente = Z(c.ContaBancaria.CodigoAgencia, 4) + u'/' + Z(c.CodigoCedente, 9) +
                            u'-' + c.DigitoCodigoCedente;
    ANossoNumero = Z(ATitulo.NossoNumero, 8);
    ACarteira = Z(ATitulo.Carteira, 3);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = c.ContaBancaria.UsoBanco.trimmed();
}

} // namespace kavra::boleto
