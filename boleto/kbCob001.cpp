#include "boleto/kbCob001.h"

namespace kavra::boleto {

namespace {
// A seven-character agreement carries a 17-digit nosso número.
bool convenio7(const TkbTitulo &t) { return t.Cedente.CodigoConvenio.size() == 7; }
QString nossoNumero(const TkbTitulo &t) {
    return FormatarCampo(t.NossoNumero, convenio7(t) ? 17 : 11, false, u'0');
}
} // namespace

QString TkbBanco001::GetNomeBanco() { return QStringLiteral("Banco do Brasil SA"); }

QString TkbBanco001::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    TkbDigitos d(ATitulo);
    d.Z(ATitulo.NossoNumero, convenio7(ATitulo) ? 17 : 11, TkbCampo::NossoNumero);
    return TextoDigito(d.Modulo11(9));
}

bool TkbBanco001::MontarCampoLivre(const TkbTitulo &ATitulo, TkbDigitos &ACampo) {
    using enum TkbCampo;
    const TkbCedente &c = ATitulo.Cedente;
    if (convenio7(ATitulo))
        ACampo.Fixo("000000").Z(ATitulo.NossoNumero, 17, NossoNumero);
    else
        ACampo.Z(ATitulo.NossoNumero, 11, NossoNumero)
            .Z(c.ContaBancaria.CodigoAgencia, 4, Agencia)
            .Z(c.CodigoCedente, 8, CodigoCedente);
    ACampo.Z(ATitulo.Carteira, 2, Carteira);
    return true;
}

void TkbBanco001::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbCedente &c = ATitulo.Cedente;
    const TkbContaBancaria &a = c.ContaBancaria;
    AAgenciaCodigoCedente = Z(a.CodigoAgencia, 4) + u'-' + a.DigitoAgencia + u'/' +
                            Z(c.CodigoCedente, 8) + u'-' + c.DigitoCodigoCedente;
    ANossoNumero = nossoNumero(ATitulo);
    if (a.ImprimirDigitoBoleto == 1) ANossoNumero += u'-' + ATitulo.DigitoNossoNumero();
    ACarteira = Z(ATitulo.Carteira, 2);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = a.UsoBanco.trimmed();
}

bool TkbBanco001::GerarRemessa(TkbCobranca *, QStringList &) { RecusarRemessa(QStringLiteral("001"), GetNomeBanco()); }
bool TkbBanco001::LerRetorno(TkbCobranca *, const QStringList &) { RecusarRetorno(QStringLiteral("001"), GetNomeBanco()); }

} // namespace kavra::boleto
