/*
 * Leads the clerk through a goods return over twelve stacked pages, whose order depends on the
 * return type chosen on the host screen. FormShow opens one held transaction and picks the first
 * page; B_GerarPedidoClick writes the return and unlocks SpeedButton2, whose click branches by
 * type. Buttons are found by name, and their enabled state and captions carry the progress, so
 * some of them either finish the wizard or move on depending on their text. Conclui keeps the
 * transaction, while Cancela and the destructor drop it. The host supplies the return's data and
 * learns the outcome through processo_concluido.
 */
#include "goods_returns/U_DevolucaoMercadoriaAssistente.h"

#include "frame/C_PesquisaGlobal2.h"
#include "frame/U_KAVRA.h"
#include "goods_returns/AssistenteDevolucaoRegras.h"
#include "goods_returns/TelaDoPasso.h"
#include "goods_returns/U_MotivoDevolucao.h"
#include "host_api/TF_DevolucaoMercadoria.h"
#include "platform/core/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "receivables/TituloDevolucao.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace kavra;
namespace R = AssistenteDevolucaoRegras;

// Set when a wizard is created and again when it is shown. The destructor clears it only if it
// still points at the dying wizard, so a newer one is not lost.
TF_DevolucaoMercadoriaAssistente *F_DevolucaoMercadoriaAssistente = nullptr;

namespace {


// The labels of each page, in order.
const QList<QStringList> &rotulos() {
    // The position in this list is the page number, and montaPaginas indexes it from 0 to 11. A
    // new page needs an entry here as well as a higher loop limit there; page 11 has an empty
    // entry because its only content is the radio group and buttons.
    static const QList<QStringList> r = {
        {QStringLiteral("Clique no Botão Atualiza Pedido Devolvido para atualizar"),
         QStringLiteral("os Valores de Desconto e quantidade devolvida no "), QStringLiteral("Pedido que está sendo devolvido."),
         QStringLiteral("Clique em Avançar  para continuar, e Cancelar para encerrar.")},
        {QStringLiteral("Clique no Botão Instrução para realizar o a Concessão de "), QStringLiteral("Abatimento.")},
        {QStringLiteral("Clique no Botão Instrução para realizar o a Devolução "), QStringLiteral("Integral.")},
        {QStringLiteral("Clique no Botão Baixa Título para efetuar a Baixa do(s) "), QStringLiteral("Título(s).")},
        {QStringLiteral("Clique no Botão Gerar Pedido para Gerar um Novo Pedido"), QStringLiteral("para os produtos devolvidos.")},
        {QStringLiteral("Clique no Botão Instrução para realizar a Instrução desejada.")},
        {QStringLiteral("Informe o motivo da Devolução:"), QStringLiteral("Motivo")},
        {QStringLiteral("Clique no botão abaixo para lançar o Título a Receber:")},
        {QStringLiteral("Se desejar tranportar os Produtos Expedidos do Pedido"),
         QStringLiteral("Devolvido para o Pedido a ser Refaturado, clique no"), QStringLiteral("botão abaixo.")},
        {QStringLiteral("Clique no Botão Instrução para realizar a Concessão de "),
         QStringLiteral("Abatimento, ou no Botão Titulo Pagar para fazer um "), QStringLiteral("lançamento no valor do desconto.")},
        {QStringLiteral("Informe o Pedido de Venda para Abatimento:"), QStringLiteral("Pedido")},
        {},
    };
    return r;
}

// pagina is an index into Notebook1. nome becomes the object name and the key in m_botoes, so it
// must be unique over all pages: a repeated name would replace the earlier button in the map.
// legenda is read as UTF-8 because of its accents.
struct BotaoPagina {
    int pagina;
    const char *nome;
    const char *legenda;
};
// Every page's buttons; the "Ca&ncelar" ones share the common cancel (Alt+C is
// each page's "&Concluir", Alt+A its "&Avançar >").
const BotaoPagina kBotoes[] = {
    {0, "B_GerarPedido", "A&tualiza Pedido Devolvido"}, {0, "SpeedButton1", "< &Voltar"}, {0, "SpeedButton2", "&Avançar >"},
    {0, "SpeedButton25", "Ca&ncelar"},
    {1, "B_Instrucao", "&Instrução"}, {1, "SpeedButton5", "< &Voltar"}, {1, "SpeedButton3", "&Concluir"},
    {1, "SpeedButton26", "Ca&ncelar"},
    {2, "SpeedButton6", "&Instrução"}, {2, "SpeedButton9", "< &Voltar"}, {2, "SpeedButton7", "&Avançar >"},
    {2, "SpeedButton28", "Ca&ncelar"},
    {3, "B_BaixaTitulo", "&Baixa Título"}, {3, "SpeedButton12", "< &Voltar"}, {3, "SpeedButton10", "&Concluir"},
    {3, "SpeedButton29", "Ca&ncelar"},
    {4, "b_Pedido", "&Gerar Pedido"}, {4, "SpeedButton16", "< &Voltar"}, {4, "SpeedButton15", "&Avançar >"},
    {4, "SpeedButton27", "Ca&ncelar"},
    {5, "SpeedButton4", "&Instrução"}, {5, "SpeedButton11", "< &Voltar"}, {5, "SpeedButton8", "&Concluir"},
    {5, "SpeedButton30", "Ca&ncelar"},
    {6, "SpeedButton17", "..."}, {6, "SpeedButton21", "Motivos"}, {6, "SpeedButton14", "&Avançar>"},
    {6, "SpeedButton13", "Ca&ncelar"},
    {7, "SpeedButton20", "&Título a Receber"}, {7, "SpeedButton19", "< &Voltar"}, {7, "SpeedButton18", "&Concluir"},
    {7, "SpeedButton31", "Ca&ncelar"},
    {8, "SpeedButton22", "Exportação dos Produtos Expedidos"}, {8, "b_ExpManual", "Exportação dos Produtos - Manual"},
    {8, "SpeedButton24", "< &Voltar"}, {8, "SpeedButton23", "&Avançar >"}, {8, "SpeedButton32", "Ca&ncelar"},
    {9, "SpeedButton33", "&Instrução"}, {9, "SpeedButton37", "&Título Pagar"}, {9, "SpeedButton35", "< &Voltar"},
    {9, "SpeedButton34", "&Concluir"}, {9, "SpeedButton36", "Ca&ncelar"},
    {10, "SpeedButton38", "..."}, {10, "SpeedButton40", "< &Voltar"}, {10, "SpeedButton39", "&Avançar >"},
    {10, "SpeedButton41", "Ca&ncelar"},
    {11, "SpeedButton43", "< &Voltar"}, {11, "SpeedButton42", "&Avançar >"}, {11, "SpeedButton44", "Ca&ncelar"},
};

} // namespace

