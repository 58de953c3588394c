// The steps the goods-return wizard takes through other screens: the
// instructions, settlement, titles, re-invoiced order and shipped boxes.
#include "goods_returns/U_DevolucaoMercadoriaAssistente.h"

#include "goods_returns/AssistenteDevolucaoRegras.h"
#include "goods_returns/DevolucaoPedidoRegras.h"
#include "goods_returns/PedidoRefaturadoRegras.h"
#include "goods_returns/TelaDoPasso.h"
#include "goods_returns/U_DevolucaoDigitacaoPedido.h"
#include "goods_returns/U_DevolucaoExportacaoProdutosManual.h"
#include "goods_returns/U_ExportacaoProdutosExpedidos.h"
#include "host_api/TF_DevolucaoMercadoria.h"
#include "frame/U_KAVRA.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"

#include <QLineEdit>

using namespace kavra;
namespace R = AssistenteDevolucaoRegras;

// Picks the order whose titles the instruction step works on. Type "O" takes the order in
// sequencial_pedido_abatimento; otherwise a grouped return takes the order read for its group, and
// a group that yields 0 falls back to the returned order itself.
double TF_DevolucaoMercadoriaAssistente::pedidoDosTitulos() const {
    if (tipo_devolucao == u"O") return sequencial_pedido_abatimento;
    if (m_host->pedido_agrupado == 1) {
        const R::PedidoAgrupado g = R::LePedidoAgrupado(m_host->pedido_devolvido);
        if (g.pedido != 0) return g.pedido;
    }
    return m_host->pedido_devolvido;
}

void TF_DevolucaoMercadoriaAssistente::instrucao() {
    habilita({"SpeedButton37"}, false);
    // This must come before pedidoDosTitulos, which reads tipo_devolucao to choose the order. A
    // type that is already set is kept.
    if (tipo_devolucao.isEmpty()) tipo_devolucao = R::TipoDevolucao(tipo(), quebraPeso());
    const double codigo = codigoInstrucao(R::ColunaInstrucao(tipo(), integral(), quebraPeso()));
    auto depois = [this] {
        habilita({"SpeedButton35", "SpeedButton5"}, false);
        habilita({"SpeedButton34", "SpeedButton3", "SpeedButton8"}, true);
    };
    // The buttons move on whether the step succeeds or throws, so a failed instruction still
    // leaves the user a way forward; the exception then goes on to the caller.
    try {
        Passos->Instrucao(pedidoDosTitulos(), codigo, true);
    } catch (...) {
        depois();
        throw;
    }
    depois();
}

// Works like instrucao, but on the returned order directly, so neither the group nor the order in
// sequencial_pedido_abatimento plays a part here.
void TF_DevolucaoMercadoriaAssistente::instrucaoIntegral() {
    const double codigo = codigoInstrucao(R::ColunaInstrucaoIntegral(tipo(), integral()));
    auto depois = [this] { habilita({"SpeedButton9"}, false); habilita({"SpeedButton7"}, true); };
    try {
        Passos->Instrucao(m_host->pedido_devolvido, codigo, false);
    } catch (...) {
        depois();
        throw;
    }
    depois();
}

void TF_DevolucaoMercadoriaAssistente::baixa() {
    // The settlement counts as whole only for an integral return of kind Devolucao or
    // Refaturamento; another kind passes false even when it is integral.
    const bool inteira = (tipo() == R::Devolucao || tipo() == R::Refaturamento) && integral();
    auto depois = [this] { habilita({"SpeedButton12"}, false); habilita({"SpeedButton10"}, true); };
    try {
        Passos->Baixa(m_host->cliente_devolucao, inteira);
    } catch (...) {
        depois();
        throw;
    }
    depois();
}

void TF_DevolucaoMercadoriaAssistente::tituloReceber() {
    // Set before the step, so the flag stays true even if the title screen throws. The button
    // below is enabled only after a normal return.
    titulo_devolucao = true;
    Passos->TituloReceber();
    habilita({"SpeedButton18"}, true);
}

