// The modality editor's controls: the paying bank, its sheet and the sub-pages.
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include "frame/CampoColuna.h"
#include "frame/U_KAVRA.h"
#include "payables/ChavePix.h"
#include "payables/FormasLancamento.h"
#include "payables/LeitorCodBar.h"
#include "payables/LeitorCodBarConfiguracao.h"
#include "payables/ModalidadeSql.h"
#include "payables/U_TipoCodBar.h"
#include "platform/core/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Application.h"
#include "platform/ui/Components.h"
#include "platform/ui/DataControls.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>

#include <tuple>

using namespace kavra;
using ModalidadePaginas::Pagina;
using ModalidadePaginas::SubPagina;

namespace {

// Keys of an edit reach a handler before the edit takes them.
class Teclas : public QObject {
public:
    // The watched edit is also the parent, so Qt deletes the filter together with the edit and f
    // must not outlive what it captures. The class declares no signals or slots, which is why it
    // does without Q_OBJECT.
    Teclas(QObject *pai, std::function<bool(QKeyEvent *)> f) : QObject(pai), m_f(std::move(f)) {}
    bool eventFilter(QObject *, QEvent *e) override {
        // Returning true swallows the key, so the edit never sees it; false lets it go on. The
        // type test comes first because it makes the cast valid and keeps m_f from running for
        // focus, paint or key-release events.
        return e->type() == QEvent::KeyPress && m_f(static_cast<QKeyEvent *>(e));
    }

private:
    std::function<bool(QKeyEvent *)> m_f;
};

// Leaving a plain edit runs a guarded handler, as the data-aware edits' exits do.
void aoSair(QLineEdit *e, std::function<void()> f) {
    // Qt emits editingFinished on Return or Enter as well as on loss of focus, so f can run for
    // either unless a key filter takes Enter first, as montaBoleto does for edtCodBar. With e as
    // the context object, the connection ends when the edit is destroyed.
    QObject::connect(e, &QLineEdit::editingFinished, e, [f = std::move(f)] { ui::Form::guard(f); });
}

// Builds the two-way layout choice used by the boleto and bills pages, adds its box to the
// caller's layout and returns the group. The button ids follow the list: 0 is the barcode, 1 the
// typed line. Reordering the texts would change what a checked id means to the handlers.
QButtonGroup *leiautes(QWidget *pai, QBoxLayout *layout, const char *nome) {
    auto *caixa = new QGroupBox(QStringLiteral(" Tipo Lay-Out "), pai);
    caixa->setObjectName(QString::fromLatin1(nome));
    auto *h = new QHBoxLayout(caixa);
    auto *grupo = new QButtonGroup(caixa);
    int i = 0;
    for (const QString &t : {u"Código de Barra"_qs, u"Linha Digitável"_qs}) {
        auto *r = new QRadioButton(t, caixa);
        grupo->addButton(r, i++);
        h->addWidget(r);
    }
    // One layout is checked from the start, so the group's checkedId is never -1. Checking by code
    // does not emit idClicked, so the handlers the callers connect run on user clicks alone.
    grupo->button(0)->setChecked(true);
    layout->addWidget(caixa);
    return grupo;
}

// A lookup button beside a code edit; F3 in the edit clicks it while it is enabled.
QPushButton *pesquisa(QWidget *edit, const char *nome, std::function<void()> acao) {
    // The button is created beside the edit, under the same parent, but placing it in a layout is
    // left to the caller.
    auto *b = new QPushButton(QStringLiteral("..."), edit->parentWidget());
    b->setObjectName(QString::fromLatin1(nome));
    b->setMaximumWidth(b->fontMetrics().horizontalAdvance(u"...."_qs) * 2);
    QObject::connect(b, &QPushButton::clicked, b, [acao = std::move(acao)] { ui::Form::guard(acao); });
    // The filter captures the button, not acao, so F3 takes the same path as a mouse click, guard
    // included.
    edit->installEventFilter(new Teclas(edit, [b](QKeyEvent *k) {
        // A disabled or invisible button leaves F3 to the edit, so locking or hiding the button
        // also turns off its shortcut.
        if (k->key() != Qt::Key_F3 || !b->isEnabled() || !b->isVisible()) return false;
        b->click();
        return true;
    }));
    return b;
}

} // namespace