// The host is kept as a plain pointer and used by nearly every step, so it must be given and must
// outlive the wizard. montaPaginas has to run before the botao calls, since it fills the map they
// read.
TF_DevolucaoMercadoriaAssistente::TF_DevolucaoMercadoriaAssistente(QWidget *parent, TF_DevolucaoMercadoria *Host)
    : kavra::ui::Form(parent), Passos(std::make_unique<PassosPadrao>(Host)), m_host(Host) {
    assert(Host);
    setObjectName(QStringLiteral("F_DevolucaoMercadoriaAssistente"));
    setCaption(QStringLiteral("Assistente - Devolução Mercadoria"));
    montaPaginas();
    B_GerarPedido = botao(QStringLiteral("B_GerarPedido"));
    B_Instrucao = botao(QStringLiteral("B_Instrucao"));
    B_BaixaTitulo = botao(QStringLiteral("B_BaixaTitulo"));
    b_Pedido = botao(QStringLiteral("b_Pedido"));
    b_ExpManual = botao(QStringLiteral("b_ExpManual"));
    onShow = [this](QObject *) { FormShow(); };
}

TF_DevolucaoMercadoriaAssistente::~TF_DevolucaoMercadoriaAssistente() {
    // A wizard closed any other way than its buttons leaves nothing behind.
    if (m_transacao) {
        m_transacao = false;
        if (auto *db = db::Database::find(QStringLiteral("Data_Base")); db && db->connected())
            db->connection().releaseTransaction(false);
    }
    // The registered callback captures this wizard, so it is replaced with an empty one before the
    // object goes away.
    if (F_DevolucaoMercadoriaAssistente == this) {
        F_DevolucaoMercadoriaAssistente = nullptr;
        TituloDevolucao::Registra({});
    }
}

