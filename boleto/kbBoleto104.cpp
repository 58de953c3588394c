/*
 * Draws and fills the page of bank 104, whose payer's receipt is assembled here piece by piece
 * instead of by the standard routine. The constructor adjusts Grade first, then adds the sections
 * that read it, and finally rewords captions across the finished layout. PrepararBoleto104 builds
 * one set of fields, branches it into copies at chosen points so that payee name and captions
 * differ by section, and fills the sections. A last step copies the digitable line within the
 * layout.
 */
#include "boleto/kbBoleto104.h"

#include "boleto/kbBoletoPreenchimento.h"

namespace kavra::boleto {

using namespace kavra::report;

TBoleto104::TBoleto104() : TkbLeiauteBoleto(187, 390, 339, 380) {
    Desenhar(u"TBoleto104"_qs, [this] {
        // These settings have to precede the Adicionar calls, which receive Grade as it stands at
        // that moment.
        Grade.CIP = false;
        Grade.ColunasDocumento = {110, 229, 309, 381};
        Grade.ColunasMoeda = {110, 168, 229, 381};
        Grade.FonteInstrucoes = 6;
        Grade.LarguraInstrucoes = 500;
        Grade.CodigoBarras = QRectF(21, 316, 413, 50);
        const char *const logos[] = {"imgNomeBancoEntrega", "imgNomeBanco", "imgNomeBanco2", "imgNomeBanco3"};
        for (int s = 0; s < 4; ++s) Grade.Logos[s] = {{QString::fromLatin1(logos[s]), u"104"_qs}};

        AdicionarComprovanteEntrega(QRBandComprovanteEntrega(), Grade);

        Band &recibo = QRSubDetail1();
        AdicionarCabecalho(recibo, TkbSecao::Recibo, Grade, 35);
        // The width is taken from Grade.Borda, so the right-aligned heading ends at the grid's
        // border if that border moves.
        recibo.addLabel(u"lblReciboSacado"_qs, QRectF(581, 0, Grade.Borda - 581, 13), u"Recibo do Pagador"_qs,
                        FonteArial(9), Qt::AlignRight);
        recibo.addLabel(u"txtLinhaDigitavel4"_qs, QRectF(225, 16, Grade.Borda - 225, 18), {}, FonteArial(12),
                        Qt::AlignHCenter);
        // The returned position is where the cheque clause starts from, so the clause follows the
        // grid if its height changes.
        const double fim = AdicionarGrade(recibo, TkbSecao::Recibo, Grade, -2, -2);
        recibo.item(u"lblAgenciaCodigoCedente"_qs).item.text = u"Agência/Código Beneficiario"_qs;
        AdicionarClausulaCheque(recibo, fim, u"banco pagador."_qs);
        recibo.addMemo(u"QRMemo1"_qs, QRectF(43, 343, 633, 36),
                       u"SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios)\n"
                       "Para pessoas com deficiência auditiva ou de fala: 0800 726 2492\n"
                       "Ouvidoria: 0800 725 7474    www.caixa.gov.br"_qs,
                       FonteArial(7), Qt::AlignHCenter);
        AdicionarCorte(recibo, u"QRShapeRecibo"_qs, 380);

        AdicionarFichaRegistro(QRFichaRegistro(), Grade);
        AdicionarFichaCompensacao(bandDetalhe(), Grade);
        // Replaces captions of items already drawn, so it stays after the last section.
        TrocarLegendas({{"lblEspecieMoeda", "Espécie Moeda"},
                        {"lblQuantidadeMoeda", "Quantidade Moeda "},
                        {"lblValorMoeda", "xValor"},
                        {"lblDescontoAbatimento", "(-) Desconto"},
                        {"lblOutrasDeducoes", "(-) Outras Deduções/Abatimentos"},
                        {"lblMoraMulta", "(+) Mora/Multa/Juros"}});
    });
}

void PrepararBoleto104(TkbTitulo &t, TBoleto104 &b) {
    const TkbContaBancaria &conta = t.Cedente.ContaBancaria;
    const QString banco = conta.Banco.Codigo();

    const TkbTextosBanco textos = TextosBanco(t, conta.CodigoAgencia + u'/' + t.Cedente.CodigoCedente, true);

    const QString nomeBanco = conta.Banco.Nome();
    b.ReportTitle() = TituloRelatorio(t, nomeBanco);

    TkbCamposBoleto c = CamposPadrao(t, textos.AgenciaCodigoCedente, textos.NossoNumero);
    c.Instrucoes = LinhasGeradas(t) + t.Instrucoes + LinhasCessaoFiduciaria(t, true);
    c.LegendaLocalPagamento = u"Local de Pagamento"_qs;
    c.Carteira = textos.Carteira;
    c.EspecieDocumento = textos.Especie;
    c.UsoBanco = textos.UsoBanco;
    const bool avalista = conta.BoletoResponsabilidade == u"S"_qs;
    c.LegendaInstrucoes = avalista ? u"Instruções (Texto de Responsabilidade do Sacador/Avalista)"_qs
                                   : u"Instruções (Texto de Responsabilidade do Beneficiário)"_qs;
    // Copied before the payee name is extended. Correspondent 707 writes its longer name back to
    // this copy, while the CNPJ added for 637 stays off the delivery receipt.
    TkbCamposBoleto entrega = c;
    if (conta.BancoCorrespondente == u"707"_qs) {
        c.NomeCedente += u" / BANCO DAYCOVAL S.A"_qs;
        entrega.NomeCedente = c.NomeCedente;
    } else if (conta.BancoCorrespondente == u"637"_qs && !t.Cedente.NumeroCPFCGC.isEmpty()) {
        c.NomeCedente += u"      CNPJ: "_qs + t.Cedente.NumeroCPFCGC;
    }
    // Taken after the name change, so this stub carries the same payee name as the receipt and the
    // compensation stub; only the instruction caption can differ, by one full stop when avalista
    // is true.
    TkbCamposBoleto ficha = c;
    ficha.LegendaInstrucoes = avalista ? u"Instruções (Texto de Responsabilidade do Sacador/Avalista.)"_qs
                                       : c.LegendaInstrucoes;

    const QString codigo = banco + u'-' + conta.Banco.Digito();
    for (TkbSecao s : {TkbSecao::Entrega, TkbSecao::Recibo, TkbSecao::Ficha, TkbSecao::Compensacao}) {
        b.Texto(u"txtCodigoBanco"_qs + SufixoSecao(s), codigo);
        // The logo is requested only when the title's bank really is 104; with another code the
        // logo name is empty and the bank name is still passed.
        MostrarBanco(b, s, banco == u"104"_qs ? b.Grade.Logos[int(s)][0].first : QString(), nomeBanco, 10, false);
    }

    PreencherSecoes(b, t, entrega, c, ficha, c);
    // Copies the text out of the layout, and nothing else in this function writes
    // txtLinhaDigitavel3, so it has to follow PreencherSecoes.
    b.Texto(u"txtLinhaDigitavel4"_qs, b.Texto(u"txtLinhaDigitavel3"_qs));
}

} // namespace kavra::boleto
