/*
 * Edits one bank through controls bound to the list's own query, with tabs for electronic payment,
 * cheque layout, barcode types, statement mappings and products. The last three show child rows
 * from queries of this form, filtered by the bank's code. A child needs a stored bank, so adding
 * one first goes through gravaBancoAntes, which stores the bank and returns it to editing. The
 * form is created once and reused, so onShow reloads the tabs for the current bank. Button actions
 * run inside ui::Form::guard, as an exception must not escape a Qt slot.
 */
#include "payables/U_Banco_Detalhe.h"

#include "frame/U_KAVRA.h"
#include "payables/BancoRegras.h"
#include "payables/BancoSql.h"
#include "payables/ColunaGrade.h"
#include "payables/U_Banco.h"
#include "payables/U_Banco_Detalhe_Extrato_Bancario.h"
#include "payables/U_Detalhe_Banco_Cheque.h"
#include "payables/U_TipoCodBar.h"
#include "platform/core/Exception.h"
#include "platform/db/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

using namespace kavra;

namespace {

// Captions carry accented letters and are read as UTF-8; object names are plain Latin-1.
QPushButton *botao(QWidget *parent, const char *name, const char *caption) {
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// The ISPB edit takes digits only, eight at most.
class FiltroIspb : public QObject {
public:
    using QObject::QObject;
    // Returning true swallows the key and false lets it reach the edit. The cast to QLineEdit is
    // unchecked, so install this filter on line edits only.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Keys without text, such as arrows and Home, and Tab and Enter must get through, or the
        // user could not move within the field or leave it.
        if (key->text().isEmpty() || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return false;
        auto *edit = static_cast<QLineEdit *>(watched);
        // Typing replaces the selection, so the check uses the text without it. With "12345678"
        // and "678" selected, the rule sees "12345" and can accept a digit although the edit looks
        // full.
        const QString atual = edit->hasSelectedText() ? QString(edit->text()).remove(edit->selectionStart(), edit->selectedText().size())
                                                      : edit->text();
        return !BancoRegras::AceitaTeclaIspb(atual, key->text().at(0));
    }
};

} // namespace

// Lista must be fully built and outlive this form: the controls are bound to its DS_Banco during
// construction, and m_lista is used by the actions afterwards.
TF_Banco_Detalhe::TF_Banco_Detalhe(QWidget *parent, TF_Banco *Lista) : TF_DetailGrid2(parent), m_lista(Lista) {
    setObjectName(QStringLiteral("F_Banco_Detalhe"));
    setCaption(QStringLiteral("Detalhes do Banco"));
    Q_TipoCodBar.name = QStringLiteral("Q_TipoCodBar");
    BancoSql::ConfiguraTiposCodBar(Q_TipoCodBar, Upd_TipoCodBar);
    // The code is read when the row is inserted, not now, so the new type belongs to the bank
    // being edited at that moment.
    Q_TipoCodBar.afterInsert = [this](db::DataSet &q) { BancoRegras::NovoTipoCodBar(q, CodigoBanco()); };
    Q_TipoCodBar.beforePost = [](db::DataSet &q) { BancoRegras::AntesGravarTipoCodBar(q); };
    Q_HistConcBanco.name = QStringLiteral("Q_HistConcBanco");
    BancoSql::ConfiguraMapeamentos(Q_HistConcBanco, Upd_HistConcBanco);
    Q_HistConcBanco.afterInsert = [this](db::DataSet &q) { BancoRegras::NovoMapeamento(q, CodigoBanco()); };
    Q_HistConcBanco.beforePost = [](db::DataSet &q) { BancoRegras::AntesGravarMapeamento(q); };
    Q_ProdutoFinanceiro.name = QStringLiteral("Q_ProdutoFinanceiro");
    BancoSql::ConfiguraProdutos(Q_ProdutoFinanceiro, Upd_ProdutoFinanceiro);
    QStringList leiautes;
    // Turns the fixed list of layouts into a query, because the lookup combo takes its entries
    // from a data source. Two layouts A and B become SELECT 'A' LEIAUTE FROM DUAL, UNION ALL,
    // SELECT 'B' LEIAUTE FROM DUAL.
    for (const QString &l : BancoRegras::Leiautes()) leiautes << u"SELECT '"_qs + l + u"' LEIAUTE FROM DUAL"_qs;
    Q_Leiautes.sql().setText(leiautes.join(QStringLiteral("\nUNION ALL\n")));

    auto *corpo = new QWidget(this);
    auto *layout = new QVBoxLayout(corpo);
    // Needs the layout of corpo to exist already, since the heading is added to it; coming before
    // the tabs puts it above them.
    montaCabecalho(corpo);
    PageControl1 = new QTabWidget(corpo);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(montaPagamento(), QStringLiteral("Pagamento Eletrônico"));
    PageControl1->addTab(montaCheque(), QStringLiteral("Cheque"));
    PageControl1->addTab(montaTipos(), QStringLiteral("Tipos de Códigos de Barra"));
    PageControl1->addTab(montaExtrato(), QStringLiteral("Extrato Bancário"));
    PageControl1->addTab(montaProdutos(), QStringLiteral("Produtos Financeiros"));
    layout->addWidget(PageControl1, 1);
    FormLayout->addWidget(corpo, 1);
    FirstTabField = DBEdit1;
    resize(820, 560);

    // The child dialogs share this form's data sources, so what they edit is the row the grids
    // here stand on.
    onCreate = [this, create = onCreate](QObject *s) {
        if (create) create(s);
        TipoCodBar = new TF_TipoCodBar(this, &DS_TipoCodBar);
        TipoCodBar->create();
        Extrato = new TF_Banco_Detalhe_Extrato_Bancario(this, &DS_HistConcBanco);
        Extrato->create();
    };
    // Runs at each showing, as the same form serves one bank after another. The layout query is
    // reopened before the combo is refreshed, because the combo draws its entries from it.
    onShow = [this, show = onShow](QObject *s) {
        if (show) show(s);
        PageControl1->setCurrentIndex(0);
        Q_Leiautes.close();
        Q_Leiautes.open();
        cbLeiaute->reloadList();
        cbLeiaute->reload();
        reabreAbas();
        // A new bank has its key fields open. For a stored one they stay open only while
        // BancoPossuiHomologacao is false for its code; the short circuit spares a new row that
        // lookup.
        const bool novo = MainTable && MainTable->state() == db::DataSetState::Insert;
        HabilitaCamposChaveBanco(novo || !BancoRegras::BancoPossuiHomologacao(int(CodigoBanco())));
    };
    DBEdit1->onExit = [this](QObject *) { DBEdit1Exit(); };
}

void TF_Banco_Detalhe::montaCabecalho(QWidget *corpo) {
    auto *cabecalho = new QGridLayout;
    // A field takes two grid rows, the label at row and the edit at row + 1. The web page is given
    // row 2, so its edit lands on row 3, beside the check box placed there directly.
    auto edit = [&](const char *name, const char *field, const char *label, int row, int col) {
        auto *e = new ui::DBEdit(corpo, QString::fromLatin1(name));
        e->setDataSource(&m_lista->DS_Banco);
        e->setDataField(QString::fromLatin1(field));
        auto *l = new QLabel(QString::fromUtf8(label), corpo);
        l->setBuddy(e);
        cabecalho->addWidget(l, row, col);
        cabecalho->addWidget(e, row + 1, col);
        return e;
    };
    DBEdit1 = edit("DBEdit1", "CODIGO_BANCO", "Banco", 0, 0);
    DBEdit1->setValidator(new QIntValidator(0, 999, DBEdit1));
    DBEdit1->setMaximumWidth(DBEdit1->fontMetrics().horizontalAdvance(u'0') * 8);
    DBEdit2 = edit("DBEdit2", "NOME", "Nome", 0, 1);
    DBEdit2->setMaxLength(60);
    DBEdit3 = edit("DBEdit3", "HOME_PAGE", "Página Web", 2, 1);
    DBEdit3->setMaxLength(100);
    DBCheckBox1 = new ui::DBCheckBox(corpo, QStringLiteral("DBCheckBox1"), QStringLiteral("Banco Correspondente"));
    DBCheckBox1->setDataSource(&m_lista->DS_Banco);
    DBCheckBox1->setDataField(QStringLiteral("BANCO_CORRESPONDENTE"));
    cabecalho->addWidget(DBCheckBox1, 3, 0);
    cabecalho->setColumnStretch(1, 1);
    // The cast holds because the constructor gives corpo a QVBoxLayout before calling this.
    static_cast<QVBoxLayout *>(corpo->layout())->addLayout(cabecalho);
}

QWidget *TF_Banco_Detalhe::montaPagamento() {
    auto *aba = new QWidget;
    auto *form = new QFormLayout(aba);
    // The width is counted in capital M, the widest common letter, so chars is roughly how many
    // characters fit; it limits the size on screen and not the length of the text.
    auto edit = [&](const char *name, const char *field, const char *label, int chars) {
        auto *e = new ui::DBEdit(aba, QString::fromLatin1(name));
        e->setDataSource(&m_lista->DS_Banco);
        e->setDataField(QString::fromLatin1(field));
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(u'M') * chars);
        form->addRow(QString::fromUtf8(label), e);
        return e;
    };
    edtRemessa = edit("edtRemessa", "REMESSA_PAGAMENTO_ELETRONICO", "Gera Remessa", 24);
    edtRetorno = edit("edtRetorno", "RETORNO_PAGAMENTO_ELETRONICO", "Processa Retorno", 24);
    cbLeiaute = new ui::DBLookupComboBox(aba, QStringLiteral("cbLeiaute"));
    // Key and list field are the same column, so the layout's name itself is stored in
    // LEIAUTE_PAGFOR.
    cbLeiaute->keyField = QStringLiteral("LEIAUTE");
    cbLeiaute->listField = QStringLiteral("LEIAUTE");
    cbLeiaute->setListSource(&DS_Leiautes);
    cbLeiaute->setDataSource(&m_lista->DS_Banco);
    cbLeiaute->setDataField(QStringLiteral("LEIAUTE_PAGFOR"));
    cbLeiaute->setMaximumWidth(cbLeiaute->fontMetrics().horizontalAdvance(u'M') * 12);
    form->addRow(QStringLiteral("Leiaute"), cbLeiaute);
    edtCodigoISPB = edit("edtCodigoISPB", "CODIGO_ISPB", "Codigo ISPB", 10);
    // The key filter sees typed keys alone; the maximum length also caps text that arrives in
    // another way, such as by pasting.
    edtCodigoISPB->setMaxLength(8);
    // The edit is the filter's parent, so the two are destroyed together.
    edtCodigoISPB->installEventFilter(new FiltroIspb(edtCodigoISPB));
    edtVersao = edit("edtVersao", "VERSAO_LEIAUTE_ARQUIVO_PAGFOR", "Versão Layout Arquivo", 6);
    edtVersao->setMaxLength(3);
    edtDensidade = edit("edtDensidade", "DENSIDADE_GRAVACAO_PAGFOR", "Densidade Gravação Remessa", 7);
    edtDensidade->setMaxLength(5);
    edtNumeroInicial = edit("edtNumeroInicial", "NUMERO_INICIAL_REMESSA_PAGFOR", "Número Inícial Remessa", 10);
    // Nine digits is the longest run of nines that fits the 32-bit int the validator works with
    // (2147483647).
    edtNumeroInicial->setValidator(new QIntValidator(0, 999999999, edtNumeroInicial));
    return aba;
}