// A name that is not in kBotoes gives a null pointer, and callers use the result directly.
// Renaming a button therefore means changing every string that refers to it.
ui::SpeedButton *TF_DevolucaoMercadoriaAssistente::botao(const QString &Nome) const { return m_botoes.value(Nome); }
int TF_DevolucaoMercadoriaAssistente::pagina() const { return Notebook1->currentIndex(); }

// Builds the pages first, then the edits and radio group, then the buttons, and wires the clicks
// last. The order matters: the edits need their page widgets, and liga looks buttons up in the map
// filled by the loop over kBotoes. Within a page, widgets appear in the order they are added, so
// labels come first and buttons last.
void TF_DevolucaoMercadoriaAssistente::montaPaginas() {
    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    QList<QVBoxLayout *> layouts;
    for (int p = 0; p < 12; ++p) {
        auto *pagina = new QWidget(Notebook1);
        pagina->setObjectName(QStringLiteral("Pagina%1").arg(p));
        layouts << new QVBoxLayout(pagina);
        for (const QString &r : rotulos()[p]) layouts.last()->addWidget(new QLabel(r, pagina));
        Notebook1->addWidget(pagina);
    }
    CurrencyEdit1 = new QLineEdit(Notebook1->widget(6));
    CurrencyEdit1->setObjectName(QStringLiteral("CurrencyEdit1"));
    Label16 = new QLabel(Notebook1->widget(6));
    layouts[6]->addWidget(CurrencyEdit1);
    layouts[6]->addWidget(Label16);
    CurrencyEdit2 = new QLineEdit(Notebook1->widget(10));
    CurrencyEdit2->setObjectName(QStringLiteral("CurrencyEdit2"));
    CurrencyEdit2->setReadOnly(true);
    layouts[10]->addWidget(CurrencyEdit2);
    cxRadioGroup1 = new GrupoOpcoes(Notebook1->widget(11), QStringLiteral("cxRadioGroup1"), {},
                                    {QStringLiteral("Instrução"), QStringLiteral("Título a Pagar")});
    layouts[11]->addWidget(cxRadioGroup1);
    for (const BotaoPagina &b : kBotoes) {
        auto *botao = new ui::SpeedButton(Notebook1->widget(b.pagina), QString::fromLatin1(b.nome), QString::fromUtf8(b.legenda));
        m_botoes.insert(botao->objectName(), botao);
        layouts[b.pagina]->addWidget(botao);
    }
    // Replaces the button's onClick, so wiring the same name twice keeps only the later handler.
    auto liga = [this](const char *nome, std::function<void()> f) { botao(QString::fromLatin1(nome))->onClick = [f](QObject *) { f(); }; };
    // Cancel buttons are recognised by their exact caption, so one with a different text would
    // stay unwired. SpeedButton13, on the reason page, is the one that cancels without asking.
    for (const BotaoPagina &b : kBotoes)
        if (QByteArray(b.legenda) == "Ca&ncelar") liga(b.nome, [this, b] { Cancela(QByteArray(b.nome) != "SpeedButton13"); });
    liga("B_GerarPedido", [this] { B_GerarPedidoClick(); });
    liga("SpeedButton1", [this] { vaiPara(6); });
    liga("SpeedButton2", [this] { SpeedButton2Click(); });
    for (const char *n : {"B_Instrucao", "SpeedButton4", "SpeedButton33"}) liga(n, [this] { instrucao(); });
    // The caption is read at click time, not when the handler is wired. The same button can thus
    // finish the wizard for one return type and lead to another page for the next, provided that
    // the code opening its page sets the caption first.
    auto concluiOu = [this](const char *nome, std::function<void()> outro) {
        return [this, nome, outro] {
            if (botao(QString::fromLatin1(nome))->text() == Concluir) Conclui();
            else outro();
        };
    };
    liga("SpeedButton3", concluiOu("SpeedButton3", [this] { vaiPara(7); habilita({"SpeedButton18"}, false); }));
    // Re-invoicing reaches the instruction step through the choice on page 11, so Back returns
    // there; for other types it returns to page 0.
    auto voltaInstrucao = [this] { vaiPara(tipo() == R::Refaturamento ? 11 : 0); };
    for (const char *n : {"SpeedButton5", "SpeedButton11", "SpeedButton35"}) liga(n, voltaInstrucao);
    liga("SpeedButton6", [this] { instrucaoIntegral(); });
    liga("SpeedButton7", [this] { vaiPara(3); habilita({"SpeedButton12"}, true); habilita({"SpeedButton10"}, false); });
    // Page 2 belongs to full returns. Back goes to page 4 when re-invoicing and to page 0 for a
    // plain return; with any other combination the click does nothing.
    liga("SpeedButton9", [this] {
        if (tipo() == R::Refaturamento && integral()) vaiPara(4);
        else if (tipo() == R::Devolucao && integral()) vaiPara(0);
    });
    liga("B_BaixaTitulo", [this] { baixa(); });
    for (const char *n : {"SpeedButton10", "SpeedButton18", "SpeedButton34"}) liga(n, [this] { Conclui(); });
    liga("SpeedButton12", [this] { vaiPara(2); });
    liga("b_Pedido", [this] { novoPedido(); });
    // The manual export button is shown only under one invoicing method. The setting is read each
    // time SpeedButton15 opens the page.
    liga("SpeedButton15", [this] {
        vaiPara(8);
        b_ExpManual->setVisible(LeConfiguracao(QStringLiteral("CALCULO_FATURAMENTO")).toString() == u"METODO_E");
    });
    liga("SpeedButton16", [this] { if (tipo() == R::Refaturamento) vaiPara(0); });
    liga("SpeedButton8", concluiOu("SpeedButton8", [this] {
             vaiPara(4);
             habilita({"SpeedButton16"}, true);
             habilita({"SpeedButton15"}, false);
         }));
    // setText in pesquisa does not emit editingFinished, so the reason is checked here by hand.
    // The empty test avoids the mandatory-reason message when the search is closed without a
    // choice.
    liga("SpeedButton17", [this] {
        pesquisa(CurrencyEdit1,
                 QStringLiteral("SELECT /* PRG #5123 */ codigo_motivo_devolucao_venda \"Código\", descricao \"Descrição\"\n"
                                "  FROM KAVRA_VEN.MOTIVO_DEVOLUCAO_VENDA"),
                 {});
        if (!CurrencyEdit1->text().isEmpty()) CurrencyEdit1Exit();
    });
    liga("SpeedButton21", [] {
        UsaTela(ui::Application::instance().createForm<TF_MotivoDevolucao>(), [](TF_MotivoDevolucao &tela) { tela.showModal(); });
    });
    // An abatement on another sale visits page 10 first, because B_GerarPedidoClick sends the
    // order chosen there with the update. The other types handled here go straight to page 0,
    // where SpeedButton2 stays off until the update has succeeded.
    liga("SpeedButton14", [this] {
        const int t = tipo();
        if (t == R::AbatimentoOutraVenda) {
            vaiPara(10);
            habilita({"SpeedButton39"}, false);
            habilita({"SpeedButton40", "SpeedButton41"}, true);
        } else if (t != R::Instrucoes && t != R::Rejeitada) {
            vaiPara(0);
            habilita({"SpeedButton1"}, true);
            habilita({"SpeedButton2"}, false);
        }
    });
    liga("SpeedButton20", [this] { tituloReceber(); });
    liga("SpeedButton19", [this] { vaiPara(1); habilita({"SpeedButton5"}, true); habilita({"SpeedButton3"}, false); });
    liga("SpeedButton22", [this] { transfereCaixas(); });
    liga("b_ExpManual", [this] { exportacaoManual(); });
    // Leaves the export page by return type. For TituloPagar the caption of SpeedButton3 is set to
    // Concluir, so page 1 is the last step instead of leading to page 7.
    liga("SpeedButton23", [this] {
        if (tipo() == R::Refaturamento) {
            vaiPara(11);
            habilita({"SpeedButton42", "SpeedButton43", "SpeedButton44"}, true);
        } else if (tipo() == R::Devolucao && integral()) {
            vaiPara(2);
            habilita({"SpeedButton9"}, true);
            habilita({"SpeedButton7"}, false);
        } else if (tipo() == R::TituloPagar) {
            vaiPara(1);
            habilita({"SpeedButton5"}, true);
            botao(u"SpeedButton3"_qs)->setText(Concluir);
            habilita({"SpeedButton3"}, false);
        }
    });
    // Page 4 is entered in two states: going forward, SpeedButton15 is off and Back is on; coming
    // back from page 8 it is the reverse.
    liga("SpeedButton24", [this] { vaiPara(4); habilita({"SpeedButton16"}, false); habilita({"SpeedButton15"}, true); });
    // Turning off SpeedButton33 first makes the page a choice: once the payable title is started,
    // the instruction can no longer be requested there.
    liga("SpeedButton37", [this] { habilita({"SpeedButton33"}, false); tituloPagar("SpeedButton37"); });
    liga("SpeedButton38", [this] {
        // The client's orders by the returned order's agent with a title still open.
        pesquisa(CurrencyEdit2,
                 QStringLiteral("SELECT /* PRG #5123 */ p.sequencial_pedido \"Pedido\", p.codigo_empresa \"Empresa\",\n"
                                "       p.sequencial_romaneio \"Romaneio\", p.data_emissao \"Emissão\"\n"
                                "  FROM KAVRA_VEN.PEDIDO p\n"
                                " WHERE EXISTS (SELECT 1 FROM KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER r, KAVRA_FIN.TITULO_RECEBER t\n"
                                "                WHERE r.SEQUENCIAL_PEDIDO = p.SEQUENCIAL_PEDIDO\n"
                                "                  AND t.SEQUENCIAL_TITULO_RECEBER = r.SEQUENCIAL_TITULO_RECEBER AND t.DATA_BAIXA IS NULL)\n"
                                "   AND p.codigo_cliente = :codigo_cliente AND p.codigo_representante = :codigo_representante"),
                 {{QStringLiteral("codigo_cliente"), m_host->cliente_devolucao},
                  {QStringLiteral("codigo_representante"), representanteDevolvido()}});
        CurrencyEdit2Exit();
    });
    liga("SpeedButton39", [this] { vaiPara(0); habilita({"SpeedButton1"}, true); habilita({"SpeedButton2"}, false); });
    liga("SpeedButton40", [this] { vaiPara(6); habilita({"SpeedButton16"}, false); habilita({"SpeedButton15"}, true); });
    liga("SpeedButton42", [this] { escolhaPagina11(); });
    liga("SpeedButton43", [this] { vaiPara(8); });
    QObject::connect(CurrencyEdit1, &QLineEdit::editingFinished, this, [this] { guard([this] { CurrencyEdit1Exit(); }); });
    QObject::connect(CurrencyEdit2, &QLineEdit::editingFinished, this, [this] { guard([this] { CurrencyEdit2Exit(); }); });
    // F3 opens the lookup beside the edit; Enter leaves the reason.
    setKeyPreview(true);
    // Setting key to 0 marks the key as handled; keys that match no case return before that and
    // keep their normal effect.
    onKeyDown = [this](QObject *, int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F3 && focusWidget() == CurrencyEdit1) botao(u"SpeedButton17"_qs)->click();
        else if (key == Qt::Key_F3 && focusWidget() == CurrencyEdit2) botao(u"SpeedButton38"_qs)->click();
        else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && focusWidget() == CurrencyEdit1) CurrencyEdit1Exit();
        else return;
        key = 0;
    };
    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(Notebook1);
    resize(560, 320);
}