// Creates the payable title and then sets up the page it was called from, which Botao names. A key
// of 0 means that no title was generated: no link row is written and the page keeps its other
// choices open. With a title, the choices that would compete with it are disabled.
void TF_DevolucaoMercadoriaAssistente::tituloPagar(const char *Botao) {
    utiliza_devolucao = 1;
    gerou_titulo = Passos->TituloPagar(empresa(), m_host->fornecedor_devolucao, m_host->valor_devolucao);
    const bool gerou = gerou_titulo != 0;
    if (gerou)
        DevolucaoPedidoRegras::Executa(
            QStringLiteral("INSERT INTO /*PRG #5123*/ KAVRA_VEN.devolucao_pedido_pagar (id_devolucao_pedido_pagar,\n"
                           "  id_devolucao_pedido, sequencial_titulo_pagar)\n"
                           "VALUES (KAVRA_VEN.SQ_DEVOLUCAO_PEDIDO_PAGAR.NEXTVAL, :id_devolucao_pedido, :sequencial_titulo_pagar)"),
            {{QStringLiteral("id_devolucao_pedido"), m_host->id_devolucao_pedido},
             {QStringLiteral("sequencial_titulo_pagar"), gerou_titulo}});
    // Wrapped in a QByteArray so that == compares the characters; on two const char pointers it
    // would compare addresses.
    const QByteArray b(Botao);
    if (b == "SpeedButton2") {
        // The caption carries state: a button that reads Concluir completes the return, so it has
        // to follow the outcome of this call in both directions.
        botao(u"SpeedButton2"_qs)->setText(gerou ? Concluir : QStringLiteral("&Avançar"));
        habilita({"SpeedButton2"}, true);
        habilita({"SpeedButton1", "SpeedButton25", "B_GerarPedido"}, !gerou);
    } else if (b == "SpeedButton37") {
        habilita({"SpeedButton35", "SpeedButton25", "B_GerarPedido"}, !gerou);
        habilita({"SpeedButton34"}, true);
        if (!gerou) habilita({"SpeedButton35"}, true);
    } else {
        // A name other than the two above lands here; escolhaPagina11 passes SpeedButton42. That
        // method reads this caption on the next click to decide between completing and choosing
        // again.
        botao(u"SpeedButton42"_qs)->setText(gerou ? Concluir : QStringLiteral("&Avançar"));
        habilita({"SpeedButton42", "SpeedButton44"}, true);
        habilita({"SpeedButton43"}, !gerou);
    }
}

// Copies what the order entry needs from the host's screen. Reading the items moves the cursor of
// the host's own query and leaves it past the last row; a query that is not open gives an empty
// item list.
DadosDevolucao TF_DevolucaoMercadoriaAssistente::dadosDevolucao() const {
    DadosDevolucao d;
    d.CodigoEmpresa = empresa();
    d.id_devolucao_pedido = m_host->id_devolucao_pedido;
    d.Refaturamento = tipo() == R::Refaturamento;
    d.placa_devolucao = m_host->placa_devolucao;
    d.lacre_devolucao = m_host->lacre_devolucao;
    d.transportadora_devolucao = m_host->transportadora_devolucao;
    db::Query &itens = *m_host->Q_WorkItemPedido;
    if (itens.isActive())
        for (itens.first(); !itens.eof(); itens.next()) {
            ItemDevolvido i;
            i.SEQUENCIAL_PRODUTO = itens.fieldByName(u"SEQUENCIAL_PRODUTO"_qs).asFloat();
            i.QUANTIDADE = itens.fieldByName(u"QUANTIDADE"_qs).asFloat();
            i.QUANTIDADE_CAIXAS = itens.fieldByName(u"QUANTIDADE_CAIXAS"_qs).asFloat();
            i.TIPO_UNIDADE_MEDIDA = itens.fieldByName(u"TIPO_UNIDADE_MEDIDA"_qs).asString();
            i.valor_unitario = itens.fieldByName(u"VALOR_UNITARIO"_qs).asFloat();
            i.UNIDADE_MEDIDA_FATURAMENTO = itens.fieldByName(u"UNIDADE_MEDIDA_FATURAMENTO"_qs).asString();
            // These three fields are handed over as raw field values, while the numbers above are
            // converted with asFloat.
            i.QUANTIDADE_FATURAMENTO = itens.fieldByName(u"QUANTIDADE_FATURAMENTO"_qs).value();
            i.VALOR_UNITARIO_FATURAMENTO = itens.fieldByName(u"VALOR_UNITARIO_FATURAMENTO"_qs).value();
            i.VALOR_UNITARIO_TABELA = itens.fieldByName(u"VALOR_UNITARIO_TABELA"_qs).value();
            d.Itens << i;
        }
    return d;
}

