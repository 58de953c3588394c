/*
 * Builds the nosso número digit, the free field and the printed texts for bank 237. All three
 * branch on the account's correspondent bank, but group the codes differently: 320 matters to the
 * digit, 229 and 707 to the free field, 422 to all of them. A new correspondent therefore has to
 * be considered in each method separately.
 */
#include "boleto/kbCob237.h"

namespace kavra::boleto {

// The account may collect through a correspondent bank, which changes the
// digit, the free field and the printed texts. Correspondent 422 carries the
// current year inside the nosso número.

QString TkbBanco237::GetNomeBanco() { return QStringLiteral("BRADESCO S.A."); }

namespace {

// Correspondent 422: the year, NN:8 and NN:8's own Safra digit.
void anoNossoNumeroSafra(const TkbTitulo &t, TkbDigitos &d) {
    // The year comes from the clock at each call, so the digit and the free field of a title agree
    // only if both are computed in the same year. 2025 gives the digits 2 and 5.
    const int ano = kavra::DateTime::today().year() % 100;
    d.Digito(ano / 10).Digito(ano % 10).Z(t.NossoNumero, 8, TkbCampo::NossoNumero);
    // Reads back the eight digits just appended, which keeps the year and whatever the buffer held
    // before out of this inner digit.
    d.Digito(DigitoSafra(Resto11Digitos(d.Dados() + d.Tamanho() - 8, 8, 9)));
}

} // namespace

QString TkbBanco237::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    using enum TkbCampo;
    const TkbContaBancaria &a = ATitulo.Cedente.ContaBancaria;
    TkbDigitos s(ATitulo);
    s.Z(ATitulo.Carteira, 2, Carteira);
    // Each branch adds 11 digits after the carteira: 2 + 9 for 320, 2 + 8 + 1 for 422, and 11
    // otherwise. The digit thus covers 13 positions in every case.
    if (a.BancoCorrespondente == QLatin1String("320"))
        s.Z(a.CodigoAgenciaCorrespondente, 2, AgenciaCorrespondente).Z(ATitulo.NossoNumero, 9, NossoNumero);
    else if (a.BancoCorrespondente == QLatin1String("422"))
        anoNossoNumeroSafra(ATitulo, s);
    else
        s.Z(ATitulo.NossoNumero, 11, NossoNumero);
    return DigitoModulo11P(s);
}

bool TkbBanco237::MontarCampoLivre(const TkbTitulo &ATitulo, TkbDigitos &ACampo) {
    using enum TkbCampo;
    const TkbContaBancaria &a = ATitulo.Cedente.ContaBancaria;
    const QString &bc = a.BancoCorrespondente;
    ACampo.Z(a.CodigoAgencia, 4, Agencia).Z(ATitulo.Carteira, 2, Carteira);
    // These two correspondents identify the beneficiary by its code instead of the account number.
    // Both take 7 positions, so the field keeps its length.
    if (bc == QLatin1String("229") || bc == QLatin1String("707")) {
        ACampo.Z(ATitulo.NossoNumero, 11, NossoNumero).Z(ATitulo.Cedente.CodigoCedente, 7, CodigoCedente);
    } else {
        if (bc == QLatin1String("422"))
            anoNossoNumeroSafra(ATitulo, ACampo);
        else
            ACampo.Z(ATitulo.NossoNumero, 11, NossoNumero);
        ACampo.Z(a.NumeroConta, 7, Conta);
    }
    // The closing zero completes 25 positions: 4 + 2 + 11 + 7 + 1.
    ACampo.Fixo("0");
    return true;
}

void TkbBanco237::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbCedente &c = ATitulo.Cedente;
    const TkbContaBancaria &a = c.ContaBancaria;
    const QString &bc = a.BancoCorrespondente;
    const QString &nn = ATitulo.NossoNumero;
    AAgenciaCodigoCedente = Z(a.CodigoAgencia, 4) + u'-' + a.DigitoAgencia + u'/' +
                            CodigoCedenteLargo(c.CodigoCedente) + u'-' + c.DigitoCodigoCedente;
    if (bc.isEmpty() && a.NossoNumeroRegraPadrao == 1) {
        ANossoNumero = Z(ATitulo.Carteira, 3) + u'/' + Primeiros(nn, 4) + u'/' + Z(nn, 7) + u'-' +
                       ATitulo.DigitoNossoNumero();
        ACarteira = Z(ATitulo.Carteira, 3);
        // A blank value leaves the caller's text in place, unlike the other two branches, which
        // overwrite it.
        if (!a.UsoBanco.trimmed().isEmpty()) AUsoBanco = Z(a.UsoBanco, 7);
    } else if (bc != QLatin1String("422")) {
        // Also serves an account with no correspondent whose NossoNumeroRegraPadrao is not 1.
        ANossoNumero = Z(ATitulo.Carteira, 2) + u'/' + Z(nn, 11) + u'-' + ATitulo.DigitoNossoNumero();
        ACarteira = Z(ATitulo.Carteira, 2);
        AUsoBanco = a.UsoBanco;
    } else {
        // Shows the same parts as the 422 free field: year, eight digits and their inner digit,
        // followed by the title's own digit.
        ANossoNumero = Z(ATitulo.Carteira, 2) + u'/' + AnoAtual2() + Z(nn, 8) +
                       Modulo11Safra(nn, 9, false) + u'-' + ATitulo.DigitoNossoNumero();
        ACarteira = Z(ATitulo.Carteira, 2);
        const QString uso = a.UsoBanco.trimmed();
        AUsoBanco = uso.isEmpty() ? QStringLiteral("CIP130") : uso;
    }
    AEspecieDocumento = QStringLiteral("DM");
}

// Reports failure by the return value alone and leaves the list as it was.
bool TkbBanco237::GerarRemessa(TkbCobranca *, QStringList &) { return false; }
bool TkbBanco237::LerRetorno(TkbCobranca *, const QStringList &) { return false; }

} // namespace kavra::boleto