void TF_DevolucaoMercadoriaAssistente::vaiPara(int p) { Notebook1->setCurrentIndex(p); }

// Each name must exist in kBotoes, since the looked-up button is used without a null test.
void TF_DevolucaoMercadoriaAssistente::habilita(std::initializer_list<const char *> nomes, bool sim) {
    for (const char *n : nomes) botao(QString::fromLatin1(n))->setEnabled(sim);
}

// The index is compared with the R constants, so the options of the host's radio group must stay
// in the same order as those constants.
int TF_DevolucaoMercadoriaAssistente::tipo() const { return m_host->AdrockRadioGroup1->itemIndex(); }
bool TF_DevolucaoMercadoriaAssistente::integral() const { return m_host->AdrockRadioGroup2->itemIndex() == 1; }
bool TF_DevolucaoMercadoriaAssistente::quebraPeso() const { return m_host->CheckBox1->isChecked(); }
double TF_DevolucaoMercadoriaAssistente::empresa() const { return m_host->DBLookupComboBox1KeyValue.toDouble(); }

// Gives 0 when no column is named or the host's parameter query is closed or empty, so a caller
// can treat 0 as no instruction code.
double TF_DevolucaoMercadoriaAssistente::codigoInstrucao(const QString &Coluna) const {
    if (Coluna.isEmpty() || !m_host->Q_Parametros->isActive() || m_host->Q_Parametros->isEmpty()) return 0;
    return m_host->Q_Parametros->fieldByName(Coluna).asFloat();
}