void TF_DevolucaoMercadoriaAssistente::novoPedido() {
    Pedido.Empresa = empresa();
    // Runs when the order is saved, not now, which is why it looks up the entry screen through the
    // global pointer at that moment. Without a screen the rules get a default Entrada.
    Pedido.AntesDeGravar = [](db::DataSet &d) {
        TF_DevolucaoDigitacaoPedido *entrada = F_DevolucaoDigitacaoPedido;
        PedidoRefaturadoRegras::Entrada e;
        if (entrada) {
            e.vFiltro_digitacao_pedido = entrada->vFiltro_digitacao_pedido;
            e.especie_pagamento_cliente = entrada->especie_pagamento_cliente;
            e.tabelaPrecoHabilitada = entrada->B_TabelaPreco->isEnabled();
            db::Query &permissao = entrada->Q_VerificaPermissao;
            e.VISUALIZAR_PEDIDOS = permissao.isActive() && !permissao.isEmpty()
                                       ? permissao.fieldByName(u"VISUALIZAR_PEDIDOS"_qs).asInteger()
                                       : 0;
            e.focaEquipe = [entrada] { entrada->dbEquipeVenda->setFocus(); };
        }
        PedidoRefaturadoRegras::AntesDeGravar(d, e);
    };
    Pedido.Abre(m_host->pedido_devolvido);
    LimpaClausulaIn(0);
    DadosDevolucao dados = dadosDevolucao();
    auto *entrada = ui::Application::instance().createForm<TF_DevolucaoDigitacaoPedido>(Pedido, dados);
    F_DevolucaoDigitacaoPedido = entrada;
    // The destructor does the follow-up, so it happens even when the entry screen throws. It
    // copies the new order's key into pedido, which transfereCaixas later uses as the destination.
    // If Abre or createForm throws first, this object does not exist yet and the buttons stay as
    // they were.
    struct Depois {
        TF_DevolucaoMercadoriaAssistente *a;
        ~Depois() {
            a->pedido = a->Pedido.pedido;
            a->habilita({"SpeedButton16"}, false);
            a->habilita({"SpeedButton15"}, true);
        }
    } depois{this};
    UsaTela(entrada, [this](TF_DevolucaoDigitacaoPedido &tela) { tela.NovoRegistro(Pedido.Q_Pedido); });
}

// Moves the shipped boxes from the returned order to the new one. An integral Refaturamento moves
// them all without showing the screen, after a confirmation; other cases open the screen with both
// orders filled in and let the user choose.
void TF_DevolucaoMercadoriaAssistente::transfereCaixas() {
    const bool todas = tipo() == R::Refaturamento && integral();
    if (todas
        && ui::Application::instance().dialogs().confirm(
               QStringLiteral("Deseja exportar todas as caixas do pedido origem (%1) para o pedido destino (%2) gerado?")
                   .arg(m_host->pedido_devolvido, 0, 'f', 0)
                   .arg(pedido, 0, 'f', 0))
               != ui::mrYes)
        return;
    auto *transferencia = ui::Application::instance().createForm<TF_ExportacaoProdutosExpedidos>();
    F_ExportacaoProdutosExpedidos = transferencia;
    UsaTela(transferencia, [this, todas](TF_ExportacaoProdutosExpedidos &tela) {
        // Set before the lookups and the move, because both read it: it changes how the origin
        // order is searched and lets boxes leave an invoiced order.
        tela.executandoDevolucao = true;
        // Format 'f' with 0 decimals writes the key in full: 1234567 stays "1234567", where the
        // default format would give "1.23457e+06".
        tela.nedtPedOrigem->setText(QString::number(m_host->pedido_devolvido, 'f', 0));
        tela.nedtPedDestino->setText(QString::number(pedido, 'f', 0));
        if (!todas) {
            tela.showModal();
            return;
        }
        // Every box of the returned order goes: the origin list is filled first.
        tela.nedtPedOrigemExit();
        // setText does not emit editingFinished, so the exit handlers are called by hand. The
        // orders come before the items, since an item handler does nothing until its order has
        // been located.
        tela.nedtPedDestinoExit();
        // Item "0" stands for all items. Having it on both sides also passes the check in Move
        // that refuses a chosen origin item without a destination item.
        for (QLineEdit *item : {tela.Edt_ItemOrigem, tela.Edt_ItemDestino}) item->setText(QStringLiteral("0"));
        tela.Edt_ItemOrigemExit();
        tela.Edt_ItemDestinoExit();
        tela.Move(true, true);
    });
}

void TF_DevolucaoMercadoriaAssistente::exportacaoManual() {
    UsaTela(ui::Application::instance().createForm<TF_DevolucaoExportacaoProdutosManual>(),
            [](TF_DevolucaoExportacaoProdutosManual &tela) { tela.showModal(); });
}

// Handles the choice on this page in up to two clicks. If tituloPagar generated a title, the
// button's caption became Concluir and the next click completes the return. Otherwise only a
// Refaturamento goes on, to page 1 for option 0 or to the payable title for another option.
void TF_DevolucaoMercadoriaAssistente::escolhaPagina11() {
    if (botao(u"SpeedButton42"_qs)->text() == Concluir) {
        Conclui();
        // Cleared after Conclui, so the host still sees the wizard as active if completing throws.
        m_host->assistente_ativo = 0;
        return;
    }
    if (tipo() != R::Refaturamento) return;
    if (cxRadioGroup1->itemIndex() == 0) {
        vaiPara(1);
        habilita({"SpeedButton5"}, true);
        botao(u"SpeedButton3"_qs)->setText(Concluir);
        // The button gets its completing caption now but stays disabled; instrucao enables it once
        // the instruction step has run.
        habilita({"SpeedButton3"}, false);
    } else {
        tituloPagar("SpeedButton42");
    }
}
