#include "boleto/kbCob033.h"

namespace kavra::boleto {

namespace {
// Nosso números of more than seven characters take the twelve-digit form.
bool longo(const TkbTitulo &t) { return t.NossoNumero.size() > 7; }

int digito(const TkbTitulo &t) {
    return TkbDigitos(t).Z(t.NossoNumero, longo(t) ? 12 : 7, TkbCampo::NossoNumero).Modulo11(9);
}
} // namespace

QString TkbBanco033::GetNomeBanco() { return QStringLiteral("Santander"); }

QString TkbBanco033::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    return TextoDigito(digito(ATitulo));
}

bool TkbBanco033::MontarCampoLivre(const TkbTitulo &ATitulo, TkbDigitos &ACampo) {
    using enum TkbCampo;
    ACampo.Fixo("9").Z(ATitulo.Cedente.CodigoCedente, 7, CodigoCedente);
    if (longo(ATitulo))
        ACampo.Z(ATitulo.NossoNumero, 12, NossoNumero);
    else
        ACampo.Fixo("00000").Z(ATitulo.NossoNumero, 7, NossoNumero);
    ACampo.Digito(digito(ATitulo)).Fixo("0").Z(ATitulo.Carteira, 3, Carteira);
    return true;
}

void TkbBanco033::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbCedente &c = ATitulo.Cedente;
    const TkbContaBancaria &a = c.ContaBancaria;
    AAgenciaCodigoCedente =
        Z(a.CodigoAgencia, 4) + u'/' + Z(c.CodigoCedente, c.CodigoCedente.size() > 7 ? 9 : 7);
    ANossoNumero = Z(ATitulo.NossoNumero, longo(ATitulo) ? 12 : 7) + u'-' + ATitulo.DigitoNossoNumero();
    ACarteira = Z(ATitulo.Carteira, 3);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = a.UsoBanco.trimmed();
}

bool TkbBanco033::GerarRemessa(TkbCobranca *, QStringList &) { RecusarRemessa(QStringLiteral("033"), GetNomeBanco()); }
bool TkbBanco033::LerRetorno(TkbCobranca *, const QStringList &) { RecusarRetorno(QStringLiteral("033"), GetNomeBanco()); }

} // namespace kavra::boleto