// Resets the state of a run, opens the transaction and chooses the first page. The Instrucoes type
// skips the reason and the order update and starts on page 5, with SpeedButton8 as its final
// button; the others start on page 6 with Next off until a reason is entered.
void TF_DevolucaoMercadoriaAssistente::FormShow() {
    sequencial_pedido_abatimento = 0;
    atualiza_item = false;
    auto &conexao = db::Database::find(QStringLiteral("Data_Base"))->connection();
    // The flag keeps a second show from holding the transaction twice. It is set after
    // holdTransaction, so if that call throws, nothing is released later.
    if (!m_transacao) {
        conexao.holdTransaction();
        m_transacao = true;
    }
    if (tipo() == R::Instrucoes) {
        vaiPara(5);
        habilita({"SpeedButton11"}, false);
        botao(u"SpeedButton8"_qs)->setText(Concluir);
        habilita({"SpeedButton8"}, false);
    } else {
        vaiPara(6);
        habilita({"SpeedButton14"}, false);
    }
    habilita({"SpeedButton1"}, false);
    m_host->assistente_ativo = 1;
    // The receivable screens read whether the title they create is this return's.
    F_DevolucaoMercadoriaAssistente = this;
    // The callback reads titulo_devolucao when it is called, so changes made after this
    // registration are seen.
    TituloDevolucao::Registra([this] { return titulo_devolucao; });
}

