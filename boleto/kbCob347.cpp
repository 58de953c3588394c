#include "boleto/kbCob347.h"

namespace kavra::boleto {

namespace {
QString digitoCampoLivre(const TkbTitulo &t) {
    return Modulo10(FormatarCampo(t.NossoNumero, 13, false, u'0') +
                    FormatarCampo(t.Cedente.ContaBancaria.CodigoAgencia, 4, false, u'0') +
                    FormatarCampo(t.Cedente.CodigoCedente, 7, false, u'0'));
}
} // namespace

QString TkbBanco347::GetNomeBanco() { return QStringLiteral("SUDAMERIS"); }

QString TkbBanco347::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    return Modulo11(Z(ATitulo.Carteira, 2) + Z(ATitulo.NossoNumero, 6), 9, false);
}

QString TkbBanco347::GetCampoLivreCodigoBarra(const TkbTitulo &ATitulo) {
    return Z(ATitulo.Cedente.ContaBancaria.CodigoAgencia, 4) + Z(ATitulo.Cedente.CodigoCedente, 7) +
           digitoCampoLivre(ATitulo) + Z(ATitulo.NossoNumero, 13);
}

void TkbBanco347::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbCedente &c = ATitulo.Cedente;
    AAgenciaCodigoCedente = Z(c.ContaBancaria.CodigoAgencia, 4) + u'.' + Z(c.CodigoCedente, 7) +
                            u'.' + digitoCampoLivre(ATitulo);
    ANossoNumero = Z(ATitulo.NossoNumero, 13);
    ACarteira = FormatarCampo(ATitulo.Carteira, 2, true, u' ');
    switch (ATitulo.EspecieDocumento) {
    case edDuplicataMercantil:
    case edDuplicataMercantialIndicacao: AEspecieDocumento = QStringLiteral("01"); break;
    case edDuplicataServico:
    case edDuplicataServicoIndicacao: AEspecieDocumento = QStringLiteral("08"); break;
    case edNotaSeguro: AEspecieDocumento = QStringLiteral("03"); break;
    case edRecibo: AEspecieDocumento = QStringLiteral("05"); break;
    default: AEspecieDocumento.clear(); break;
    }
    AUsoBanco = c.ContaBancaria.UsoBanco.trimmed();
}

bool TkbBanco347::GerarRemessa(TkbCobranca *, QStringList &) { RecusarRemessa(QStringLiteral("347"), GetNomeBanco()); }
bool TkbBanco347::LerRetorno(TkbCobranca *, const QStringList &) { RecusarRetorno(QStringLiteral("347"), GetNomeBanco()); }

} // namespace kavra::boleto
