/*
 * Builds the slip data for bank 409, whose number carries two chained digits. The first covers the
 * ten-position number; the second covers a leading 1, the number and the first digit. The free
 * field holds both digits, and the printed number shows the second after the last slash.
 */
#include "boleto/kbCob409.h"

#include "platform/core/Format.h"

namespace kavra::boleto {

QString TkbBanco409::GetNomeBanco() { return QStringLiteral("UNIBANCO"); }

QString TkbBanco409::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    return TextoDigito(TkbDigitos(ATitulo).Z(ATitulo.NossoNumero, 10, TkbCampo::NossoNumero).Modulo11(9));
}

bool TkbBanco409::MontarCampoLivre(const TkbTitulo &ATitulo, TkbDigitos &ACampo) {
    using enum TkbCampo;
    const TkbContaBancaria &a = ATitulo.Cedente.ContaBancaria;
    TkbDigitos d(ATitulo);   // "1" + NN:10 + D1
    d.Fixo("1").Z(ATitulo.NossoNumero, 10, NossoNumero);
    // The offset of 1 skips the leading "1", which belongs to the second digit alone.
    const int d1 = DigitoDoResto11(Resto11Digitos(d.Dados() + 1, 10, 9));
    // The first digit must be appended before Modulo11 runs, so that the second one covers 12
    // positions.
    const int d2 = d.Digito(d1).Modulo11(9);
    // The due date is part of the field, year first: 5 March 2024 gives 240305. A changed due date
    // therefore needs a new free field. The widths are 2 + 6 + 4 + 1 + 10 + 1 + 1 = 25.
    ACampo.Fixo("04")
        .Z(kavra::ptbr::formatDateTime(QStringLiteral("yymmdd"), ATitulo.DataVencimento), 6, DataVencimento)
        .Z(a.CodigoAgencia, 4, Agencia).Z(a.DigitoAgencia, 1, DigitoAgencia)
        .Z(ATitulo.NossoNumero, 10, NossoNumero).Digito(d1).Digito(d2);
    return true;
}

void TkbBanco409::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbCedente &c = ATitulo.Cedente;
    const TkbContaBancaria &a = c.ContaBancaria;
    AAgenciaCodigoCedente = FormatarCampo(a.CodigoAgencia, 4, false, u' ') + u'-' +
                            Z(a.DigitoAgencia, 1) + u'/' + Z(c.CodigoCedente, 6) + u'-' +
                            Z(c.DigitoCodigoCedente, 1);
    const QString nnDv = Z(ATitulo.NossoNumero, 10) + ATitulo.DigitoNossoNumero();
    // Puts the 1 in front again, so this digit is taken over the same sequence as d2 in
    // MontarCampoLivre.
    ANossoNumero = QStringLiteral("1/") + nnDv + u'/' + Modulo11(u'1' + nnDv, 9, false);
    ACarteira = FormatarCampo(ATitulo.Carteira, 3, true, u' ');
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = a.UsoBanco.trimmed();
}

bool TkbBanco409::GerarRemessa(TkbCobranca *, QStringList &) { RecusarRemessa(QStringLiteral("409"), GetNomeBanco()); }
bool TkbBanco409::LerRetorno(TkbCobranca *, const QStringList &) { RecusarRetorno(QStringLiteral("409"), GetNomeBanco()); }

} // namespace kavra::boleto