void TF_DevolucaoMercadoriaAssistente::CurrencyEdit1Exit() {
    // Empty text and text that is not a number both convert to 0, and so count as a missing
    // reason.
    const double codigo = CurrencyEdit1->text().toDouble();
    if (codigo == 0) {
        ui::Application::instance().dialogs().message(ui::MessageKind::Information, R::MsgMotivoObrigatorio, {},
                                                      ui::Buttons(ui::Button::Ok));
        CurrencyEdit1->setFocus();
        return;
    }
    Label16->setText(BuscaValor(QStringLiteral("KAVRA_VEN.MOTIVO_DEVOLUCAO_VENDA"), QStringLiteral("DESCRICAO"),
                                QStringLiteral("CODIGO_MOTIVO_DEVOLUCAO_VENDA"), codigo)
                         .toString());
    habilita({"SpeedButton14"}, true);
}

// Looked up from the returned order at each call; both the order search and its validation use it,
// so they agree on the agent.
double TF_DevolucaoMercadoriaAssistente::representanteDevolvido() const {
    return BuscaValor(QStringLiteral("KAVRA_VEN.PEDIDO"), QStringLiteral("codigo_representante"), QStringLiteral("sequencial_pedido"),
                      m_host->pedido_devolvido)
        .toDouble();
}