QWidget *TF_Banco_Detalhe::montaCheque() {
    auto *aba = new QWidget;
    auto *layout = new QVBoxLayout(aba);
    // The mock cheque: each field is a button where it prints.
    auto *cheque = new QGroupBox(aba);
    cheque->setObjectName(QStringLiteral("GroupBoxCheque"));
    auto *grade = new QGridLayout(cheque);
    const QList<CampoCheque> &campos = CamposCheque();
    // The position in CamposCheque ties a field to its button: BotoesCheque is filled in the same
    // order, and AbreCampoCheque finds the field again by that index. The lambda takes i by value,
    // as the loop is over when the click comes.
    for (int i = 0; i < campos.size(); ++i) {
        QPushButton *b = botao(cheque, campos[i].botao, campos[i].legenda);
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setToolTip(QStringLiteral("Linha e coluna em que o campo é impresso"));
        connect(b, &QPushButton::clicked, this, [this, i] { ui::Form::guard([&] { AbreCampoCheque(i); }); });
        BotoesCheque << b;
    }
    auto *pague = new QLabel(QStringLiteral("Pague por este cheque"), cheque);
    auto *nominal = new QLabel(QStringLiteral("Nominal a"), cheque);
    auto *assinatura = new QLabel(QStringLiteral("______________________________\nAssinatura"), cheque);
    assinatura->setAlignment(Qt::AlignCenter);
    // The fixed indexes 0 to 6 assume at least seven entries in CamposCheque, in this order.
    // Reordering that list would put buttons in the wrong place on the cheque, and an entry added
    // to it needs its own place here. Screen order differs from list order: the year (6) sits
    // beside the city on row 4, above the due date (5).
    grade->addWidget(BotoesCheque[0], 0, 3, Qt::AlignRight);             // amount
    grade->addWidget(pague, 1, 0);
    grade->addWidget(BotoesCheque[1], 1, 1, 1, 3, Qt::AlignRight);       // in words, 1
    grade->addWidget(BotoesCheque[2], 2, 0, 1, 4, Qt::AlignRight);       // in words, 2
    grade->addWidget(nominal, 3, 0);
    grade->addWidget(BotoesCheque[3], 3, 1, 1, 2, Qt::AlignLeft);        // payee
    grade->addWidget(BotoesCheque[4], 4, 2, Qt::AlignRight);             // city and date
    grade->addWidget(BotoesCheque[6], 4, 3, Qt::AlignLeft);              // year
    grade->addWidget(BotoesCheque[5], 5, 0, Qt::AlignLeft);              // due date
    grade->addWidget(assinatura, 6, 2, 1, 2, Qt::AlignCenter);
    grade->setColumnStretch(1, 1);
    layout->addWidget(cheque, 1);
    auto *formulario = new QHBoxLayout;
    auto edit = [&](const char *name, const char *field, const char *label) {
        auto *e = new ui::DBEdit(aba, QString::fromLatin1(name));
        e->setDataSource(&m_lista->DS_Banco);
        e->setDataField(QString::fromLatin1(field));
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(u'0') * 8);
        formulario->addWidget(new QLabel(QString::fromUtf8(label), aba));
        formulario->addWidget(e);
        return e;
    };
    edtQuantidadeLinhas = edit("edtQuantidadeLinhas", "QUANTIDADE_LINHAS", "Quantidade Linhas");
    edtLargura = edit("edtLargura", "LARGURA", "Largura");
    edtDigitoImpressora = edit("edtDigitoImpressora", "DIGITO_IMPRESSORA_CHEQUE", "Digito Impressora");
    edtQuantidadeCheques = edit("edtQuantidadeCheques", "QUANTIDADE_CHEQUES", "Quantidade Cheques");
    formulario->addStretch();
    layout->addLayout(formulario);
    return aba;
}