TF_Titulo_Pagar_Detalhe_Modalidade::TF_Titulo_Pagar_Detalhe_Modalidade(QWidget *parent) : TF_DetailGrid2(parent) {
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"));
    setCaption(QStringLiteral("Modalidade de Pagamento"));
    B_AtualizaCadForn = ToolBarStrip->addButton(QStringLiteral("B_AtualizaCadForn"), QStringLiteral("&Atualizar Fornecedor"),
                                                QStringLiteral("Atualizar dados de conta corrente no cadastro do fornecedor"));
    B_Leitor = ToolBarStrip->addButton(QStringLiteral("B_Leitor"), QStringLiteral("&Leitor"),
                                       QStringLiteral("Possibilita configurar o Dispositivo Óptico (Leitor CodBar)"));
    B_AtualizaCadForn->onClick = [this](QObject *) { B_AtualizaCadFornClick(); };
    B_Leitor->onClick = [this](QObject *) { B_LeitorClick(); };
    // The toolbar button and the menu entry share one save handler, which is told which of them
    // was used.
    B_Grava->onClick = [this](QObject *s) { B_GravaClick(s); };
    Grava1->onClick = [this](QObject *s) { B_GravaClick(s); };

    auto *corpo = new QWidget(this);
    auto *layout = new QVBoxLayout(corpo);
    // montaTopo needs the vertical layout already installed on corpo, and it must run before the
    // tab widget is added, because the bank row takes the first place in that layout.
    montaTopo(corpo);
    PageControl1 = new QTabWidget(corpo);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *folha = new QWidget;
    auto *fl = new QVBoxLayout(folha);
    auto *linhaForma = new QHBoxLayout;
    cbFormaLancamento = new QComboBox(folha);
    cbFormaLancamento->setObjectName(QStringLiteral("cbFormaLancamento"));
    cbFormaLancamento->setMinimumContentsLength(40);
    linhaForma->addWidget(new QLabel(QStringLiteral("Forma de Lançamento"), folha));
    linhaForma->addWidget(cbFormaLancamento, 1);
    lblValor = new QLabel(QStringLiteral("Valor"), folha);
    linhaForma->addWidget(lblValor);
    // VALOR has a second edit, edtValorConta on the bills page. Both are bound to the same field
    // of the same row, so there is one amount to keep, not two.
    edtValor = valor(folha, "DBEdit1", "VALOR");
    linhaForma->addWidget(edtValor);
    fl->addLayout(linhaForma);
    // The payee's name and document, shared by the sub-pages that name one.
    pnlFavorecido = new QGroupBox(QStringLiteral("Favorecido"), folha);
    pnlFavorecido->setObjectName(QStringLiteral("pnlFavorecido"));
    auto *pf = new QHBoxLayout(pnlFavorecido);
    edtRazaoFavorecido = edit(pnlFavorecido, "edtRazaoFavorecido", "RAZAO_SOCIAL_FAVORECIDO", 40);
    rgTipoPessoa = new ui::DBRadioGroup(pnlFavorecido, QStringLiteral("rgTipoPessoa"), QStringLiteral("Pessoa"));
    // Items and stored values pair up by position: Física stores F and Jurídica stores J.
    rgTipoPessoa->setItems({QStringLiteral("Física"), QStringLiteral("Jurídica")}, {QStringLiteral("F"), QStringLiteral("J")});
    rgTipoPessoa->setDataSource(&DS_Titulo_Modalidade);
    rgTipoPessoa->setDataField(QStringLiteral("TIPO_PESSOA_FAVORECIDO"));
    edtCnpjFavorecido = edit(pnlFavorecido, "edtCnpjFavorecido", "CNPJ_FAVORECIDO", 18);
    pf->addWidget(edtRazaoFavorecido, 1);
    pf->addWidget(rgTipoPessoa);
    pf->addWidget(new QLabel(QStringLiteral("CPF/CNPJ"), pnlFavorecido));
    pf->addWidget(edtCnpjFavorecido);
    fl->addWidget(pnlFavorecido);
    pgFormaLanc = new QTabWidget(folha);
    pgFormaLanc->setObjectName(QStringLiteral("pgFormaLanc"));
    // The tabs are reached by index in SubPagina order, so a new page has to take the same place
    // here and in that enumeration; one inserted in the middle shifts the pages after it.
    pgFormaLanc->addTab(montaCredito(), QStringLiteral("Crédito em Conta Corrente"));
    pgFormaLanc->addTab(montaBoleto(), QStringLiteral("Liquidação de Títulos em Carteira de Cobrança"));
    pgFormaLanc->addTab(montaTributo(), QStringLiteral("Tributo"));
    pgFormaLanc->addTab(montaIpva(), QStringLiteral("Ipva"));
    pgFormaLanc->addTab(montaContas(), QStringLiteral("Contas e Tributos com Código de Barras"));
    pgFormaLanc->addTab(montaPix(), QStringLiteral("Pix"));
    fl->addWidget(pgFormaLanc, 1);
    PageControl1->addTab(folha, QString());
    layout->addWidget(PageControl1, 1);
    // Takes the room of a hidden sheet, so the bank stays on top (MostraTabBanco).
    layout->addStretch(0);
    // Kept so that the stretch factors of the sheet and of the empty space below it can be changed
    // after construction.
    m_corpo = layout;
    // The tallest sheets do not fit a 768-line screen: the body scrolls.
    auto *rolagem = new QScrollArea(this);
    rolagem->setObjectName(QStringLiteral("ScrollBox1"));
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidgetResizable(true);
    rolagem->setWidget(corpo);
    FormLayout->addWidget(rolagem, 1);
    // DBEdit2 exists by now because montaTopo created it; this assignment must stay after that
    // call.
    FirstTabField = DBEdit2;
    resize(860, 640);

    m_porta = LeitorCodBar::NovaPorta(this);
    // The packet handler is installed once, when the port is created, and wraps LeitorPacote in
    // the form's guard as the control handlers here do.
    m_porta->onPacket = [this](const QString &texto) { ui::Form::guard([&] { LeitorPacote(texto); }); };
    // QComboBox emits activated when the user picks an entry, even the one already selected, and
    // not when code changes the index. Filling or positioning the list by code therefore does not
    // run EscolheForma.
    connect(cbFormaLancamento, &QComboBox::activated, this, [this](int i) { ui::Form::guard([&] { EscolheForma(i); }); });
    // The capture copies the handler inherited from the base form before onShow is overwritten. On
    // each showing that handler runs first, if there is one, and IniciaExibicao follows it.
    // Capturing onShow later would make the lambda call itself.
    onShow = [this, show = onShow](QObject *s) {
        if (show) show(s);
        IniciaExibicao();
    };
}

TF_Titulo_Pagar_Detalhe_Modalidade::~TF_Titulo_Pagar_Detalhe_Modalidade() {
    // The global is cleared only when it points at this instance, so destroying another editor
    // does not make the registered one disappear.
    if (F_Titulo_Pagar_Detalhe_Modalidade == this) F_Titulo_Pagar_Detalhe_Modalidade = nullptr;
}

// Creates a plain edit bound to a column of the modality row; liga does the binding and the
// sizing. A caracteres of 0 leaves the width to the layout.
ui::DBEdit *TF_Titulo_Pagar_Detalhe_Modalidade::edit(QWidget *pai, const char *nome, const char *campo, int caracteres) {
    return liga(new ui::DBEdit(pai, QString::fromLatin1(nome)), campo, caracteres);
}

ui::DBEdit *TF_Titulo_Pagar_Detalhe_Modalidade::valor(QWidget *pai, const char *nome, const char *campo) {
    // Amounts read and are typed the Brazilian way ("2.175,05").
    auto *e = new ui::DBNumberEdit(pai, QString::fromLatin1(nome));
    e->displayFormat = QStringLiteral("##,###,##0.00");
    // 14 is the largest size that liga still caps, so amount edits keep a bounded width.
    return liga(e, campo, 14);
}

// Common end of edit and valor: binds the control to the shared data source, then sizes it. Here
// caracteres affects width, not how much can be typed, which is why montaContas sets a maximum
// length of its own.
ui::DBEdit *TF_Titulo_Pagar_Detalhe_Modalidade::liga(ui::DBEdit *e, const char *campo, int caracteres) {
    e->setDataSource(&DS_Titulo_Modalidade);
    e->setDataField(QString::fromLatin1(campo));
    if (caracteres) {
        // Two spare digits are added to the width. With a digit 8 pixels wide, 5 characters give 7
        // × 8 = 56 as the minimum and 56 + 28 = 84 as the maximum; 40 characters give a minimum of
        // 336 and no maximum, so the edit may grow.
        const int largura = e->fontMetrics().horizontalAdvance(u'0') * (caracteres + 2);
        e->setMinimumWidth(largura);
        if (caracteres <= 14) e->setMaximumWidth(largura + largura / 2);   // codes and amounts stay their size
    }
    return e;
}

