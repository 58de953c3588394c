/*
 * Turns a title's data into the printed texts of a boleto and writes them into the named
 * components of a layout. TextosBanco checks the bank number and prepares the texts a bank may
 * format its own way, CamposPadrao gathers the common fields into one set, and PreencherSecoes
 * writes one set to each section and then the barcode. MostrarBanco works separately and decides
 * between a bank's logo and its name. Components are reached by base name plus section suffix, so
 * this code depends on the names given by the layout's builders.
 */
#include "boleto/kbBoletoPreenchimento.h"

#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"

namespace kavra::boleto {

using namespace kavra::report;

// A day number of 0 stands for "no date" throughout this code and prints as blank.
QString TextoData(DateTime Data) { return Data.days() == 0 ? QString() : ptbr::formatDate(Data); }

QString TextoValor(double Valor) { return ptbr::formatMoney(Valor); }

// Zero and negative amounts print as blank, which leaves the box free on the paper.
QString ValorPositivo(double Valor) { return Valor > 0 ? TextoValor(Valor) : QString(); }

// Two kinds of failure: any character other than 0 to 9 raises ConvertError, while an empty or
// all-zero number raises Exception. Spaces at the ends are ignored for the check only; the title's
// own text is not changed.
void ConferirNossoNumero(const TkbTitulo &Titulo) {
    const QString nn = Titulo.NossoNumero.trimmed();
    // Stays true for an empty number as well, because the loop then never runs.
    bool zero = true;
    for (QChar c : nn) {
        if (c < u'0' || c > u'9') throw ConvertError(Titulo.NossoNumero);
        if (c != u'0') zero = false;
    }
    if (zero) throw Exception(u"Nosso Número em branco ou Inválido ("_qs + Titulo.NossoNumero + u")!"_qs);
}

QString TextoNossoNumeroPadrao(const TkbTitulo &Titulo) {
    // The check digit is appended only when the account's setting is exactly 1.
    if (Titulo.Cedente.ContaBancaria.ImprimirDigitoBoleto == 1)
        return Titulo.NossoNumero + u'-' + Titulo.DigitoNossoNumero();
    return Titulo.NossoNumero;
}

// A title without a processing date is printed with today's, so reprinting it on another day
// changes the boleto.
DateTime DataProcessamentoImpressa(const TkbTitulo &Titulo) {
    return Titulo.DataProcessamento.days() != 0 ? Titulo.DataProcessamento : DateTime::today();
}

TkbTextosBanco TextosBanco(TkbTitulo &Titulo, const QString &AgenciaCodigoCedente, bool ComDigito) {
    // The check comes first, so an invalid number throws before any check digit is worked out or
    // any text is formatted.
    ConferirNossoNumero(Titulo);
    // The set starts from the plain texts, with the last two fields empty, and its fields are then
    // passed to FormatarTextosBoleto before it is returned.
    TkbTextosBanco t{AgenciaCodigoCedente, ComDigito ? TextoNossoNumeroPadrao(Titulo) : Titulo.NossoNumero,
                     Titulo.Carteira, {}, {}};
    FormatarTextosBoleto(Titulo, t.AgenciaCodigoCedente, t.NossoNumero, t.Carteira, t.Especie, t.UsoBanco);
    return t;
}

QString TituloRelatorio(const TkbTitulo &Titulo, const QString &NomeBanco) {
    return u" Cobrança - "_qs + Titulo.NumeroDocumento + u"  "_qs + NomeBanco + u" - Sacado: "_qs + Titulo.Sacado.Nome;
}

QStringList LinhasGeradas(const TkbTitulo &Titulo) {
    QStringList linhas;
    // Any setting other than 1 turns off all the generated lines, not just some of them.
    if (Titulo.GeraObsevacaoPadraoVariaveis != 1) return linhas;
    auto reais = [](double v) { return u"R$ "_qs + TextoValor(v); };
    if (Titulo.DataProtesto.days() != 0) linhas << u"Protestar em "_qs + TextoData(Titulo.DataProtesto);
    if (Titulo.ValorAbatimento != 0) {
        // A rebate without its own date is valid until the due date. The discount and interest
        // lines below have no such fallback and simply leave out the date phrase.
        const DateTime ate = Titulo.DataAbatimento.days() != 0 ? Titulo.DataAbatimento : Titulo.DataVencimento;
        linhas << u"Conceder abatimento de "_qs + reais(Titulo.ValorAbatimento) + u" para pagamento até "_qs +
                      TextoData(ate);
    }
    if (Titulo.ValorDesconto != 0) {
        QString linha = u"Conceder desconto de "_qs + reais(Titulo.ValorDesconto);
        if (Titulo.DataDesconto.days() != 0) linha += u" para pagamento até "_qs + TextoData(Titulo.DataDesconto);
        linhas << linha;
    }
    if (Titulo.ValorMoraJuros != 0) {
        QString linha = u"Cobrar juros de "_qs + reais(Titulo.ValorMoraJuros) + u" por dia de atraso"_qs;
        if (Titulo.DataMoraJuros.days() != 0)
            linha += u" para pagamento a partir de "_qs + TextoData(Titulo.DataMoraJuros);
        linhas << linha;
    }
    return linhas;
}

QStringList LinhasCessaoFiduciaria(const TkbTitulo &Titulo, bool ComAviso) {
    const TkbCedente &c = Titulo.Cedente;
    // The lines are made only when the correspondent bank's code is exactly this text; otherwise
    // the list is empty. The result has two lines, or three when ComAviso puts the warning first.
    if (c.ContaBancaria.BancoCorrespondente != u"320"_qs) return {};
    QStringList linhas;
    if (ComAviso) linhas << u"Titulo cedido fiduciariamente, não pagar diretamente a "_qs + c.RazaoSocial;
    const TkbEndereco &e = c.Endereco;
    linhas << c.RazaoSocial + u" CNPJ: "_qs + c.NumeroCPFCGC
           << e.Rua + u", "_qs + e.Numero + u" - "_qs + e.CEP.texto() + u' ' + e.Bairro + u' ' + e.Cidade + u' ' +
                  e.Estado.texto();
    return linhas;
}

QString TextoCNPJ(const QString &Numero) {
    // The mask groups fourteen digits as 2, 3, 3, 4 and 2, with the usual dots, slash and hyphen.
    return u"CNPJ: "_qs + FormatarMascara(u"!00\\.000\\.000\\/0000\\-00;0; "_qs, InscricaoSemZerosAMais(Numero, 14));
}

QString TextoInscricao(TTipoInscricao Tipo, const QString &Numero) {
    switch (Tipo) {
    case tiPessoaFisica:
        return u"CPF: "_qs + FormatarMascara(u"!000\\.000\\.000\\-00;0; "_qs, InscricaoSemZerosAMais(Numero, 11));
    case tiPessoaJuridica: return TextoCNPJ(Numero);
    case tiOutro: break;
    }
    // Other kinds of registration are printed as stored, with no mask and no prefix.
    return Numero;
}

// Leaves Carteira, EspecieDocumento, UsoBanco, Instrucoes, LegendaLocalPagamento,
// FonteLocalPagamento and LegendasDeducoes at their defaults. The caller has to set those it needs
// before filling, because PreencherGrade writes the texts whether or not they are empty.
TkbCamposBoleto CamposPadrao(TkbTitulo &Titulo, const QString &AgenciaCodigoCedente, const QString &NossoNumero) {
    TkbCamposBoleto c;
    c.LocalPagamento = Titulo.LocalPagamento.toUpper();
    c.DataVencimento = TextoData(Titulo.DataVencimento);
    c.NomeCedente = Titulo.Cedente.Nome.toUpper();
    c.EnderecoCedente = Titulo.Cedente.EnderecoCedente;
    c.AgenciaCodigoCedente = AgenciaCodigoCedente;
    // Only an exact "S" names the drawer or guarantor as responsible; any other setting names the
    // payee.
    c.LegendaInstrucoes = Titulo.Cedente.ContaBancaria.BoletoResponsabilidade == u"S"_qs
        ? u"Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do Sacador/Avalista.)"_qs
        : u"Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do beneficiário.)"_qs;
    c.DataDocumento = TextoData(Titulo.DataDocumento);
    c.NumeroDocumento = Titulo.NumeroDocumento;
    c.CIP = Titulo.Cedente.ContaBancaria.CIP;
    c.Aceite = Titulo.AceiteDocumento == adSim ? u"S"_qs : u"N"_qs;
    c.DataProcessamento = TextoData(DataProcessamentoImpressa(Titulo));
    c.NossoNumero = NossoNumero;
    c.EspecieMoeda = u"R$"_qs;
    // Printed even when zero, unlike the three amounts that follow.
    c.ValorDocumento = TextoValor(Titulo.ValorDocumento);
    c.ValorDescontoAbatimento = ValorPositivo(Titulo.DescontoAbatimento);
    c.ValorCobrado = ValorPositivo(Titulo.ValorCobrado);
    c.ValorOutrosAcrescimos = ValorPositivo(Titulo.ValorOutrosCreditos);
    c.Parcela = Titulo.Parcela;
    // The write-off code repeats the bank number as passed in, including any formatting it has
    // already received.
    c.CodigoBaixa = NossoNumero;
    return c;
}

namespace {

void escrever(TkbLeiauteBoleto &b, const QString &nome, const QString &texto) {
    if (BandItem *item = b.Procurar(nome)) item->item.text = texto;
}

// Payee name and address: with an address the caption stands beside the
// name and the address under it; without, the name goes under the caption.
void posicionarCedente(TkbLeiauteBoleto &b, TkbSecao secao, bool comEndereco) {
    struct Lugar {
        double nomeTopo, nomeEsquerda, legendaTopo;
    };
    // payer's receipt, registration stub, compensation stub, as designed
    static const Lugar comEnd[] = {{61, 48, 63}, {59, 48, 61}, {63, 48, 65}};
    // The columns are name top, name left and caption top; the rows are indexed by i below. These
    // numbers have to agree with the positions AdicionarGrade designs.
    static const Lugar semEnd[] = {{71, 8, 61}, {68, 8, 59}, {72, 8, 61}};
    const int i = secao == TkbSecao::Recibo ? 0 : secao == TkbSecao::Ficha ? 1 : 2;
    const Lugar &l = comEndereco ? comEnd[i] : semEnd[i];
    const QString s = SufixoSecao(secao);
    // Both cases set every position explicitly, so the outcome does not depend on how the layout
    // was designed or last filled.
    b.Posicao(u"txtNomeCedente"_qs + s, l.nomeEsquerda, l.nomeTopo);
    b.Posicao(u"lblCedente"_qs + s, 3, l.legendaTopo);
    BandItem &nome = b.Componente(u"txtNomeCedente"_qs + s);
    // Keeps the name's right edge at 508 after the move: 460 wide when it starts at 48, 500 wide
    // when it starts at 8.
    nome.item.rect.setWidth(508 - l.nomeEsquerda);
}

} // namespace

void PreencherGrade(TkbLeiauteBoleto &b, TkbSecao secao, const TkbCamposBoleto &c, const TkbTitulo &t) {
    const QString s = SufixoSecao(secao);
    // Appends the section suffix and writes through escrever, so one list of base names serves all
    // three grid sections whatever optional boxes each has.
    auto w = [&](const char *base, const QString &texto) { escrever(b, QString::fromLatin1(base) + s, texto); };
    w("lblLocalPagamento", c.LegendaLocalPagamento);
    w("txtLocalPagamento", c.LocalPagamento);
    // Zero or less keeps the designed size. Unlike the writes through w, this call throws if the
    // field is missing.
    if (c.FonteLocalPagamento > 0) b.TamanhoFonte(u"txtLocalPagamento"_qs + s, c.FonteLocalPagamento);
    w("txtDataVencimento", c.DataVencimento);
    w("txtNomeCedente", c.NomeCedente);
    w("txtAgenciaCodigoCedente", c.AgenciaCodigoCedente);
    w("lblInstrucoes", c.LegendaInstrucoes);
    w("txtDataDocumento", c.DataDocumento);
    w("txtNumeroDocumento", c.NumeroDocumento);
    // Mirrors the spelling AdicionarGrade uses for the registration stub; with the wrong case the
    // text would not be written and no error would show.
    w(secao == TkbSecao::Ficha ? "txtCip" : "txtCIP", c.CIP);
    w("txtEspecieDocumento", c.EspecieDocumento);
    w("txtAceite", c.Aceite);
    w("txtDataProcessamento", c.DataProcessamento);
    w("txtNossoNumero", c.NossoNumero);
    w("txtUsoBanco", c.UsoBanco);
    w("txtEspecieMoeda", c.EspecieMoeda);
    w("txtQuantidadeMoeda", {});
    w("txtValorMoeda", {});
    w("txtValorDocumento", c.ValorDocumento);
    // One component holds all the instructions, joined by line breaks; LinhasInstrucoes splits the
    // compensation stub's text back at the same character.
    w("txtInstrucoes", c.Instrucoes.join(u'\n'));
    w("txtCarteira", c.Carteira);
    w("txtValorDescontoAbatimento", c.ValorDescontoAbatimento);
    w("txtValorCobrado", c.ValorCobrado);
    // This component sits under the "(+) Outros Acréscimos" caption, so it takes the other
    // additions and not the late-payment charges.
    w("txtValorMoraMultaB", c.ValorOutrosAcrescimos);
    w("txtValorDescontoAbatimentoB", {});
    w("txtValorMoraMulta", {});
    // Only the captions are cleared; the two boxes and their rules stay.
    if (!c.LegendasDeducoes) {
        w("lblOutrasDeducoes", {});
        w("lblOutrosAcrescimos", {});
    }
    w("txtParcela", c.Parcela);
    w("txtCodigoBaixa", c.CodigoBaixa);

    const TkbEndereco &e = t.Sacado.Endereco;
    w("txtSacadoNome", t.Sacado.Nome.toUpper());
    w("txtSacadoCPFCGC", TextoInscricao(t.Sacado.TipoInscricao, t.Sacado.NumeroCPFCGC));
    w("txtSacadoRuaNumeroComplemento", (e.Rua + u", "_qs + e.Numero + u"   "_qs + e.Complemento).toUpper());
    w("txtSacadoCEPBairroCidadeEstado", (FormatarMascara(u"00000-000;0; "_qs, e.CEP.texto()) + u"    "_qs +
                                         e.Bairro + u"    "_qs + e.Cidade + u"    "_qs + e.Estado.texto())
                                            .toUpper());

    const QString endereco = u"txtEnderecoCedente"_qs + s;
    // Layouts designed without an address field stop here and keep their payee positions, so
    // writes meant for every layout must go above this line.
    if (!b.Existe(endereco)) return;
    const bool comEndereco = !c.EnderecoCedente.isEmpty();
    b.Texto(endereco, c.EnderecoCedente);
    b.Visivel(endereco, comEndereco);
    // The hidden address is also moved to the start of the drawing order, behind the name that
    // takes over its area.
    if (!comEndereco) b.Fundo(endereco);
    posicionarCedente(b, secao, comEndereco);
}

// Uses b.Texto rather than escrever, so each of these components is required: a layout lacking one
// raises an exception instead of printing an incomplete receipt.
void PreencherEntrega(TkbLeiauteBoleto &b, const TkbCamposBoleto &c, const TkbTitulo &t) {
    b.Texto(u"lblLocalPagamentoEntrega"_qs, c.LegendaLocalPagamento);
    b.Texto(u"txtLocalPagamentoEntrega"_qs, c.LocalPagamento);
    b.Texto(u"txtDataVencimentoEntrega"_qs, c.DataVencimento);
    b.Texto(u"txtNomeCedenteEntrega"_qs, c.NomeCedente);
    b.Texto(u"txtAgenciaCodigoCedenteEntrega"_qs, c.AgenciaCodigoCedente);
    b.Texto(u"txtNumeroDocumentoEntrega"_qs, c.NumeroDocumento);
    b.Texto(u"txtDataProcessamentoEntrega"_qs, c.DataProcessamento);
    b.Texto(u"txtNossoNumeroEntrega"_qs, c.NossoNumero);
    b.Texto(u"txtEspecieMoedaEntrega"_qs, c.EspecieMoeda);
    b.Texto(u"txtValorDocumentoEntrega"_qs, c.ValorDocumento);
    b.Texto(u"txtSacadoNomeEntrega"_qs, t.Sacado.Nome.toUpper());
}

void PreencherAvalista(TkbLeiauteBoleto &b, TkbSecao secao, const TkbTitulo &t) {
    const QString s = SufixoSecao(secao);
    if (!t.SacadoAvalista.Nome.isEmpty()) {
        b.Texto(u"txtSacadoAvalistaNome"_qs + s, t.SacadoAvalista.Nome.toUpper());
        b.Texto(u"txtSacadoAvalistaCPFCGC"_qs + s, TextoInscricao(t.SacadoAvalista.TipoInscricao, t.SacadoAvalista.NumeroCPFCGC));
    } else {
        // Without a guarantor the caption is blanked too, so no label stands beside an empty
        // field.
        b.Texto(u"lblSacadoAvalista"_qs + s, {});
        b.Texto(u"txtSacadoAvalistaNome"_qs + s, {});
        b.Texto(u"txtSacadoAvalistaCPFCGC"_qs + s, {});
    }
}

void PreencherCodigoBarras(TkbLeiauteBoleto &b, TkbTitulo &t) {
    // The typed line and the bars come from the same code object, so they cannot disagree.
    const TkbCobCodBar codigo = t.CodigoBarra();
    b.Texto(u"txtLinhaDigitavel3"_qs, codigo.LinhaDigitavel());
    b.Componente(u"imgCodigoBarras3"_qs).item.bars = barsFromNarrowWide(PadraoBarras(codigo.Codigo));
}

// Each section takes its own set of texts, because they may differ between sections. The delivery
// receipt and the registration stub are switched on or off and filled only when on; the receipt
// and the compensation stub are always filled.
void PreencherSecoes(TkbLeiauteBoleto &b, TkbTitulo &t, const TkbCamposBoleto &entrega,
                     const TkbCamposBoleto &recibo, const TkbCamposBoleto &ficha, const TkbCamposBoleto &compensacao) {
    b.QRBandComprovanteEntrega().enabled = t.ImprimeComprovanteEntrega == aSim;
    if (t.ImprimeComprovanteEntrega == aSim) PreencherEntrega(b, entrega, t);
    PreencherGrade(b, TkbSecao::Recibo, recibo, t);
    PreencherAvalista(b, TkbSecao::Recibo, t);
    b.QRFichaRegistro().enabled = t.ImprimeFichaRegistro == tSim;
    if (t.ImprimeFichaRegistro == tSim) PreencherGrade(b, TkbSecao::Ficha, ficha, t);
    PreencherGrade(b, TkbSecao::Compensacao, compensacao, t);
    PreencherAvalista(b, TkbSecao::Compensacao, t);
    PreencherCodigoBarras(b, t);
}

void MostrarBanco(TkbLeiauteBoleto &b, TkbSecao secao, const QString &logo, const QString &nomeBanco,
                  double tamanhoNome, bool nomeSobLogo) {
    bool comLogo = false;
    for (const auto &[nome, banco] : b.Grade.Logos[int(secao)]) {
        BandItem &imagem = b.Componente(nome);
        // At most the named logo is enabled, and only when its picture was loaded. If the file is
        // missing, comLogo stays false and the bank's name is printed in its place.
        imagem.enabled = nome == logo && !imagem.item.image.isNull();
        comLogo = comLogo || imagem.enabled;
    }
    const QString campo = u"txtNomeBanco"_qs + SufixoSecao(secao);
    // Layouts built with NomeBanco off have no name field, so there is nothing more to do for
    // them.
    if (!b.Existe(campo)) return;
    BandItem &nome = b.Componente(campo);
    nome.item.text = comLogo && !nomeSobLogo ? QString() : nomeBanco;
    // The requested size applies only when no logo is shown. The loop after it then takes off half
    // a point at a time while the text is wider than the box less 2, so in the usual 136-unit box
    // the limit is 134. It stops once the size is no longer above 6, even if the name is still too
    // wide.
    if (!comLogo && tamanhoNome > 0) nome.item.font.pointSize = tamanhoNome;
    // a long name is set smaller rather than cut at the box's sides
    while (nome.item.font.pointSize > 6 && textWidth(nome.item.font, nome.item.text) > nome.item.rect.width() - 2)
        nome.item.font.pointSize -= 0.5;
}

} // namespace kavra::boleto