QWidget *TF_Banco_Detalhe::montaTipos() {
    auto *aba = new QWidget;
    auto *layout = new QVBoxLayout(aba);
    DBGrid1 = new ui::DBGrid(aba, QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({ColunaGrade("ID_TIPO_CODBAR", "Código", 8), ColunaGrade("DESCRICAO", "Descrição", 50)});
    DBGrid1->setDataSource(&DS_TipoCodBar);
    DBGrid1->setReadOnly(true);
    // The bank's default type is written in blue.
    DBGrid1->gridModel()->rowColors = [](const ui::RowValues &row, QColor &text, QColor &) {
        // An empty CODIGO_BARRA_PADRAO converts to 0 and gives black, like any value other than 1.
        text = row.value(QStringLiteral("CODIGO_BARRA_PADRAO")).toInt() == 1 ? QColor(Qt::blue) : QColor(Qt::black);
    };
    layout->addWidget(DBGrid1, 1);
    auto *botoes = new QHBoxLayout;
    bt_AdicionaTpCodBar = botao(aba, "bt_AdicionaTpCodBar", "Adiciona");
    bt_ModificaTpCodBar = botao(aba, "bt_ModificaTpCodBar", "Modifica");
    bt_ExcluirTpCodBar = botao(aba, "bt_ExcluirTpCodBar", "Exclui");
    b_copiaTpCodBar = botao(aba, "b_copiaTpCodBar", "&Copia");
    for (QPushButton *b : {bt_AdicionaTpCodBar, bt_ModificaTpCodBar, bt_ExcluirTpCodBar, b_copiaTpCodBar}) botoes->addWidget(b);
    botoes->addStretch();
    auto *amostra = new QLabel(aba);
    amostra->setFixedSize(14, 14);
    amostra->setStyleSheet(QStringLiteral("background-color: navy;"));
    botoes->addWidget(amostra);
    botoes->addWidget(new QLabel(QStringLiteral("Código de Barra Padrão"), aba));
    layout->addLayout(botoes);
    // Connects a button to one of this form's methods so that its errors end in the guard and not
    // in Qt's event loop.
    auto liga = [this](QPushButton *b, void (TF_Banco_Detalhe::*acao)()) {
        connect(b, &QPushButton::clicked, this, [this, acao] { ui::Form::guard([&] { (this->*acao)(); }); });
    };
    liga(bt_AdicionaTpCodBar, &TF_Banco_Detalhe::bt_AdicionaTpCodBarClick);
    liga(bt_ModificaTpCodBar, &TF_Banco_Detalhe::bt_ModificaTpCodBarClick);
    liga(bt_ExcluirTpCodBar, &TF_Banco_Detalhe::bt_ExcluirTpCodBarClick);
    liga(b_copiaTpCodBar, &TF_Banco_Detalhe::b_copiaTpCodBarClick);
    auto *menu = new ui::PopupMenu(this, QStringLiteral("PopupMenu3"));
    const std::pair<const char *, QPushButton *> itens[] = {{"Adiciona", bt_AdicionaTpCodBar}, {"Modifica", bt_ModificaTpCodBar},
                                                          {"Exclui", bt_ExcluirTpCodBar}, {"Cópia", b_copiaTpCodBar}};
    for (const auto &[legenda, alvo] : itens) {
        ui::MenuItem *item = menu->addItem(QString(), QString::fromUtf8(legenda));
        item->onClick = [alvo](QObject *) {
            // The menu offers no way around a button that is not available. click() on a disabled
            // button does nothing, but on a hidden one it would still act, hence the test for
            // visibility.
            if (alvo->isEnabled() && alvo->isVisible()) alvo->click();
        };
    }
    ui::setPopupMenu(DBGrid1, menu);
    // Goes through the button rather than calling the method, so the double click does nothing
    // while the button is disabled and errors pass through the same guard.
    DBGrid1->onDblClick = [this](QObject *) { bt_ModificaTpCodBar->click(); };
    DBGrid1->onTitleClick = [](ui::DBGrid *grid, const ui::GridColumn &column) { CliqueTituloGrid(grid, column); };
    return aba;
}

// Builds the grid that pairs a bank's statement text with one credit and one debit history, and
// routes its three actions through the buttons.
QWidget *TF_Banco_Detalhe::montaExtrato() {
    auto *aba = new QWidget;
    auto *layout = new QVBoxLayout(aba);
    grdExtrato = new ui::DBGrid(aba, QStringLiteral("grdExtrato"));
    grdExtrato->setColumns({ColunaGrade("HISTORICO_CORRESPONDENTE", "Descrição Extrato", 24),
                            ColunaGrade("CODIGO_HISTORICO_BANCARIO", "Histórico Crédito", 16), ColunaGrade("DESC_HIST_CRE", "Descrição", 18),
                            ColunaGrade("CODIGO_HISTORICO_BANCARIO_DEB", "Histórico Débito", 16), ColunaGrade("DESC_HIST_DEB", "Descrição", 18)});
    grdExtrato->setDataSource(&DS_HistConcBanco);
    grdExtrato->setReadOnly(true);
    layout->addWidget(grdExtrato, 1);
    auto *botoes = new QHBoxLayout;
    b_adiciona = botao(aba, "b_adiciona", "&Adiciona");
    b_modifica = botao(aba, "b_modifica", "&Modifica");
    b_exclui = botao(aba, "b_exclui", "&Exclui");
    for (QPushButton *b : {b_adiciona, b_modifica, b_exclui}) botoes->addWidget(b);
    botoes->addStretch();
    layout->addLayout(botoes);
    connect(b_adiciona, &QPushButton::clicked, this, [this] { ui::Form::guard([&] { b_adicionaClick(); }); });
    connect(b_modifica, &QPushButton::clicked, this, [this] { ui::Form::guard([&] { b_modificaClick(); }); });
    connect(b_exclui, &QPushButton::clicked, this, [this] { ui::Form::guard([&] { b_excluiClick(); }); });
    // These menu items are not created here, just given their actions. Clicking the button instead
    // of calling the method keeps the guard and the disabled state in force.
    Adiciona1->onClick = [this](QObject *) { b_adiciona->click(); };
    Modifica1->onClick = [this](QObject *) { b_modifica->click(); };
    Exclui1->onClick = [this](QObject *) { b_exclui->click(); };
    ui::setPopupMenu(grdExtrato, PopupMenu2);
    grdExtrato->onDblClick = [this](QObject *) { b_modifica->click(); };
    grdExtrato->onTitleClick = [](ui::DBGrid *grid, const ui::GridColumn &column) { CliqueTituloGrid(grid, column); };
    return aba;
}

// Products can be added or removed but not changed, so this tab has no detail dialog and no double
// click.
QWidget *TF_Banco_Detalhe::montaProdutos() {
    auto *aba = new QWidget;
    auto *layout = new QVBoxLayout(aba);
    grdProdutos = new ui::DBGrid(aba, QStringLiteral("grdProdutos"));
    grdProdutos->setColumns({ColunaGrade("ID_PRODUTO_FINANCEIRO", "Código", 8), ColunaGrade("DESCRICAO", "Descrição", 50)});
    grdProdutos->setDataSource(&DS_ProdutoFinanceiro);
    grdProdutos->setReadOnly(true);
    layout->addWidget(grdProdutos, 1);
    auto *botoes = new QHBoxLayout;
    SpeedButton2 = botao(aba, "SpeedButton2", "Adiciona");
    SpeedButton4 = botao(aba, "SpeedButton4", "Exclui");
    botoes->addWidget(SpeedButton2);
    botoes->addWidget(SpeedButton4);
    botoes->addStretch();
    layout->addLayout(botoes);
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { ui::Form::guard([&] { SpeedButton2Click(); }); });
    connect(SpeedButton4, &QPushButton::clicked, this, [this] { ui::Form::guard([&] { SpeedButton4Click(); }); });
    return aba;
}

