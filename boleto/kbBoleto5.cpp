/*
 * Draws and fills the standard page that serves many banks, with the differences between banks
 * held in two tables and in conditions on the bank and correspondent codes. The constructor loads
 * the logos of every bank in the table, and PrepararBoleto picks the one that fits the title.
 * Filling starts from common fields, applies the bank's exceptions, then splits them into a
 * delivery copy and a grid copy before writing the sections. The receipt drawing, its heading
 * switch and the two text lookups are shared with other layouts.
 */
#include "boleto/kbBoleto5.h"

#include "boleto/kbBoletoPreenchimento.h"

namespace kavra::boleto {

using namespace kavra::report;

namespace {

// The logo components of each bank, per section; the bank-name field stays
// under the logo for the two banks whose logo was drawn over it.
struct LogoBancoPadrao {
    // Compared as exact text, leading zeros included: "033" matches, "33" does not.
    const char *banco;
    const char *secoes[4];   // delivery receipt, payer's receipt, registration stub, compensation stub
    bool nomeSobLogo;
};

// The four names follow the numeric order of TkbSecao, because int(s) indexes them. A null name
// means no logo in that section, as on the delivery receipt of 707 and 224. That leaves 14 logos
// in the delivery list and 16 in the others, so a position in one list does not identify the same
// bank in another; PrepararBoleto goes by name.
const LogoBancoPadrao kLogos[] = {
    {"033", {"imgNomeBancoEntregaSantander", "imgNomeBancoSantander", "imgNomeBancoSantander2", "imgNomeBancoSantander3"}, false},
    {"246", {"imgNomeBancoEntregaABC", "imgNomeBancoABC", "imgNomeBancoABC2", "imgNomeBancoABC3"}, false},
    {"212", {"imgNomeBancoEntregaOriginal", "imgNomeBancoOriginal", "imgNomeBancoOriginal2", "imgNomeBancoOriginal3"}, false},
    {"399", {"imgNomeBancoEntrega", "imgNomeBanco", "imgNomeBanco2", "imgNomeBanco03"}, true},
    {"356", {"imgNomeBancoEntregaReal", "imgNomeBancoReal", "imgNomeBancoReal2", "imgNomeBancoReal3"}, true},
    {"748", {"imgNomeBancoEntregaSicredi", "imgNomeBancoSicredi", "imgNomeBancoSicredi2", "imgNomeBancoSicredi3"}, false},
    {"341", {"imgNomeBancoEntregaItau", "imgNomeBancoItau", "imgNomeBancoItau2", "imgNomeBancoItau3"}, false},
    {"653", {"imgNomeBancoEntregaVoiter", "imgNomeBancoVoiter", "imgNomeBancoVoiter2", "imgNomeBancoVoiter3"}, false},
    {"756", {"imgNomeBancoEntregaSicoob", "imgNomeBancoSicoob", "imgNomeBancoSicoob2", "imgNomeBancoSicoob3"}, false},
    {"707", {nullptr, "imgNomeBancoDaycoval1", "imgNomeBancoDaycoval2", "imgNomeBancoDaycoval3"}, false},
    {"224", {nullptr, "imgNomeBancoFibra1", "imgNomebancoFibra2", "imgNomeBancoFibra3"}, false},
    {"643", {"imgNomeBancoEntregaPine", "imgNomeBancoPine1", "imgNomeBancoPine2", "imgNomeBancoPine3"}, false},
    {"329", {"imgNomeBancoEntregaQI", "imgNomeBancoQI", "imgNomeBancoQI2", "imgNomeBancoQI3"}, false},
    {"604", {"imgNomeBancoEntregaIndustrial", "imgNomeBancoIndustrial", "imgNomeBancoIndustrial2", "imgNomeBancoIndustrial3"}, false},
    {"457", {"imgNomeBancoEntregaUY3", "imgNomeBancoUY3", "imgNomeBancoUY32", "imgNomeBancoUY33"}, false},
    {"094", {"imgNomeBancoEntregaFinaxis", "imgNomeBancoFinaxis", "imgNomeBancoFinaxis2", "imgNomeBancoFinaxis3"}, false},
};

// Returns a pointer into the constant table, so the caller frees nothing; null means the bank has
// no logo here and its name is printed instead.
const LogoBancoPadrao *logoDoBanco(const QString &banco) {
    for (const LogoBancoPadrao &l : kLogos)
        if (banco == QLatin1String(l.banco)) return &l;
    return nullptr;
}

// Code boxes that do not follow code + "-" + check digit.
struct CodigoEspecial {
    const char *banco;
    const char *correspondente;   // null: any
    const char *texto;
};

// The first matching row wins, so a row with a null correspondent would hide later rows of the
// same bank. For 237, correspondent 229 gives 237-2 and 707 gives 237-4; with another
// correspondent no row matches and the usual code and digit are used.
const CodigoEspecial kCodigos[] = {
    {"237", "229", "237-2"}, {"094", nullptr, "094-1"}, {"748", nullptr, "748-X"},
    {"237", "707", "237-4"}, {"329", nullptr, "329-8"},
};

constexpr TkbSecao kSecoes[] = {TkbSecao::Entrega, TkbSecao::Recibo, TkbSecao::Ficha, TkbSecao::Compensacao};

} // namespace

QString TextoCodigoBanco(const TkbTitulo &Titulo) {
    const TkbContaBancaria &conta = Titulo.Cedente.ContaBancaria;
    for (const CodigoEspecial &c : kCodigos)
        if (conta.Banco.Codigo() == QLatin1String(c.banco) &&
            (!c.correspondente || conta.BancoCorrespondente == QLatin1String(c.correspondente)))
            return QString::fromLatin1(c.texto);
    return conta.Banco.Codigo() + u'-' + conta.Banco.Digito();
}

// Tests run from specific to general, and the last return names the bank. Bank 237 gets the bare
// caption only with correspondent 229 or 707; otherwise it falls through to the general wording.
QString LegendaLocalPagamento(const TkbTitulo &Titulo) {
    const QString banco = Titulo.Cedente.ContaBancaria.Banco.Codigo();
    const QString corresp = Titulo.Cedente.ContaBancaria.BancoCorrespondente;
    if (banco == u"341"_qs) return u"Local de Pagamento (ATÉ O VENCIMENTO PAGUE PREFERENCIALMENTE NO ITAU)"_qs;
    if (banco == u"399"_qs) return u"Local de Pagamento (Pagar preferencialmente em agência do HSBC)"_qs;
    if (banco == u"409"_qs) return u"Local de Pagamento:   Até o vencimento pagável em qualquer Banco."_qs;
    if (banco == u"001"_qs || banco == u"329"_qs ||
        (banco == u"237"_qs && (corresp == u"229"_qs || corresp == u"707"_qs)))
        return u"Local de Pagamento"_qs;
    return u"Local de Pagamento (Pagável preferencialmente em qualquer Agência "_qs +
           Titulo.Cedente.ContaBancaria.Banco.Nome() + u')';
}

// The three labels at the top right overlap on purpose: lblReciboSacado spans 12 to 29, across
// both lblReciboPagador (0 to 15) and txtLinhaDigitavel (17 to 33). PreencherCabecalhoRecibo must
// therefore run on each layout drawn with this, to show either the first or the other two.
void AdicionarReciboPadrao(Band &Banda, const TkbGrade &Grade) {
    AdicionarCabecalho(Banda, TkbSecao::Recibo, Grade, 35);
    const double largura = Grade.Borda - 225;
    Banda.addLabel(u"lblReciboPagador"_qs, QRectF(225, 0, largura, 15), {}, FonteArial(10), Qt::AlignRight);
    Banda.addLabel(u"txtLinhaDigitavel"_qs, QRectF(225, 17, largura, 16), {}, FonteArial(11), Qt::AlignRight);
    Banda.addLabel(u"lblReciboSacado"_qs, QRectF(225, 12, largura, 17), u"Recibo do Pagador"_qs, FonteArial(11),
                   Qt::AlignRight);
    const double fim = AdicionarGrade(Banda, TkbSecao::Recibo, Grade, -2, -2);
    Banda.item(u"lblAgenciaCodigoCedente"_qs).item.text = u"Agência/Código Beneficiario"_qs;
    AdicionarClausulaCheque(Banda, fim, u"banco pagador."_qs);
    // Placed relative to the band's height, so the cut line stays 5 units above the bottom
    // whatever height the layout gives the receipt.
    AdicionarCorte(Banda, u"QRShapeRecibo"_qs, Banda.height - 5);
}

TBoleto::TBoleto() : TkbLeiauteBoleto(187, 367, 339, 378) {
    Desenhar(u"TBoleto"_qs, [this] {
        // Sections with a null name are skipped, so no empty logo item is requested for them.
        for (const LogoBancoPadrao &l : kLogos)
            for (int s = 0; s < 4; ++s)
                if (l.secoes[s]) Grade.Logos[s].append({QString::fromLatin1(l.secoes[s]), QString::fromLatin1(l.banco)});
        AdicionarComprovanteEntrega(QRBandComprovanteEntrega(), Grade);
        AdicionarReciboPadrao(QRSubDetail1(), Grade);
        AdicionarFichaRegistro(QRFichaRegistro(), Grade);
        AdicionarFichaCompensacao(bandDetalhe(), Grade);
    });
}

// Only the exact text "1" puts the digitable line on the receipt. Each branch sets visibility for
// all three overlapping labels and brings the wanted one to the front, so the result does not
// depend on what the layout showed before.
void PreencherCabecalhoRecibo(TkbLeiauteBoleto &b, TkbTitulo &t) {
    if (t.Cedente.LinhaDigitavelRecibPagador == u"1"_qs) {
        b.Texto(u"txtLinhaDigitavel"_qs, t.CodigoBarra().LinhaDigitavel());
        b.Visivel(u"txtLinhaDigitavel"_qs, true);
        b.Frente(u"txtLinhaDigitavel"_qs);
        b.Visivel(u"lblReciboSacado"_qs, false);
        b.Fundo(u"lblReciboSacado"_qs);
        b.Visivel(u"lblReciboPagador"_qs, true);
        b.Texto(u"lblReciboPagador"_qs, u"Recibo Pagador"_qs);
    } else {
        b.Texto(u"txtLinhaDigitavel"_qs, {});
        b.Visivel(u"txtLinhaDigitavel"_qs, false);
        b.Fundo(u"txtLinhaDigitavel"_qs);
        b.Visivel(u"lblReciboSacado"_qs, true);
        b.Frente(u"lblReciboSacado"_qs);
        b.Visivel(u"lblReciboPagador"_qs, false);
        b.Texto(u"lblReciboPagador"_qs, {});
    }
}

void PrepararBoleto(TkbTitulo &t, TBoleto &b) {
    const TkbContaBancaria &conta = t.Cedente.ContaBancaria;
    const QString banco = conta.Banco.Codigo();
    const QString corresp = conta.BancoCorrespondente;
    const bool naoRegistrada = t.CobrancaRegistrada == 0;

    // Bank 399 identifies the payee by code alone: with agency 0123 and code 12345 it passes
    // 12345, where the other banks pass 0123/12345.
    const QString agencia = banco == u"399"_qs ? t.Cedente.CodigoCedente
                                              : conta.CodigoAgencia + u'/' + t.Cedente.CodigoCedente;
    const TkbTextosBanco textos = TextosBanco(t, agencia, true);

    QStringList instrucoes;
    // The two opposite tests on 329 add the title's own instructions exactly once, before the
    // generated lines for that bank and after them for the rest. The fiduciary assignment lines
    // close the list in both cases.
    if (banco == u"329"_qs) instrucoes += t.Instrucoes;
    instrucoes += LinhasGeradas(t);
    if (banco != u"329"_qs) instrucoes += t.Instrucoes;
    instrucoes += LinhasCessaoFiduciaria(t, true);

    const QString nomeBanco = conta.Banco.Nome();
    b.ReportTitle() = TituloRelatorio(t, nomeBanco);

    TkbCamposBoleto c = CamposPadrao(t, textos.AgenciaCodigoCedente, textos.NossoNumero);
    c.LegendaLocalPagamento = LegendaLocalPagamento(t);
    if (banco == u"409"_qs) c.LocalPagamento = t.LocalPagamento;
    // Wallet 101 of bank 033 is printed as RCR; its other wallets keep the text from TextosBanco.
    c.Carteira = banco == u"033"_qs && textos.Carteira == u"101"_qs ? u"RCR"_qs : textos.Carteira;
    c.EspecieDocumento = banco == u"399"_qs ? u"PD"_qs : textos.Especie;
    c.UsoBanco = textos.UsoBanco;
    c.Instrucoes = instrucoes;
    if (banco == u"399"_qs) c.EspecieMoeda = u"REAL"_qs;
    if (banco == u"399"_qs && naoRegistrada) c.CodigoBaixa.clear();
    // Runs after the wallet is assigned above, which would otherwise overwrite the clearing.
    if (banco == u"341"_qs && naoRegistrada) {
        c.Carteira.clear();
        c.ValorDescontoAbatimento.clear();
        c.ValorCobrado.clear();
        c.ValorOutrosAcrescimos.clear();
        c.LegendasDeducoes = false;
    }

    // The delivery receipt knows only the Daycoval addition to the payee name.
    TkbCamposBoleto entrega = c;
    if (corresp == u"707"_qs) {
        c.NomeCedente += u" / BANCO DAYCOVAL S.A"_qs;
        entrega.NomeCedente = c.NomeCedente;
    } else if (corresp == u"637"_qs && !t.Cedente.NumeroCPFCGC.isEmpty()) {
        c.NomeCedente += u"      CNPJ: "_qs + t.Cedente.NumeroCPFCGC;
    }
    // Copied after the payee name is complete, so the three grid sections share it; the font size
    // set next does not touch the delivery receipt.
    TkbCamposBoleto grade = c;
    grade.FonteLocalPagamento = banco == u"001"_qs ? 7 : 8;

    const QString codigo = TextoCodigoBanco(t);
    const LogoBancoPadrao *logo = logoDoBanco(banco);
    // A bank found in the logo table passes size 0 for its name. Without a logo the name is text,
    // at 8 for bank 004 and 10 for the others.
    const double tamanhoNome = logo ? 0 : banco == u"004"_qs ? 8 : 10;
    for (TkbSecao s : kSecoes) {
        b.Texto(u"txtCodigoBanco"_qs + SufixoSecao(s), codigo);
        const char *nomeLogo = logo ? logo->secoes[int(s)] : nullptr;
        MostrarBanco(b, s, nomeLogo ? QString::fromLatin1(nomeLogo) : QString(), nomeBanco, tamanhoNome,
                     logo && logo->nomeSobLogo);
    }

    PreencherSecoes(b, t, entrega, grade, grade, grade);
    PreencherCabecalhoRecibo(b, t);
}

} // namespace kavra::boleto
