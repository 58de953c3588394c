/*
 * Draws the four-section page of bank 021 and fills it from one title. The constructor builds the
 * sections from the shared Grade, and PrepararBoleto021 then writes by name to the items drawn
 * there. Filling derives one set of fields, copies it into a variant per section and hands the
 * variants to PreencherSecoes; the key lines come last.
 */
#include "boleto/kbBoleto021.h"

#include "boleto/kbBoleto5.h"
#include "boleto/kbBoletoPreenchimento.h"

namespace kavra::boleto {

using namespace kavra::report;

TBoleto021::TBoleto021() : TkbLeiauteBoleto(187, 367, 339, 378) {
    Desenhar(u"TBoleto021"_qs, [this] {
        Grade.ChaveASBACE = true;
        const char *const logos[] = {"imgNomeBancoEntregaBanestes", "imgNomeBancoBanestes1", "imgNomeBancoBanestes2",
                                     "imgNomeBancoBanestes3"};
        // One logo per section. The index must agree with int(TkbSecao), since PrepararBoleto021
        // looks the name up again through Logos[int(s)][0].
        for (int s = 0; s < 4; ++s) Grade.Logos[s] = {{QString::fromLatin1(logos[s]), u"021"_qs}};
        AdicionarComprovanteEntrega(QRBandComprovanteEntrega(), Grade);
        AdicionarReciboPadrao(QRSubDetail1(), Grade);
        AdicionarFichaRegistro(QRFichaRegistro(), Grade);
        AdicionarFichaCompensacao(bandDetalhe(), Grade);
        // Runs after the sections are added because it rewords captions that must already exist;
        // the delivery receipt keeps its own wording.
        for (TkbSecao s : {TkbSecao::Recibo, TkbSecao::Ficha, TkbSecao::Compensacao})
            Texto(u"lblLocalPagamento"_qs + SufixoSecao(s),
                  u"Local de Pagamento (Pagável preferencialmente em qualquer agência até o vencimento)"_qs);
    });
}

void PrepararBoleto021(TkbTitulo &t, TBoleto021 &b) {
    const TkbContaBancaria &conta = t.Cedente.ContaBancaria;

    const TkbTextosBanco textos = TextosBanco(t, conta.CodigoAgencia + u'/' + t.Cedente.CodigoCedente, true);

    const QString nomeBanco = conta.Banco.Nome();
    b.ReportTitle() = TituloRelatorio(t, nomeBanco);

    TkbCamposBoleto c = CamposPadrao(t, textos.AgenciaCodigoCedente, textos.NossoNumero);
    c.Instrucoes = LinhasGeradas(t) + t.Instrucoes;
    c.Carteira = textos.Carteira;
    c.EspecieDocumento = textos.Especie;
    c.UsoBanco = textos.UsoBanco;
    c.FonteLocalPagamento = 8;
    // The captions keep their designed texts.
    TkbCamposBoleto grade = c;
    // Texto with one argument reads the caption back from the layout, so filling the section puts
    // the drawn wording there again.
    grade.LegendaLocalPagamento = b.Texto(u"lblLocalPagamento3"_qs);
    TkbCamposBoleto entrega = c;
    entrega.LegendaLocalPagamento = b.Texto(u"lblLocalPagamentoEntrega"_qs);
    // Both stubs are copied from grade, so the payee-name addition below stays on the registration
    // stub and does not reach the compensation stub.
    TkbCamposBoleto ficha = grade;
    if (conta.BancoCorrespondente == u"707"_qs)
        ficha.NomeCedente += u" / BANCO DAYCOVAL S.A"_qs;
    else if (conta.BancoCorrespondente == u"637"_qs && !t.Cedente.NumeroCPFCGC.isEmpty())
        ficha.NomeCedente += u"      CNPJ: "_qs + t.Cedente.NumeroCPFCGC;
    TkbCamposBoleto compensacao = grade;
    compensacao.EnderecoCedente.clear();

    const QString codigo = conta.Banco.Codigo() + u'-' + conta.Banco.Digito();
    for (TkbSecao s : {TkbSecao::Entrega, TkbSecao::Recibo, TkbSecao::Ficha, TkbSecao::Compensacao}) {
        b.Texto(u"txtCodigoBanco"_qs + SufixoSecao(s), codigo);
        MostrarBanco(b, s, b.Grade.Logos[int(s)][0].first, nomeBanco, 10, false);
    }

    PreencherCabecalhoRecibo(b, t);
    // The key comes from this title's own barcode, read here.
    PreencherSecoes(b, t, entrega, grade, ficha, compensacao);
    const QString chave = u"CHAVE ASBACE: "_qs + t.ChaveASBACE;
    b.Texto(u"txtChaveASBACE1"_qs, chave);
    // The second key line depends on the registration stub being printed; the first and third are
    // written for every title.
    if (t.ImprimeFichaRegistro == tSim) b.Texto(u"txtChaveASBACE2"_qs, chave);
    b.Texto(u"txtChaveASBACE3"_qs, chave);
}

} // namespace kavra::boleto