// Runs a search and puts the chosen code into Edit. The shared search form is used if there is
// one; otherwise a local one is created and destroyed on return. A search that returns no value
// leaves the text as it was.
void TF_DevolucaoMercadoriaAssistente::pesquisa(QLineEdit *Edit, const QString &Sql,
                                                const QList<std::pair<QString, QVariant>> &Valores) {
    Edit->setFocus();
    std::unique_ptr<TF_PesquisaGlobal2> local;
    TF_PesquisaGlobal2 *busca = F_PesquisaGlobal2;
    if (!busca) busca = (local = std::make_unique<TF_PesquisaGlobal2>(this)).get();
    const QVariant escolhido = busca->Open(Sql, Valores, 1, 1, 0, pgWordSearch);
    // Fixed format with no decimals keeps long codes whole: 123456789 is written as 123456789,
    // while the default number format would give 1.23457e+08.
    if (!escolhido.isNull() && escolhido.isValid()) Edit->setText(QString::number(escolhido.toDouble(), 'f', 0));
}

// Stores the order only if it is valid for the returned order's client and agent, and
// SpeedButton39 follows the result. An empty edit converts to 0 and returns without changing
// either.
void TF_DevolucaoMercadoriaAssistente::CurrencyEdit2Exit() {
    const double valor = CurrencyEdit2->text().toDouble();
    if (valor <= 0) return;
    const bool valido = R::PedidoValidoAbatimento(valor, m_host->cliente_devolucao, representanteDevolvido());
    if (valido) sequencial_pedido_abatimento = valor;
    habilita({"SpeedButton39"}, valido);
}

// Gathers the return from the host, the reason and the chosen abatement order, then writes it in a
// single call. Success locks Back and opens Next; failure does the opposite, so the clerk can
// correct the data and run it again.
void TF_DevolucaoMercadoriaAssistente::B_GerarPedidoClick() {
    auto &dialogos = ui::Application::instance().dialogs();
    if (dialogos.confirm(R::MsgConfirmaAtualizacao) == ui::mrYes) {
        R::Atualizacao a;
        tipo_devolucao = R::TipoDevolucao(tipo(), quebraPeso());
        a.tipo = tipo_devolucao;
        a.pedido = m_host->pedido_devolvido;
        a.nota = m_host->nota_saida_devolvida;
        // A grouped order may carry its own invoice number, which then replaces the host's. A 0
        // means there is none, and the host's number stays.
        if (m_host->pedido_agrupado == 1) {
            const R::PedidoAgrupado g = R::LePedidoAgrupado(m_host->pedido_devolvido);
            if (g.nota != 0) a.nota = g.nota;
        }
        a.motivo = CurrencyEdit1->text().toDouble();
        a.abatimento = sequencial_pedido_abatimento;
        db::Query &itens = *m_host->Q_WorkItemPedido;
        // Walks the host's own query from its first row, so its cursor is left at the end. A
        // closed query gives an empty item list.
        if (itens.isActive())
            for (itens.first(); !itens.eof(); itens.next())
                a.itens << R::ItemAtualizacao{itens.fieldByName(u"SEQUENCIAL_PRODUTO"_qs).value(),
                                              itens.fieldByName(u"DESCONTO"_qs).value(),
                                              itens.fieldByName(u"QUANTIDADE"_qs).value()};
        try {
            m_host->id_devolucao_pedido = R::AtualizaPedidoDevolvido(a);
            dialogos.message(ui::MessageKind::Information, R::MsgProcessamentoConcluido, {}, ui::Buttons(ui::Button::Ok));
            atualiza_item = true;
            habilita({"SpeedButton1"}, false);
            habilita({"SpeedButton2"}, true);
        } catch (const Exception &e) {
            // Nothing of the step stayed written; the clerk may try again.
            atualiza_item = false;
            habilita({"SpeedButton2"}, false);
            habilita({"SpeedButton1"}, true);
            dialogos.message(ui::MessageKind::Error, e.message(), {}, ui::Buttons(ui::Button::Ok));
        }
    }
    // Covers all outcomes: after a success the button goes off, so the same return is not written
    // twice; after a failure or a refused question it is usable.
    B_GerarPedido->setEnabled(!atualiza_item);
}