// Read from the list's current row at each call and not cached, since the code of a new bank can
// still change while it is being typed.
double TF_Banco_Detalhe::CodigoBanco() const { return m_lista->Q_Banco.fieldByName(QStringLiteral("CODIGO_BANCO")).asFloat(); }

// Points the three child queries at the current bank. They have to be closed and opened again,
// because a new parameter value takes effect when the statement runs. Call it whenever the bank
// shown or its code changes.
void TF_Banco_Detalhe::reabreAbas() {
    const double codigo = CodigoBanco();
    for (db::Query *q : {&Q_TipoCodBar, &Q_ProdutoFinanceiro, &Q_HistConcBanco}) {
        q->close();
        // The statements spell the parameter differently, so the name is passed as each one writes
        // it.
        q->paramByName(q == &Q_TipoCodBar ? QStringLiteral("codigo_banco") : QStringLiteral("CODIGO_BANCO")).setAsFloat(codigo);
        q->open();
    }
}

// On leaving the code, replaces the name and home page with those looked up in KAVRA_FIN.BANCO for
// that code. Outside Edit and Insert it does nothing, since a field can be written only in those
// states and leaving the edit while just viewing must not fail.
void TF_Banco_Detalhe::DBEdit1Exit() {
    db::Query &banco = m_lista->Q_Banco;
    if (banco.state() != db::DataSetState::Edit && banco.state() != db::DataSetState::Insert) return;
    const QVariant codigo = banco.fieldByName(QStringLiteral("CODIGO_BANCO")).value();
    const QString tabela = QStringLiteral("KAVRA_FIN.BANCO"), chave = QStringLiteral("CODIGO_BANCO");
    banco.fieldByName(QStringLiteral("NOME")).setValue(BuscaValor(tabela, QStringLiteral("NOME"), chave, codigo));
    banco.fieldByName(QStringLiteral("HOME_PAGE")).setValue(BuscaValor(tabela, QStringLiteral("HOME_PAGE"), chave, codigo));
}