// Creates a radio group bound to a column of the modality row. itens and valores are matched by
// position and must have the same length. Service-type groups are created with both lists empty
// and have no choices until they are given some.
ui::DBRadioGroup *TF_Titulo_Pagar_Detalhe_Modalidade::radio(QWidget *pai, const char *nome, const QString &legenda, const char *campo,
                                                            const QStringList &itens, const QStringList &valores, int colunas) {
    auto *r = new ui::DBRadioGroup(pai, QString::fromLatin1(nome), legenda);
    r->setColumns(colunas);
    r->setItems(itens, valores);
    r->setDataSource(&DS_Titulo_Modalidade);
    r->setDataField(QString::fromLatin1(campo));
    return r;
}

ui::SpeedButton *TF_Titulo_Pagar_Detalhe_Modalidade::botaoCadastroBancos(QWidget *pai, const char *nome) {
    auto *b = new ui::SpeedButton(pai, QString::fromLatin1(nome), QStringLiteral("+"));
    b->setToolTip(QStringLiteral("Cadastrar Bancos"));
    // Both registration buttons, on the top panel and on the boleto page, run the same
    // cadBancoClick, which gets no hint of which one was pressed.
    b->onClick = [this](QObject *) { cadBancoClick(); };
    return b;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::montaTopo(QWidget *corpo) {
    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Banco"), corpo));
    DBEdit2 = edit(corpo, "DBEdit2", "CODIGO_BANCO", 5);
    ExigeCadastro(DBEdit2, QStringLiteral("Banco"), QStringLiteral("KAVRA_FIN.BANCO"), QStringLiteral("CODIGO_BANCO"));
    DBEdit2->onExit = [this](QObject *) { DBEdit2Exit(); };
    QPushButton *psqBanco = pesquisa(DBEdit2, "SpeedButton6", [this] {
        DBEdit2->setFocus();
        // Only banks with an electronic remittance setting are offered. The 2 picks the second
        // column of the query, the bank code, as the value returned, so changing the column order
        // here means changing that number too.
        const QVariant b = PesquisaBanco(QStringLiteral("SELECT /*PRG #6018 */ Nome \"Nome\", Codigo_Banco \"Código\" FROM KAVRA_FIN.BANCO\n"
                                                        " WHERE REMESSA_PAGAMENTO_ELETRONICO IS NOT NULL AND Nome LIKE :WordSearch"),
                                         2, true);
        // A null result means nothing was chosen, and the row stays as it was.
        if (b.isNull()) return;
        // Setting the field from code is not the same as leaving the edit, so the exit handler is
        // called directly afterwards. Without that call, the work done on a change of bank would
        // not follow the pick.
        linha().fieldByName(QStringLiteral("CODIGO_BANCO")).setValue(b);
        DBEdit2Exit();
    });
    psqBanco->setToolTip(QStringLiteral("Pesquisa Banco"));
    DBText2 = new QLabel(corpo);
    DBText2->setObjectName(QStringLiteral("DBText2"));
    SpeedButton7 = botaoCadastroBancos(corpo, "SpeedButton7");
    topo->addWidget(DBEdit2);
    topo->addWidget(psqBanco);
    topo->addWidget(SpeedButton7);
    topo->addWidget(DBText2, 1);
    // The cast relies on the constructor having given corpo a QVBoxLayout; with another kind of
    // layout, or none, this would be undefined behaviour.
    static_cast<QVBoxLayout *>(corpo->layout())->addLayout(topo);
}

// Builds the account page as a stack of panels: payee account, service type, branch, DOC/TED,
// tracked boletos and balance time. All are created together whatever the bank, and several are
// bound to the same columns, so which of them is shown decides which codes the user can store.
QWidget *TF_Titulo_Pagar_Detalhe_Modalidade::montaCredito() {
    auto *aba = new QWidget;
    auto *v = new QVBoxLayout(aba);
    pnlDadosFavorecido = new QGroupBox(QStringLiteral("Dados Bancários do Favorecido"), aba);
    pnlDadosFavorecido->setObjectName(QStringLiteral("pnlDadosFavorecido"));
    auto *g = new QGridLayout(pnlDadosFavorecido);
    edtBancoFavorecido = edit(pnlDadosFavorecido, "dbeCodBancoForn", "CODIGO_BANCO_FORNECEDOR", 4);
    edtBancoFavorecido->onExit = [this](QObject *) { BancoFavorecidoExit(); };
    lblBancoCredito = new QLabel(pnlDadosFavorecido);
    QPushButton *psqBanco = pesquisa(edtBancoFavorecido, "psqBancoForn", [this] { PesquisaBancoFavorecido(false); });
    edtAgencia = edit(pnlDadosFavorecido, "dbAgForn", "CODIGO_AGENCIA_FORNECEDOR", 6);
    edtDigitoAgencia = edit(pnlDadosFavorecido, "dbDigAgForn", "DIGITO_AGENCIA_FORNECEDOR", 2);
    edtConta = edit(pnlDadosFavorecido, "dbCcForn", "CONTA_CORRENTE", 12);
    edtDigitoConta = edit(pnlDadosFavorecido, "dbDigCcForn", "DIGITO_CONTA_CORRENTE", 2);
    edtCompensacao = edit(pnlDadosFavorecido, "edtCompensacao", "CODIGO_COMPENSACAO", 3);
    edtCompensacao->onExit = [this](QObject *) { CamaraCompensacaoExit(); };
    // FINALIDADE_DOC is shared by this edit, the three service-type groups, the two DOC/TED
    // purpose lists and edtTipoServico on the tax page. A value chosen in one of them replaces
    // what another stored.
    edtFinalidade = edit(pnlDadosFavorecido, "edtFinalidade", "FINALIDADE_DOC", 5);
    // The loop puts each label in row 0 and its edit below it in row 1. Its seven pairs fill
    // columns 0 to 6 and leave col at 7, where the search button goes; the bank's name then spans
    // all eight columns (col + 1) in row 2. Adding a pair moves both along.
    int col = 0;
    for (auto [rotulo, w] : std::initializer_list<std::pair<const char *, QWidget *>>{
             {"Banco", edtBancoFavorecido}, {"Agência", edtAgencia}, {"Dígito", edtDigitoAgencia}, {"Conta", edtConta},
             {"Dígito", edtDigitoConta}, {"Câmara", edtCompensacao}, {"Finalidade", edtFinalidade}}) {
        auto *l = new QLabel(QString::fromUtf8(rotulo), pnlDadosFavorecido);
        // The purpose label is kept in a member, unlike the others, so it can be handled together
        // with its edit.
        if (w == edtFinalidade) lblFinalidade = l;
        g->addWidget(l, 0, col);
        g->addWidget(w, 1, col++);
    }
    g->addWidget(psqBanco, 1, col);
    g->addWidget(lblBancoCredito, 2, 0, 1, col + 1);
    v->addWidget(pnlDadosFavorecido);
    rgTipoServico = radio(aba, "rgTipoServico", QStringLiteral("Tipo de Serviço"), "FINALIDADE_DOC", {}, {}, 3);
    v->addWidget(rgTipoServico);
    pnlFilial = new QGroupBox(QStringLiteral("Filial"), aba);
    pnlFilial->setObjectName(QStringLiteral("pnlFilialCCCtb"));
    auto *fh = new QHBoxLayout(pnlFilial);
    edtFilial = edit(pnlFilial, "dbeFilialCitiBank", "CODIGO_FILIAL", 3);
    edtFilial->onExit = [this](QObject *) { FilialExit(); };
    lblFilial = new QLabel(pnlFilial);
    fh->addWidget(edtFilial);
    fh->addWidget(pesquisa(edtFilial, "psqFilialCitiBank", [this] {
        edtFilial->setFocus();
        const QVariant filial = PesquisaBanco(ModalidadeRegras::SqlFilialCitibank(), 1, false);
        if (filial.isNull()) return;
        // The branch is stored as text, and FilialExit is then called by hand, for the same reason
        // as in the paying bank's search.
        linha().fieldByName(QStringLiteral("CODIGO_FILIAL")).setValue(filial.toString());
        FilialExit();
    }));
    fh->addWidget(lblFilial, 1);
    v->addWidget(pnlFilial);

    // Shorthand for radio with a UTF-8 legend. It passes no column count, so these groups list
    // their items in one column.
    const auto grupo = [this](QWidget *pai, const char *nome, const char *legenda, const char *campo, QStringList itens,
                              QStringList valores) { return radio(pai, nome, QString::fromUtf8(legenda), campo, itens, valores); };
    auto *docTed = new QGroupBox(QStringLiteral("DOC / TED"), aba);
    pnlDocTed = docTed;
    pnlDocTed->setObjectName(QStringLiteral("pnlDocTed"));
    auto *dh = new QHBoxLayout(pnlDocTed);
    rgTipoDocTed = grupo(pnlDocTed, "AdrockRadioGroup2", "Tipo DOC/TED", "CAMPO_LIVRE",
                         {u"C (Outra Titularidade)"_qs, u"D (Mesma Titularidade)"_qs}, {u"C"_qs, u"D"_qs});
    // Fifteen items pair with fifteen codes. The codes run from 1 to 14 and then jump to 99 for
    // Outros, so an item's position cannot be used as its code.
    rgFinalidadeDoc = grupo(pnlDocTed, "AdrockRadioGroup3", "Finalidade", "FINALIDADE_DOC",
                            {u"Crédito em Conta Corrente"_qs, u"Pagamento de Aluguel/Condomínios"_qs, u"Pagamento de Duplicatas/Títulos"_qs,
                             u"Pagamento de Dividendos"_qs, u"Pagamento de Mensalidades Escolares"_qs, u"Pagamento de Salários"_qs,
                             u"Pagamento de Fornec/Honor."_qs, u"Operações de Câmbio/Fundos/Bolsa Valores"_qs,
                             u"Repasse Arrec./Pagto Tributos"_qs, u"Transferência Internac. em Reais"_qs, u"DOC/TED para Poupança"_qs,
                             u"DOC/TED para Depósito Judicial"_qs, u"Pensão Alimentícia"_qs, u"Restituição de Imposto de Renda"_qs,
                             u"Outros"_qs},
                            u"1 2 3 4 5 6 7 8 9 10 11 12 13 14 99"_qs.split(u' '));
    // The short list is bound to the same column as the full one and reuses two of its codes, 1
    // and 12, so a purpose stored through it also matches an item of the full list.
    rgFinalidadeDeposito = grupo(pnlDocTed, "AdrockRadioGroup4", "Finalidade", "FINALIDADE_DOC",
                                 {u"Crédito em Conta Corrente"_qs, u"DOC para Depósito Judicial"_qs}, {u"1"_qs, u"12"_qs});
    // The codes come in two runs: 01 to 03 for individual accounts and 11 to 13 for the joint
    // ones, in the same order of account kinds.
    rgTipoContaDoc = grupo(pnlDocTed, "AdrockDBRadioGroup1", "Tipo de Conta", "TIPO_CONTA",
                           {u"Conta Corrente Individual"_qs, u"Poupança Individual"_qs, u"Depósito Judicial/Consignação Individual"_qs,
                            u"Conta Corrente Conjunta"_qs, u"Poupança Conjunta"_qs, u"Depósito Judicial/Consignação Conjunta"_qs},
                           u"01 02 03 11 12 13"_qs.split(u' '));
    for (QWidget *w : std::initializer_list<QWidget *>{rgTipoDocTed, rgFinalidadeDoc, rgFinalidadeDeposito, rgTipoContaDoc}) dh->addWidget(w);
    rgTipoDocTed->onChange = [this](QObject *) { TipoDocTedClick(); };
    rgTipoDocTed->onExit = [this](QObject *) {
        // The row is settled first, then the focus moves to whichever purpose list is in use.
        // isHidden looks at the group's own state rather than at its ancestors, so the choice
        // depends on which list was explicitly hidden.
        ModalidadeRegras::SaiTipoDocTed(linha());
        (rgFinalidadeDeposito->isHidden() ? rgFinalidadeDoc : rgFinalidadeDeposito)->setFocus();
    };
    // Both purpose lists end in the same step, so the keyboard path through the panel is transfer
    // type, purpose, account type, whichever list is showing.
    for (ui::DBRadioGroup *finalidade : {rgFinalidadeDoc, rgFinalidadeDeposito})
        finalidade->onExit = [this](QObject *) {
            ModalidadeRegras::SaiFinalidadeDoc(linha());
            rgTipoContaDoc->setFocus();
        };
    v->addWidget(pnlDocTed);
    pnlDda = new QWidget(aba);
    pnlDda->setObjectName(QStringLiteral("pnlDda"));
    auto *ddh = new QHBoxLayout(pnlDda);
    ddh->setContentsMargins(0, 0, 0, 0);
    // TIPO_CONTA is also the column of rgTipoContaDoc, but the codes differ: one digit here ("1",
    // "2"), two digits there ("01", "11"). A value stored by one group does not match an item of
    // the other.
    cxDBRadioGroup10 = grupo(pnlDda, "cxDBRadioGroup10", "Tipo de Conta", "TIPO_CONTA", {u"1 - Conta Corrente"_qs, u"2 - Poupança"_qs},
                             {u"1"_qs, u"2"_qs});
    cxDBRadioGroup18 = grupo(pnlDda, "cxDBRadioGroup18", "Tipo de Documento", "TIPO_DOCUMENTO",
                             {u"01- Nota Fiscal / Fatura"_qs, u"02 - Fatura"_qs, u"03 - Nota Fiscal"_qs, u"04 - Duplicata"_qs, u"05 - Outros"_qs},
                             u"01 02 03 04 05"_qs.split(u' '));
    cxDBRadioGroup10->onExit = [this](QObject *) { cxDBRadioGroup10Exit(); };
    ddh->addWidget(cxDBRadioGroup10);
    ddh->addWidget(cxDBRadioGroup18);
    ddh->addStretch(1);
    v->addWidget(pnlDda);
    pnlHoraSaldo = new QWidget(aba);
    auto *hh = new QHBoxLayout(pnlHoraSaldo);
    hh->setContentsMargins(0, 0, 0, 0);
    edtHoraSaldo = edit(pnlHoraSaldo, "AdrockDBDateTimeEdit4", "HORA_CONSULTA_SALDO", 5);
    hh->addWidget(new QLabel(QStringLiteral("Horário Consulta Saldo"), pnlHoraSaldo));
    hh->addWidget(edtHoraSaldo);
    hh->addStretch(1);
    edtHoraSaldo->onExit = [this](QObject *) {
        // For kinds that are not DOC/TED the exit does nothing and the normal tab order applies.
        // For DOC/TED the focus jumps back up to the transfer type, as this panel sits below that
        // one on the page.
        if (!ModalidadeRegras::PagforDocTed(forma())) return;
        ModalidadeRegras::SaiHoraSaldo(linha());
        rgTipoDocTed->setFocus();
    };
    v->addWidget(pnlHoraSaldo);
    // Takes up the space left when panels are hidden, so those still visible stay at the top.
    v->addStretch(1);
    return aba;
}

QWidget *TF_Titulo_Pagar_Detalhe_Modalidade::montaBoleto() {
    auto *aba = new QWidget;
    auto *v = new QVBoxLayout(aba);
    auto *banco = new QHBoxLayout;
    // A second edit on CODIGO_BANCO_FORNECEDOR, the column the account page uses for the payee's
    // bank. It has its own exit handler, and its search calls PesquisaBancoFavorecido with true,
    // which is how that method knows which page asked.
    edtBancoBoleto = edit(aba, "dbtCodBancoForn", "CODIGO_BANCO_FORNECEDOR", 4);
    edtBancoBoleto->onExit = [this](QObject *) { BancoBoletoExit(); };
    lblBancoBoleto = new QLabel(aba);
    dbtTipoCodBar = edit(aba, "dbtTipoCodBar", "ID_TIPO_CODBAR", 6);
    ExigeCadastro(dbtTipoCodBar, QStringLiteral("Tipo CodBar"), QStringLiteral("KAVRA_FIN.TIPO_CODBAR"), QStringLiteral("ID_TIPO_CODBAR"));
    dbtTipoCodBar->onExit = [this](QObject *) { TipoCodBarExit(); };
    QPushButton *psq = pesquisa(dbtTipoCodBar, "psqTipoCodBar", [this] { psqTipoCodBarClick(); });
    psq->setToolTip(QStringLiteral("Pesquisa Banco"));
    lblTipoCodBar = new QLabel(aba);
    QPushButton *psqBanco = pesquisa(edtBancoBoleto, "psqBanco", [this] { PesquisaBancoFavorecido(true); });
    cadBancoBoleto = botaoCadastroBancos(aba, "cadBanco");
    for (QWidget *w : std::initializer_list<QWidget *>{new QLabel(QStringLiteral("Banco"), aba), edtBancoBoleto, psqBanco, cadBancoBoleto, lblBancoBoleto,
                                                       new QLabel(QStringLiteral("Tipo CodBar"), aba), dbtTipoCodBar, psq, lblTipoCodBar})
        banco->addWidget(w);
    v->addLayout(banco);
    ckPagFGTS = new ui::DBCheckBox(aba, QStringLiteral("ckPagFGTS"), QStringLiteral("Pagamento de FGTS"));
    ckPagFGTS->setDataSource(&DS_Titulo_Modalidade);
    ckPagFGTS->setDataField(QStringLiteral("PAGAMENTO_FGTS"));
    // clicked fires when the user changes the box, while toggled would also fire when the data
    // source sets it to match the row, and FgtsChange would then run on merely showing a record.
    connect(ckPagFGTS, &QCheckBox::clicked, this, [this] { ui::Form::guard([this] { FgtsChange(); }); });
    v->addWidget(ckPagFGTS);
    rgTipoServicoDup = radio(aba, "rgTipoServicoDup", QStringLiteral("Tipo de Serviço"), "FINALIDADE_DOC", {}, {}, 3);
    v->addWidget(rgTipoServicoDup);
    // Itaú's boletos name their payer (the company) and drawer.
    pnlPagador = new QGroupBox(QStringLiteral("Pagador / Sacador Avalista"), aba);
    pnlPagador->setObjectName(QStringLiteral("pnlPagadorItau"));
    auto *pg = new QGridLayout(pnlPagador);
    int n = 0;
    // The column names double as object names for the edits. The increment sits in the last of the
    // three calls, so label, name and document share a row: Pagador in row 0, Sacador in row 1.
    for (auto [rotulo, nome, documento] : std::initializer_list<std::tuple<const char *, const char *, const char *>>{
             {"Pagador", "RAZAO_SOCIAL_PAGADOR", "CNPJ_CPF_PAGADOR"}, {"Sacador", "RAZAO_SOCIAL_SACADOR", "CNPJ_CPF_SACADOR"}}) {
        // fromLatin1 is enough because these labels are plain ASCII; an accented one would need
        // fromUtf8, as on the account page.
        pg->addWidget(new QLabel(QString::fromLatin1(rotulo), pnlPagador), n, 0);
        pg->addWidget(edit(pnlPagador, nome, nome, 30), n, 1);
        pg->addWidget(edit(pnlPagador, documento, documento, 18), n++, 2);
    }
    v->addWidget(pnlPagador);
    auto *codigo = new QHBoxLayout;
    rgTipoLayout = leiautes(aba, codigo, "rgTipoLayout");
    // The clicked id is dropped; LeiauteBoletoClick takes no argument and has to ask the group
    // which layout is checked.
    connect(rgTipoLayout, &QButtonGroup::idClicked, this, [this] { ui::Form::guard([this] { LeiauteBoletoClick(); }); });
    auto *cv = new QVBoxLayout;
    lblCodBar = new QLabel(QStringLiteral("Código de Barra"), aba);
    edtCodBar = new QLineEdit(aba);
    edtCodBar->setObjectName(QStringLiteral("edtCodBar"));
    edtCodBar->setMaxLength(60);   // room for the dots and blanks of a printed line
    edtCodBar->installEventFilter(new Teclas(edtCodBar, [this](QKeyEvent *k) {
        // Enter on the main block or the keypad runs CodBarEnter and is then swallowed. The line
        // edit therefore does not emit editingFinished for it, and CodBarExit is left to the loss
        // of focus.
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        ui::Form::guard([this] { CodBarEnter(); });
        return true;
    }));
    aoSair(edtCodBar, [this] { CodBarExit(); });
    lblLeitor = new QLabel(QStringLiteral("Leitor CodBar desativado"), aba);
    cv->addWidget(lblCodBar);
    cv->addWidget(edtCodBar);
    cv->addWidget(lblLeitor);
    codigo->addLayout(cv, 1);
    v->addLayout(codigo);
    grdCampos = new QTableWidget(0, 2, aba);
    grdCampos->setObjectName(QStringLiteral("grdCampos"));
    grdCampos->setHorizontalHeaderLabels({QStringLiteral("Campo"), QStringLiteral("Valor")});
    grdCampos->horizontalHeader()->setStretchLastSection(true);
    // cellChanged also fires when code fills the table, so m_carregandoGrade must be true while
    // the grid is loaded; otherwise loading would write back to the row. Column 0 holds the
    // field's name and is ignored, and the row test protects Campos when the table has more rows
    // than it.
    connect(grdCampos, &QTableWidget::cellChanged, this, [this](int row, int col) {
        if (m_carregandoGrade || col != 1 || row >= int(Campos.size())) return;
        // The text goes into Campos first because the call below receives the grid and a row
        // index, not the text itself.
        Campos[size_t(row)].valor = grdCampos->item(row, col)->text();
        ui::Form::guard([&] { CodigoBarras::SetaValorCampoBoleto(linha(), Campos, row); });
    });
    v->addWidget(grdCampos, 1);
    return aba;
}

// Builds the tax page as a two-column grid of small panels, each with a label and its edit. Panels
// that depend on the tax are recorded in PaineisTributo with the flag that calls for them, so
// adding a field here takes one painel call and a flag.
QWidget *TF_Titulo_Pagar_Detalhe_Modalidade::montaTributo() {
    auto *aba = new QWidget;
    auto *g = new QGridLayout(aba);
    using namespace ModalidadePaginas;
    int n = 0;
    // Panels fill the grid from left to right by their running number n: 0 goes to row 0, column
    // 0, and 5 to row 2, column 1. With bits at 0 the panel stays out of PaineisTributo and is not
    // tied to any flag. legenda, when given, receives the label so its text can be changed later.
    const auto painel = [&](unsigned bits, const char *rotulo, kavra::ui::DBEdit *e, QLabel **legenda = nullptr) {
        auto *p = new QWidget(aba);
        auto *h = new QHBoxLayout(p);
        h->setContentsMargins(0, 0, 0, 0);
        auto *l = new QLabel(QString::fromUtf8(rotulo), p);
        if (legenda) *legenda = l;
        h->addWidget(l);
        e->setParent(p);
        h->addWidget(e, 1);
        g->addWidget(p, n / 2, n % 2);
        ++n;
        if (bits) PaineisTributo.append({bits, p});
        return p;
    };
    painel(0, "Tipo Contribuinte", edit(aba, "edtTipoContribuinte", "TIPO_CONTRIBUINTE", 2));
    painel(0, "Identificação Contribuinte", edit(aba, "edtIdContribuinte", "ID_CONTRIBUINTE", 18));
    painel(0, "Nome Contribuinte", edit(aba, "edtNomeContribuinte", "NOME_CONTRIBUINTE", 30));
    auto *receita = edit(aba, "dbeCodReceitaUnb", "CODIGO_RECEITA_TRIBUTO", 6);
    QWidget *pnlReceita = painel(0, "Código Receita", receita);
    // Unibanco's GPS codes: the code into the revenue code, its identifier type into the document type.
    const auto gps = [this](int coluna, const char *destino) {
        // One query serves two searches; coluna chooses which of its columns comes back and
        // destino names the field that takes it. Cancelling leaves the field alone.
        const QVariant v = PesquisaBanco(ModalidadeRegras::SqlCodigosGps(), coluna, false);
        if (!v.isNull()) linha().fieldByName(QString::fromLatin1(destino)).setValue(v.toString());
    };
    // gps is captured by copy because it is a local of this method, while the button's action runs
    // long after the method has returned.
    psqCodPagGPSUnb = pesquisa(receita, "psqCodPagGPSUnb", [gps] { gps(1, "CODIGO_RECEITA_TRIBUTO"); });
    pnlReceita->layout()->addWidget(psqCodPagGPSUnb);
    edtExercicio = edit(aba, "edtExercicio", "EXERCICIO", 8);
    painel(Data, "Exercício", edtExercicio, &lblExercicio);
    painel(Referencia, "Nº Referência", edit(aba, "edtReferencia", "NUMERO_REFERENCIA_TRIBUTO", 17));
    painel(Parcela, "Parcela / Notificação", edit(aba, "edtParcela", "NUMERO_PARCELA_NOTIFICACAO", 13));
    painel(ReceitaBruta, "Receita Bruta Acumulada", valor(aba, "edtReceitaBruta", "VALOR_RECEITA_BRUTA_ACUMULADA"));
    painel(OutrasEntidades, "Valor Outras Entidades", valor(aba, "edtOutrasEntidades", "VALOR_OUTRAS_ENTIDADES"));
    painel(InscricaoEstadual, "Inscrição Estadual", edit(aba, "edtInscricao", "INSCRICAO_ESTADUAL_TRIBUTO", 15));
    painel(DividaAtiva, "Dívida Ativa", edit(aba, "edtDividaAtiva", "CODIGO_DIVIDA_ATIVA", 15));
    painel(Honorario, "Honorários", valor(aba, "edtHonorario", "VALOR_HONORARIO"));
    edtCodigoPagamento = edit(aba, "dbtCodigoPagamento", "CODIGO_PARAMETRO_PAG_INSS", 5);
    edtCodigoPagamento->onExit = [this](QObject *) { CodigoPagamentoExit(); };
    pnlGps = painel(CodigoPagamento, "Código Pagamento", edtCodigoPagamento);
    // The grid and the panel's cell are kept because pnlGps may leave this page and must be able
    // to return to the same place.
    m_gradeTributo = g;
    {
        int rs = 0, cs = 0;
        // This has to happen while the panel is still in the grid, since indexOf gives -1 for a
        // widget that was taken out. As the thirteenth panel (n = 12) it sits at row 6, column 0.
        // The spans are required by the call but not kept, as the panel fills one cell.
        g->getItemPosition(g->indexOf(pnlGps), &m_linhaGps, &m_colunaGps, &rs, &cs);
    }
    pnlGps->layout()->addWidget(pesquisa(edtCodigoPagamento, "psqCodigoPagamento", [this] {
        edtCodigoPagamento->setFocus();
        const QVariant codigo = PesquisaBanco(QStringLiteral("SELECT /*PRG #6018 */ codigo \"Código\", substr(descricao,1,250) \"Descrição\"  "
                                                             "FROM KAVRA_RH.PARAMETRO_PAGAMENTO_INSS WHERE descricao Like :WordSearch"),
                                              1, true);
        if (codigo.isNull()) return;
        // As in the other searches, the code is written to the row and the exit handler is run by
        // hand, since a value set by code triggers no exit.
        linha().fieldByName(QStringLiteral("CODIGO_PARAMETRO_PAG_INSS")).setValue(codigo);
        CodigoPagamentoExit();
    }));
    // The member is declared as a plain QLabel, hence the casts below, which are valid because the
    // object was created as a DBText just here. The description is read from the row, so it
    // follows the current record.
    lblCodigoPagamento = new ui::DBText(pnlGps, QStringLiteral("lblCodigoPagamento"));
    static_cast<ui::DBText *>(lblCodigoPagamento)->setDataSource(&DS_Titulo_Modalidade);
    static_cast<ui::DBText *>(lblCodigoPagamento)->setDataField(QStringLiteral("DESCRICAO_PARAMETRO_PAG_INSS"));
    pnlGps->layout()->addWidget(lblCodigoPagamento);
    // The edit and the radio group share both the column and the panel, so the TipoServico flag
    // shows or hides the pair as a whole; choosing between the two is a separate step.
    edtTipoServico = edit(aba, "edtTipoServico", "FINALIDADE_DOC", 3);
    rgTipoServicoTributo = radio(aba, "rgTipoServicoTributo", QStringLiteral("Tipo do Serviço / Tipo do Pagamento"), "FINALIDADE_DOC", {}, {});
    painel(TipoServico, "Tipo do Serviço", edtTipoServico, &lblTipoServico)->layout()->addWidget(rgTipoServicoTributo);
    auto *tipoDocumento = edit(aba, "dbeTipoDocUnb", "TIPO_DOCUMENTO", 3);
    // The identifier type is the third column of the same query that supplies the revenue code
    // through column 1. The two searches are independent: picking one does not fill the other.
    painel(TipoDocumento, "Tipo Documento", tipoDocumento)
        ->layout()
        ->addWidget(pesquisa(tipoDocumento, "psqTipoDocUnb", [gps] { gps(3, "TIPO_DOCUMENTO"); }));
    // Three panels carry the same flag, so PaineisTributo can hold several entries for one bit and
    // code that looks up a flag must go through the whole list.
    painel(Fgts, "Identificação do FGTS", edit(aba, "edtIdFgts", "ID_FGTS", 16));
    painel(Fgts, "Lacre Conectividade Social", edit(aba, "edtLacre", "NUMERO_LACRE_CONECT_SOCIAL", 9));
    painel(Fgts, "Dígito do Lacre", edit(aba, "edtDigitoLacre", "DIGITO_LACRE_CONECT_SOCIAL", 2));
    // With 18 panels the last used row is 8 and the stretch goes to row 10; with 17 it would go to
    // row 9. Either way it falls below the last panel and pushes the panels to the top.
    g->setRowStretch(n / 2 + 1, 1);
    return aba;
}

QWidget *TF_Titulo_Pagar_Detalhe_Modalidade::montaIpva() {
    auto *aba = new QWidget;
    auto *f = new QFormLayout(aba);
    f->addRow(QStringLiteral("Renavam"), edit(aba, "edtRenavam", "RENAVAM", 12));
    f->addRow(QStringLiteral("UF"), edit(aba, "edtUf", "UNIDADE_FEDERATIVA", 2));
    f->addRow(QStringLiteral("Município"), edit(aba, "edtMunicipio", "CODIGO_MUNICIPIO", 5));
    f->addRow(QStringLiteral("Placa"), edit(aba, "edtPlaca", "PLACA", 8));
    // Instalment and year use the same columns as the tax page, NUMERO_PARCELA_NOTIFICACAO and
    // EXERCICIO, so what is typed on one page is what the other shows for the row.
    f->addRow(QStringLiteral("Parcela"), edit(aba, "edtParcelaIpva", "NUMERO_PARCELA_NOTIFICACAO", 2));
    f->addRow(QStringLiteral("Exercício/Ano Base (AAAA)"), edit(aba, "edtExercicioIpva", "EXERCICIO", 4));
    return aba;
}

QWidget *TF_Titulo_Pagar_Detalhe_Modalidade::montaContas() {
    auto *aba = new QWidget;
    auto *v = new QVBoxLayout(aba);
    auto *h = new QHBoxLayout;
    // This layout choice is separate from the one on the boleto page; changing one does not move
    // the other.
    rgTipoLayoutContas = leiautes(aba, h, "rgTipoLayoutContas");
    connect(rgTipoLayoutContas, &QButtonGroup::idClicked, this, [this] { ui::Form::guard([this] { ConfiguraLayoutContasTributos(); }); });
    edtCodBarraConta = edit(aba, "edtCodBarraCtaTriComCodigoBarra", "CODIGO_BARRA_BOLETO", 44);
    edtCodBarraConta->onExit = [this](QObject *) { CodBarraContaExit(); };
    h->addWidget(edtCodBarraConta, 1);
    v->addLayout(h);
    auto *blocos = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        // The names are numbered from 1 while the index runs from 0: i = 0 gives
        // edtLinDig1CtaTriComCodigoBarra bound to LINHA_DIGITAVEL_BLOCO1. The byte arrays are
        // named locals so that the pointers from constData stay valid during the call.
        const QByteArray nome = "edtLinDig" + QByteArray::number(i + 1) + "CtaTriComCodigoBarra";
        const QByteArray campo = "LINHA_DIGITAVEL_BLOCO" + QByteArray::number(i + 1);
        edtBlocos[size_t(i)] = edit(aba, nome.constData(), campo.constData(), 12);
        // Four blocks of 12 give the 48 digits of a typed line, against the 44 of the barcode edit
        // above.
        edtBlocos[size_t(i)]->setMaxLength(12);
        // i is captured by value, so every block keeps its own index from 0 to 3; a reference
        // would dangle once the loop ends.
        edtBlocos[size_t(i)]->onExit = [this, i](QObject *) { BlocoExit(i); };
        blocos->addWidget(edtBlocos[size_t(i)]);
    }
    v->addLayout(blocos);
    auto *f = new QFormLayout;
    edtVencimentoConta = edit(aba, "edtDataVencimentoCtaTriComCodigoBarra", "DATA_VENCIMENTO_BOLETO", 10);
    f->addRow(QStringLiteral("Vencimento"), edtVencimentoConta);
    f->addRow(QStringLiteral("Pagamento"), edit(aba, "edtDataPagamentoCtaTriComCodigoBarra", "DATA_PAGAMENTO_BOLETO", 10));
    edtValorConta = valor(aba, "edtValorCtaTriComCodigoBarra", "VALOR");
    f->addRow(QStringLiteral("Valor"), edtValorConta);
    v->addLayout(f);
    v->addStretch(1);
    return aba;
}

