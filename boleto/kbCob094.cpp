#include "boleto/kbCob094.h"

namespace kavra::boleto {

QString TkbBanco094::GetNomeBanco() { return QStringLiteral("Banco FINAXIS"); }

QString TkbBanco094::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    return DigitoModulo11P(TkbDigitos(ATitulo)
                               .Z(ATitulo.Carteira, 2, TkbCampo::Carteira)
                               .Z(ATitulo.NossoNumero, 10, TkbCampo::NossoNumero));
}

bool TkbBanco094::MontarCampoLivre(const TkbTitulo &ATitulo, TkbDigitos &ACampo) {
    using enum TkbCampo;
    ACampo.Z(ATitulo.Cedente.CodigoCedente, 12, CodigoCedente).Z(ATitulo.NossoNumero, 10, NossoNumero)
        .Z(ATitulo.Carteira, 2, Carteira).Fixo("3");
    return true;
}

void TkbBanco094::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbCedente &c = ATitulo.Cedente;
    const TkbContaBancaria &a = c.ContaBancaria;
    AAgenciaCodigoCedente = Z(a.CodigoAgencia, 4) + u'-' + a.DigitoAgencia + u'/' +
                            CodigoCedenteLargo(c.CodigoCedente) + u'-' + c.DigitoCodigoCedente;
    ANossoNumero = Primeiros(ATitulo.NossoNumero, 10) + u'-' + ATitulo.DigitoNossoNumero();
    ACarteira = Z(ATitulo.Carteira, 2);
    AEspecieDocumento = QStringLiteral("DM");
    if (!a.UsoBanco.trimmed().isEmpty()) AUsoBanco = Z(a.UsoBanco, 7);
}

bool TkbBanco094::GerarRemessa(TkbCobranca *, QStringList &) { return false; }
bool TkbBanco094::LerRetorno(TkbCobranca *, const QStringList &) { return false; }

} // namespace kavra::boleto
