#include "boleto/kbCob021.h"

namespace kavra::boleto {

namespace {

// The two-digit ASBACE key that closes the free field, appended to T.
void chaveAsbace(TkbDigitos &t) {
    // Weights 1 and 2 from the right; a product above 9 counts its digits.
    int soma = 0;
    int peso = 2;
    for (int i = t.Tamanho() - 1; i >= 0; --i) {
        int p = (t[i] - '0') * peso;
        if (p > 9) p -= 9;
        soma += p;
        peso ^= 3;
    }
    int k1 = soma % 10 == 0 ? 0 : 10 - soma % 10;
    const int n = t.Tamanho();
    t.Digito(k1);
    int r = t.Resto11(7);
    // Remainder 1 has no digit: move the first digit on. At most one of the
    // ten first digits leaves 1, so this runs once at most.
    for (int tentativas = 0; r == 1 && tentativas < 10; ++tentativas) {
        k1 = (k1 + 1) % 10;
        t.Cortar(n);
        t.Digito(k1);
        r = t.Resto11(7);
    }
    t.Digito(r == 0 ? 0 : 11 - r);
}

} // namespace

QString TkbBanco021::GetNomeBanco() { return QStringLiteral("BANESTES"); }

QString TkbBanco021::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    TkbDigitos nn(ATitulo);
    nn.Z(ATitulo.NossoNumero, 8, TkbCampo::NossoNumero);
    const int d1 = nn.Modulo11(9);
    const int d2 = nn.Digito(d1).Modulo11(10);
    return TextoDigito(d1) + TextoDigito(d2);
}

bool TkbBanco021::MontarCampoLivre(const TkbTitulo &ATitulo, TkbDigitos &ACampo) {
    const TkbContaBancaria &a = ATitulo.Cedente.ContaBancaria;
    // The account with its digit: the digit alone is no account.
    ACampo.Z(ATitulo.NossoNumero, 8, TkbCampo::NossoNumero)
        .Exigir(a.NumeroConta, TkbCampo::Conta)
        .Primeiros(a.NumeroConta + a.DigitoConta, 11, TkbCampo::Conta)
        .Fixo("4021");
    chaveAsbace(ACampo);
    return true;
}

void TkbBanco021::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbCedente &c = ATitulo.Cedente;
    AAgenciaCodigoCedente = Z(c.ContaBancaria.CodigoAgencia, 4) + u'/' + Z(c.CodigoCedente, 11) +
                            u'-' + c.DigitoCodigoCedente;
    ANossoNumero = Z(ATitulo.NossoNumero, 8) + u'-' + ATitulo.DigitoNossoNumero();
    ACarteira = Z(ATitulo.Carteira, 2);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = c.ContaBancaria.UsoBanco.trimmed();
}

bool TkbBanco021::GerarRemessa(TkbCobranca *, QStringList &) { RecusarRemessa(QStringLiteral("021"), GetNomeBanco()); }
bool TkbBanco021::LerRetorno(TkbCobranca *, const QStringList &) { RecusarRetorno(QStringLiteral("021"), GetNomeBanco()); }

} // namespace kavra::boleto