QWidget *TF_Titulo_Pagar_Detalhe_Modalidade::montaPix() {
    auto *aba = new QWidget;
    auto *v = new QVBoxLayout(aba);
    // The stored codes run from 01 to 05, while the key rules below work with the index that
    // ChavePix::IndiceTipo derives from the code. Changing a code here affects that conversion.
    rgTipoChave = new ui::DBRadioGroup(aba, QStringLiteral("rgTipoChave"), QStringLiteral("Tipo Chave"));
    rgTipoChave->setItems({QStringLiteral("Telefone"), QStringLiteral("E-mail"), QStringLiteral("CPF/CNPJ"), QStringLiteral("Chave Aleatória"),
                           QStringLiteral("Dados Bancários")},
                          {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("05")});
    rgTipoChave->setDataSource(&DS_Titulo_Modalidade);
    rgTipoChave->setDataField(QStringLiteral("TIPO_CHAVE"));
    rgTipoChave->onChange = [this](QObject *) { TipoChaveChange(); };
    memoChave = new ui::DBMemo(aba, QStringLiteral("memoChave"));
    memoChave->setDataSource(&DS_Titulo_Modalidade);
    memoChave->setDataField(QStringLiteral("CHAVE_PIX"));
    memoChave->setMaximumHeight(memoChave->fontMetrics().height() * 3);
    memoChave->installEventFilter(new Teclas(memoChave, [this](QKeyEvent *k) {
        // Without an open table there is no row to read the key type from, so the key goes on to
        // the memo unfiltered.
        if (!MainTable || !MainTable->isActive()) return false;
        // The type is read from the row at every key press, so a change of type applies from the
        // next key on.
        const int tipo = ChavePix::IndiceTipo(linha().fieldByName(QStringLiteral("TIPO_CHAVE")).asString());
        // Arrows, function keys and bare modifiers carry no text and are passed on; the check also
        // keeps at(0) below from reading an empty string.
        if (k->text().isEmpty()) return false;
        // Backspace is turned into character 8 by its key code, so the test does not depend on the
        // text the platform sends with it.
        const QChar c = k->key() == Qt::Key_Backspace ? QChar(8) : k->text().at(0);
        if (c.isPrint() || c == QChar(8)) {
            // Here true means the key is dropped. Printable characters and Backspace are checked;
            // other control characters, such as Tab or Ctrl+C, fall through to the memo.
            if (!ChavePix::AceitaTecla(tipo, c)) return true;
            // The length is measured before the key is inserted, so a text already at the maximum
            // takes no more. Backspace is exempt, or a full key could not be shortened.
            if (c != QChar(8) && memoChave->toPlainText().size() >= ChavePix::TamanhoMaximo(tipo)) return true;
        }
        return false;
    }));
    connect(memoChave, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged also fires when the data source loads a record. Requiring the focus limits
        // the formatting to text the user is entering and leaves a stored key as it is when shown.
        if (!MainTable || !MainTable->isActive() || !memoChave->hasFocus()) return;
        const int tipo = ChavePix::IndiceTipo(linha().fieldByName(QStringLiteral("TIPO_CHAVE")).asString());
        const QString texto = memoChave->toPlainText();
        const QString formatado = ChavePix::FormataTelefone(tipo, texto);
        // setPlainText emits textChanged again, so this comparison is what ends the recursion: the
        // nested call finds the text already formatted and changes nothing.
        if (formatado != texto) {
            memoChave->setPlainText(formatado);
            // setPlainText puts the cursor back at the start; without this move the next digit
            // would be inserted before the others.
            memoChave->moveCursor(QTextCursor::End);
        }
    });
    memoChave->onExit = [this](QObject *) { ChaveExit(); };
    // The QR code text has no key filter or formatting, so the rules for the key type do not touch
    // it.
    memoQRCode = new ui::DBMemo(aba, QStringLiteral("memoQRCode"));
    memoQRCode->setDataSource(&DS_Titulo_Modalidade);
    memoQRCode->setDataField(QStringLiteral("PIX_QRCODE"));
    v->addWidget(rgTipoChave);
    v->addWidget(new QLabel(QStringLiteral("Chave PIX"), aba));
    v->addWidget(memoChave);
    v->addWidget(new QLabel(QStringLiteral("QR Code"), aba));
    v->addWidget(memoQRCode, 1);
    return aba;
}
