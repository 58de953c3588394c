#include "boleto/kbCob653.h"

namespace kavra::boleto {

QString TkbBanco653::GetNomeBanco() { return QStringLiteral("Banco Indusval S. A. - Voiter"); }

QString TkbBanco653::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    return Modulo10(Z(ATitulo.NossoNumero, 8));
}

QString TkbBanco653::GetCampoLivreCodigoBarra(const TkbTitulo &ATitulo) {
    return QStringLiteral("30000") + Z(ATitulo.NossoNumero, 8) +
           Z(ATitulo.Cedente.CodigoEmpresaBanco, 8) + QStringLiteral("0000");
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
