/*
 * Draws and fills the page for unregistered collection, with older captions and a payer's receipt
 * that carries the payee's address above the grid. The constructor sets Grade, adds the sections
 * and then rewords captions and sample texts. PrepararBoletoSemRegistro also accepts other banks
 * and registered titles: the cnr flag selects the reduced form, while the remaining conditions
 * follow the bank code. Captions and code boxes come from the lookups shared with the standard
 * page.
 */
#include "boleto/kbBoleto5SemRegistro.h"

#include "boleto/kbBoleto5.h"
#include "boleto/kbBoletoPreenchimento.h"

namespace kavra::boleto {

using namespace kavra::report;

namespace {

// The sections drawn with the full grid; the delivery receipt is absent because the constructor
// rewords its captions one at a time.
constexpr TkbSecao kGrades[] = {TkbSecao::Recibo, TkbSecao::Ficha, TkbSecao::Compensacao};

} // namespace

TBoletoSemRegistro::TBoletoSemRegistro() : TkbLeiauteBoleto(187, 388, 339, 378) {
    Desenhar(u"TBoletoSemRegistro"_qs, [this] {
        Grade.CIP = false;
        Grade.ColunasMoeda = {125, 180, 229, 381};
        Grade.EnderecoCedente = false;
        Grade.Parcela = true;
        Grade.CodigoBarras = QRectF(0, 316, 389, 49);
        const char *const hsbc[] = {"imgNomeBancoEntrega", "imgNomeBanco", "imgNomeBanco2", "imgNomeBanco03"};
        const char *const real[] = {"imgNomeBancoEntregaReal", "imgNomeBancoReal", "imgNomeBancoReal2", "imgNomeBancoReal3"};
        // The order inside each list matters: position 0 is bank 399 and position 1 is 356, and
        // PrepararBoletoSemRegistro picks logos by these positions.
        for (int s = 0; s < 4; ++s)
            Grade.Logos[s] = {{QString::fromLatin1(hsbc[s]), u"399"_qs}, {QString::fromLatin1(real[s]), u"356"_qs}};

        AdicionarComprovanteEntrega(QRBandComprovanteEntrega(), Grade);
        Texto(u"lblNomeCedenteEntrega"_qs, u"Cedente"_qs);
        Texto(u"lblSacadoNomeEntrega"_qs, u"Sacado"_qs);
        Texto(u"lblAgenciaCodigoCedenteEntrega"_qs, u"Agência/Código Cedente"_qs);

        // The payer's receipt: the payee's two address lines and the bank's own
        // box push the grid thirty units down.
        Band &recibo = QRSubDetail1();
        AdicionarCabecalho(recibo, TkbSecao::Recibo, Grade, 35);
        recibo.addLabel(u"lblCNR"_qs, QRectF(222, 10, 290, 18), u"CNR - COBRANÇA NÃO REGISTRADA"_qs, FonteArial(12),
                        Qt::AlignHCenter);
        recibo.addLabel(u"lblReciboSacado"_qs, QRectF(510, 10, Grade.Borda - 510, 18), u"Recibo do Sacado"_qs,
                        FonteArial(12), Qt::AlignRight);
        // The offset is 29 here against -2 for the other grid receipts, and the two address lines
        // at 86 and 100 use the room this opens. Changing it means moving those labels and the
        // bank's box too.
        const double fim = AdicionarGrade(recibo, TkbSecao::Recibo, Grade, -2, 29);
        recibo.addLabel(u"txtCedenteRuaNumeroComplementoBairro"_qs, QRectF(8, 86, 500, 12), {}, FonteArial(8));
        recibo.addLabel(u"txtCedenteCEPEstado"_qs, QRectF(8, 100, 500, 12), {}, FonteArial(8));
        recibo.addLabel(u"lblParaUsoBanco"_qs, QRectF(516, 84, 180, 9), u"Para Uso do Banco"_qs, FonteArial(6));
        AdicionarClausulaCheque(recibo, fim, u"banco sacado."_qs);
        AdicionarCorte(recibo, u"QRShapeRecibo"_qs, 383);

        AdicionarFichaRegistro(QRFichaRegistro(), Grade);
        AdicionarFichaCompensacao(bandDetalhe(), Grade);

        // the older terms
        TrocarLegendas({{"lblCedente", "Cedente"},
                        {"lblSacado", "Sacado"},
                        {"lblAgenciaCodigoCedente", "Agência/Código Cedente"},
                        {"lblSacadoCPFCGC", "CPF/CNPJ do Sacado"},
                        {"lblDataDocumento", "Data de Emissão"}});
        for (TkbSecao s : kGrades) {
            const QString sufixo = SufixoSecao(s);
            Texto(u"txtNomeCedente"_qs + sufixo, u"NOME DO CEDENTE"_qs);
            Texto(u"txtSacadoNome"_qs + sufixo, u"NOME DO SACADO"_qs);
            // This item may be missing from a section, so it is looked up and tested for null
            // before its text is changed.
            if (BandItem *avalista = Procurar(u"txtSacadoAvalistaNome"_qs + sufixo))
                avalista->item.text = u"NOME DO SACADOR AVALISTA"_qs;
        }
    });
}

void PrepararBoletoSemRegistro(TkbTitulo &t, TBoletoSemRegistro &b) {
    const TkbContaBancaria &conta = t.Cedente.ContaBancaria;
    const QString banco = conta.Banco.Codigo();
    // Both conditions are needed: a registered title of bank 399, or an unregistered one of
    // another bank, keeps the agency prefix and the fields cleared below.
    const bool cnr = banco == u"399"_qs && t.CobrancaRegistrada == 0;

    const QString agencia = cnr ? t.Cedente.CodigoCedente : conta.CodigoAgencia + u'/' + t.Cedente.CodigoCedente;
    const TkbTextosBanco textos = TextosBanco(t, agencia, !cnr);

    const QString nomeBanco = conta.Banco.Nome();
    b.ReportTitle() = u"Cobrança - "_qs + t.NumeroDocumento + u" - "_qs + nomeBanco + u" - Sacado: "_qs + t.Sacado.Nome;

    TkbCamposBoleto c = CamposPadrao(t, textos.AgenciaCodigoCedente, textos.NossoNumero);
    c.Instrucoes = LinhasGeradas(t) + t.Instrucoes + LinhasCessaoFiduciaria(t, false);
    c.LegendaLocalPagamento = LegendaLocalPagamento(t);
    if (banco == u"409"_qs) c.LocalPagamento = t.LocalPagamento;
    c.Carteira = banco == u"033"_qs && textos.Carteira == u"101"_qs ? u"RCR"_qs : textos.Carteira;
    c.EspecieDocumento = banco == u"399"_qs ? u"PD"_qs : textos.Especie;
    c.UsoBanco = textos.UsoBanco;
    // The payee's address is left out of the common fields because the receipt has its own two
    // labels for it, filled at the end.
    c.EnderecoCedente.clear();
    if (banco == u"399"_qs) c.EspecieMoeda = u"REAL"_qs;
    // Has to come after the assignments above and before the copy below. For bank 399 the document
    // kind has just been set to PD; a CNR title then blanks it, and grade inherits the blank.
    if (cnr) {
        c.EspecieDocumento.clear();
        c.Aceite.clear();
        c.DataProcessamento.clear();
        c.CodigoBaixa.clear();
    }
    // From here c serves the delivery receipt and grade the other three sections. Correspondent
    // 707 extends the payee name in both; in the other cases a filled CNPJ is added to grade
    // alone.
    TkbCamposBoleto grade = c;
    if (conta.BancoCorrespondente == u"707"_qs) {
        grade.NomeCedente += u" / BANCO DAYCOVAL S.A"_qs;
        c.NomeCedente = grade.NomeCedente;
    } else if (!t.Cedente.NumeroCPFCGC.isEmpty()) {
        grade.NomeCedente += u"   CNPJ: "_qs + t.Cedente.NumeroCPFCGC;
    }

    // The bank's name always shows; the HSBC and Real logos lie over it.
    const QString codigo = TextoCodigoBanco(t);
    // Bank 033 has no logo in this layout, so its name is set larger, at 15.
    const double tamanhoNome = banco == u"033"_qs ? 15 : banco == u"004"_qs ? 8 : 10;
    for (TkbSecao s : {TkbSecao::Entrega, TkbSecao::Recibo, TkbSecao::Ficha, TkbSecao::Compensacao}) {
        const QString sufixo = SufixoSecao(s);
        b.Texto(u"txtCodigoBanco"_qs + sufixo, codigo);
        const auto &logos = b.Grade.Logos[int(s)];
        // Relies on the two-entry order set in the constructor; banks other than 399 and 356 get
        // an empty logo name.
        const QString logo = banco == u"399"_qs ? logos[0].first : banco == u"356"_qs ? logos[1].first : QString();
        MostrarBanco(b, s, logo, nomeBanco, tamanhoNome, true);
    }

    PreencherSecoes(b, t, c, grade, grade, grade);
    // The second label prints the payee's Complemento, so that field must hold the whole postcode,
    // city and state line, as the demonstration title does with "74000-000 Goiânia GO".
    b.Texto(u"txtCedenteRuaNumeroComplementoBairro"_qs, t.Cedente.Endereco.Rua);
    b.Texto(u"txtCedenteCEPEstado"_qs, t.Cedente.Endereco.Complemento);
}

} // namespace kavra::boleto