// Locks the code, the name and the correspondent flag together; the home page and the tabs stay
// open. The edits become read-only and change colour, so their text can still be read and
// selected, while the check box is disabled.
void TF_Banco_Detalhe::HabilitaCamposChaveBanco(bool Habilita) {
    for (ui::DBEdit *e : {DBEdit1, DBEdit2}) {
        ui::setReadOnly(e, !Habilita);
        ui::setColor(e, Habilita ? ui::colors::Window : ui::colors::Menu);
    }
    DBCheckBox1->setEnabled(Habilita);
}

// Opens the dialog for one field of the cheque, working on the bank's own row through DS_Banco.
// Indice is the position in CamposCheque, which is also the button's.
void TF_Banco_Detalhe::AbreCampoCheque(int Indice) {
    auto *dialogo = new TF_Detalhe_Banco_Cheque(this, CamposCheque().at(Indice), &m_lista->DS_Banco);
    dialogo->create();
    try {
        dialogo->showModal();
    } catch (...) {
        // The dialog is a child of this form, so without the release a failed showing would leave
        // it alive until the form is destroyed.
        dialogo->release();
        throw;
    }
    dialogo->release();
}

// Stores pending changes of the bank before its child rows are touched, as a child cannot refer to
// a bank that is not in the database yet. A new bank goes from Insert through Grava, has its tabs
// reloaded under the final code and returns to Edit. If Grava throws, the calling action stops
// before its dialog opens.
void TF_Banco_Detalhe::gravaBancoAntes() {
    db::Query &banco = m_lista->Q_Banco;
    if (banco.state() == db::DataSetState::Edit || banco.state() == db::DataSetState::Insert) {
        // Has to be read before Grava, because storing the row ends the Insert state.
        const bool novo = banco.state() == db::DataSetState::Insert;
        Grava();
        // The tabs were opened before the new bank had its code.
        if (novo) reabreAbas();
        // Evaluated again because the code is now stored, so the exemption of a new row no longer
        // holds.
        HabilitaCamposChaveBanco(!BancoRegras::BancoPossuiHomologacao(int(CodigoBanco())));
    }
    // The user is still in the middle of the form, so the bank goes back to editing once the store
    // has left it in Browse.
    if (banco.state() == db::DataSetState::Browse) banco.edit();
}