// Opens the page that follows the order update. Each case also sets the buttons of the page it
// opens, because their state and captions may be left over from an earlier visit.
void TF_DevolucaoMercadoriaAssistente::SpeedButton2Click() {
    switch (tipo()) {
    case R::Devolucao:
    case R::Bonificacao:
        vaiPara(1);
        habilita({"SpeedButton5"}, true);
        botao(u"SpeedButton3"_qs)->setText(Concluir);
        habilita({"SpeedButton3"}, false);
        break;
    case R::Refaturamento:
        vaiPara(4);
        habilita({"SpeedButton16"}, true);
        botao(u"SpeedButton15"_qs)->setText(QStringLiteral("&Avançar >"));
        habilita({"SpeedButton15"}, false);
        break;
    case R::Classificacao:
        vaiPara(9);
        habilita({"SpeedButton9", "SpeedButton33", "SpeedButton37"}, true);
        habilita({"SpeedButton7"}, false);
        break;
    case R::RetornoBonificacao:
        // For a returned order whose operation category is B nothing more is needed, so the wizard
        // ends here. Otherwise SpeedButton3 gets its Next caption, which makes concluiOu go on to
        // page 7.
        if (R::OperacaoCategoria(m_host->pedido_devolvido) == u"B") return Conclui();
        vaiPara(1);
        habilita({"SpeedButton5"}, true);
        botao(u"SpeedButton3"_qs)->setText(QStringLiteral("&Avançar >"));
        habilita({"SpeedButton3"}, false);
        break;
    case R::TituloPagar:
        // This button serves two clicks: while it still reads Next it starts the payable title,
        // and once its caption is Concluir it finishes the wizard.
        if (botao(u"SpeedButton2"_qs)->text() == Concluir) return Conclui();
        tituloPagar("SpeedButton2");
        break;
    case R::AbatimentoOutraVenda:
        vaiPara(5);
        habilita({"SpeedButton11"}, true);
        botao(u"SpeedButton8"_qs)->setText(Concluir);
        habilita({"SpeedButton8"}, false);
        break;
    default: break;
    }
}

// Keeps the work of the held transaction before telling the host that the return is done. If the
// release throws, processo_concluido is not set and the window stays open.
void TF_DevolucaoMercadoriaAssistente::Conclui() {
    if (m_transacao) {
        // Cleared before the release, so the destructor does not release the same transaction
        // again, even if this call fails.
        m_transacao = false;
        db::Database::find(QStringLiteral("Data_Base"))->connection().releaseTransaction(true);
    }
    m_host->processo_concluido = true;
    if (inModal()) setModalResult(ui::mrOk);
    else close();
}

// Drops the held transaction, then undoes the host's item selection. Answering No returns before
// anything has changed.
void TF_DevolucaoMercadoriaAssistente::Cancela(bool Pergunta) {
    if (Pergunta
        && ui::Application::instance().dialogs().message(ui::MessageKind::Warning, R::MsgConfirmaCancelamento, {},
                                                         ui::Buttons(ui::Button::Yes) | ui::Button::No)
               != ui::mrYes)
        return;
    if (m_transacao) {
        m_transacao = false;
        db::Database::find(QStringLiteral("Data_Base"))->connection().releaseTransaction(false);
    }
    // Every returned product goes back to the invoice list of the host screen.
    db::Query &itens = *m_host->Q_WorkItemPedido;
    // Relies on the host's SpeedButton4 taking the current row out of the list, since the loop
    // ends only when the query is empty or closed.
    while (itens.isActive() && !itens.isEmpty()) {
        m_host->SpeedButton4->click();
        itens.next();
    }
    m_host->processo_concluido = false;
    // A modal window ends by its result, which showModal hands back; a window shown normally has
    // to be closed.
    if (inModal()) setModalResult(ui::mrCancel);
    else close();
}

// Entry point for the host screen. A null host is refused here with an exception, before a wizard
// that depends on it is created.
void ExAssistenteDevolucao(TF_DevolucaoMercadoria *Host) {
    if (!Host) throw Exception(QStringLiteral("Tela de devolução não informada."));
    auto *assistente = ui::Application::instance().createForm<TF_DevolucaoMercadoriaAssistente>(Host);
    F_DevolucaoMercadoriaAssistente = assistente;
    UsaTela(assistente, [](TF_DevolucaoMercadoriaAssistente &tela) { tela.showModal(); });
}
