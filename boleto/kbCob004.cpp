#include "boleto/kbCob004.h"

namespace kavra::boleto {

QString TkbBanco004::GetNomeBanco() { return QStringLiteral("BANCO DO NORDESTE"); }

namespace {
int digito(const TkbTitulo &t) {
    return TkbDigitos(t).Z(t.NossoNumero, 7, TkbCampo::NossoNumero).Modulo11(9);
}
} // namespace

QString TkbBanco004::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    return TextoDigito(digito(ATitulo));
}

bool TkbBanco004::MontarCampoLivre(const TkbTitulo &ATitulo, TkbDigitos &ACampo) {
    using enum TkbCampo;
    const TkbContaBancaria &a = ATitulo.Cedente.ContaBancaria;
    ACampo.Z(a.CodigoAgencia, 4, Agencia).Z(a.NumeroConta, 7, Conta).Z(a.DigitoConta, 1, DigitoConta)
        .Z(ATitulo.NossoNumero, 7, NossoNumero).Digito(digito(ATitulo))
        .Z(ATitulo.Carteira, 2, Carteira).Fixo("000");
    return true;
}

void TkbBanco004::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbCedente &c = ATitulo.Cedente;
    const TkbContaBancaria &a = c.ContaBancaria;
    AAgenciaCodigoCedente = Z(a.CodigoAgencia, 4) + u'-' + a.DigitoAgencia + u'/' +
                            Z(c.CodigoCedente, 7) + u'-' + c.DigitoCodigoCedente;
    ANossoNumero = Z(ATitulo.NossoNumero, 7) + u'-' + ATitulo.DigitoNossoNumero();
    ACarteira = Z(ATitulo.Carteira, 2);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = a.UsoBanco.trimmed();
}

bool TkbBanco004::GerarRemessa(TkbCobranca *, QStringList &) { RecusarRemessa(QStringLiteral("004"), GetNomeBanco()); }
bool TkbBanco004::LerRetorno(TkbCobranca *, const QStringList &) { RecusarRetorno(QStringLiteral("004"), GetNomeBanco()); }

} // namespace kavra::boleto