// With the bank stored, the insert that follows can take its code through the afterInsert hook.
void TF_Banco_Detalhe::bt_AdicionaTpCodBarClick() {
    gravaBancoAntes();
    TipoCodBar->NovoRegistro(Q_TipoCodBar);
}

void TF_Banco_Detalhe::bt_ModificaTpCodBarClick() {
    gravaBancoAntes();
    // Tested after the store and not before, since storing a new bank reloads this query.
    if (!Q_TipoCodBar.isEmpty()) TipoCodBar->AlteraRegistro(Q_TipoCodBar);
}

// The right is checked before anything is changed. Unlike adding and changing, this does not store
// the bank first: a type that can be deleted already belongs to a stored one.
void TF_Banco_Detalhe::bt_ExcluirTpCodBarClick() {
    requireRight(NO_Delete, MsgSemPermissaoExcluir);
    BancoRegras::ExcluiTipoCodBar(Q_TipoCodBar);
    if (m_lista->Q_Banco.state() == db::DataSetState::Browse) m_lista->Q_Banco.edit();
}

// Hands the copy dialog the source bank and type as plain values along with their display texts,
// then reloads the types, as the copy may have added some to this bank.
void TF_Banco_Detalhe::b_copiaTpCodBarClick() {
    if (Q_TipoCodBar.isEmpty()) {
        ui::Application::instance().dialogs().message(ui::MessageKind::Warning,
                                                      QStringLiteral("Não foi encontrado nenhum \"Tipo de CodBar\" para ser copiado!"),
                                                      BancoRegras::CaptionAdvertencia, int(ui::Button::Ok));
        return;
    }
    // Kept in a variable because the query is closed before the row is searched for again.
    const QVariant atual = Q_TipoCodBar.fieldByName(QStringLiteral("ID_TIPO_CODBAR")).value();
    auto *copia = new TF_Copia_Config_Boleto(this);
    copia->create();
    copia->codigoBancoOrigem = CodigoBanco();
    copia->idTipoCodBarOrigem = atual.toDouble();
    // The number is filled in first, and digits cannot bring in a new placeholder, so the name
    // lands in %2 whatever it contains.
    copia->lblBancoOrigem->setText(QStringLiteral("%1 - %2").arg(qlonglong(CodigoBanco())).arg(
        m_lista->Q_Banco.fieldByName(QStringLiteral("NOME")).asString()));
    copia->lblTipoCodBar->setText(QStringLiteral("%1 - %2").arg(atual.toLongLong()).arg(
        Q_TipoCodBar.fieldByName(QStringLiteral("DESCRICAO")).asString()));
    try {
        copia->showModal();
    } catch (...) {
        copia->release();
        throw;
    }
    copia->release();
    // The bank's code is still bound from reabreAbas, so opening again is enough. The reload loses
    // the current row, and locate goes back to the type that was copied.
    Q_TipoCodBar.close();
    Q_TipoCodBar.open();
    Q_TipoCodBar.locate(QStringLiteral("ID_TIPO_CODBAR"), atual);
}

void TF_Banco_Detalhe::b_adicionaClick() {
    gravaBancoAntes();
    Extrato->NovoRegistro(Q_HistConcBanco);
}

void TF_Banco_Detalhe::b_modificaClick() {
    gravaBancoAntes();
    if (!Q_HistConcBanco.isEmpty()) Extrato->AlteraRegistro(Q_HistConcBanco);
}

// Pending changes of the bank are stored even though a row is about to be deleted, so the bank is
// written before its mappings change.
void TF_Banco_Detalhe::b_excluiClick() {
    gravaBancoAntes();
    if (!Q_HistConcBanco.isEmpty()) Extrato->ExcluiRegistro(Q_HistConcBanco);
}

// The order matters: the right first, so that nothing is stored without it, then the bank, so that
// the product search and the new row use a stored code.
void TF_Banco_Detalhe::SpeedButton2Click() {
    requireRight(NO_Insert, MsgSemPermissaoIncluir);
    gravaBancoAntes();
    // The search condition is appended to the statement's text, so SqlProdutosDisponiveis has to
    // end inside its WHERE clause; an ORDER BY there would break it. :WordSearch is the text the
    // user searches for.
    const QVariant produto = PesquisaBanco(BancoRegras::SqlProdutosDisponiveis() + u"\n   AND UPPER(P.DESCRICAO) like :WordSearch"_qs, 1,
                                           true, {{QStringLiteral("CODIGO_BANCO"), CodigoBanco()}});
    // A null key means no product was chosen; the bank stays stored and in editing.
    if (produto.isNull()) return;
    // The row is built and posted within one GravaAgora call, so the sequence value, the bank, the
    // product and the post belong to the same write.
    BancoRegras::GravaAgora(Q_ProdutoFinanceiro, [&] {
        Q_ProdutoFinanceiro.append();
        Q_ProdutoFinanceiro.fieldByName(QStringLiteral("ID_BANCO_PRODUTO_FINANCEIRO"))
            .setAsFloat(ProximoSequencial(QStringLiteral("KAVRA_FIN.SQ_BANCO_PRODUTO_FINANCEIRO")));
        Q_ProdutoFinanceiro.fieldByName(QStringLiteral("CODIGO_BANCO")).setAsFloat(CodigoBanco());
        Q_ProdutoFinanceiro.fieldByName(QStringLiteral("ID_PRODUTO_FINANCEIRO")).setValue(produto);
        // The description belongs to the product's own table; it is looked up and set here so that
        // the grid can show it without reading the query again.
        Q_ProdutoFinanceiro.fieldByName(QStringLiteral("DESCRICAO"))
            .setValue(BuscaValor(QStringLiteral("KAVRA_FIN.PRODUTO_FINANCEIRO"), QStringLiteral("DESCRICAO"),
                                 QStringLiteral("ID_PRODUTO_FINANCEIRO"), produto));
        Q_ProdutoFinanceiro.post();
    });
}

void TF_Banco_Detalhe::SpeedButton4Click() {
    requireRight(NO_Delete, MsgSemPermissaoExcluir);
    // Comes before the test for an empty list and before the question, so the bank is in editing
    // even when nothing ends up deleted.
    if (m_lista->Q_Banco.state() == db::DataSetState::Browse) m_lista->Q_Banco.edit();
    if (Q_ProdutoFinanceiro.isEmpty()) return;
    // Any answer other than yes, closing the question included, leaves the product in place.
    if (ui::Application::instance().dialogs().confirm(QStringLiteral("Deseja excluir o registro ?")) != ui::mrYes) return;
    BancoRegras::GravaAgora(Q_ProdutoFinanceiro, [&] { Q_ProdutoFinanceiro.remove(); });
}
