/*
 * Runs the list of receivable titles: it builds the search row, the grid and the buttons, composes
 * the list's statement at each opening and keeps the ticks for batch work. A search sets the
 * parameters and opens the query; beforeOpen then adds the conditions and the order, and derives
 * the reverse-order, count and totals statements from the same text. afterOpen drops the ticks, so
 * they last for one opening only. Marcados and ParaCadaMarcado work out the ticked titles, reading
 * as little of the list as they can. New, change and delete hand this same query to the detail
 * dialog.
 */
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/ColunaGrade.h"

#include "frame/PainelPesquisa.h"
#include "frame/TeclaAtalho.h"
#include "frame/U_KAVRA.h"
#include "platform/core/Exception.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/oracle/Dialect.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "receivables/TituloReceberSql.h"
#include "receivables/U_Titulo_Receber_Inconsistencias.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStyledItemDelegate>

using namespace kavra;
namespace Busca = TituloReceberBusca;

TF_Titulo_Receber_Novo *F_Titulo_Receber_Novo = nullptr;

namespace {

const QString kMoeda = QStringLiteral(",0.00;-R$ ,0.00");

// The "Gerado" cell of a title whose last run logged problems carries a
// button that opens them.
class GeradoDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Set by montaGrade; while it is empty the cell is painted like any other. The click handler
    // asks the same function, so a click opens something exactly where the icon shows.
    std::function<bool(int row)> temInconsistencia;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        if (!temInconsistencia || !temInconsistencia(index.row())) return;
        // The icon is a square of at most 16 pixels that leaves 4 pixels of the row's height free:
        // a row of 18 gives 14, a row of 30 still gives 16, centred by the division below.
        const int side = qMin(option.rect.height() - 4, 16);
        const QRect icon(option.rect.right() - side - 2, option.rect.top() + (option.rect.height() - side) / 2, side, side);
        QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).paint(painter, icon);
    }
};

} // namespace

TF_Titulo_Receber_Novo::TF_Titulo_Receber_Novo(QWidget *parent) : TF_EntryGrid2(parent) {
    setObjectName(QStringLiteral("F_Titulo_Receber_Novo"));
    setCaption(QStringLiteral("Títulos a Receber"));
    Q_Titulo_Receber.name = QStringLiteral("Q_Titulo_Receber");
    Q_Titulo_Receber.cachedUpdates = true;
    // Over a long list the grid shows the first page at once; walking the
    // list (ticking all, the CSV export, a save) reads the rest.
    Q_Titulo_Receber.fetchOnDemand = true;
    Q_Titulo_Receber.updateObject = &Upd_Titulo_Receber;
    Q_Titulo_Receber.sql().setLines(TituloReceberSql::Lista());
    TituloReceberSql::ConfiguraAtualizacao(Upd_Titulo_Receber);
    Q_Empresa.name = QStringLiteral("Q_Empresa");
    Q_Empresa.sql().setLines(TituloReceberSql::Empresas());
    MainTable = &Q_Titulo_Receber;
    // The order matters: montaTela creates the grid that montaGrade fills, and ligaEventos
    // connects to widgets of both. The header gives these pointers no initial value, so using one
    // earlier would read garbage.
    montaTela();
    montaGrade();
    ligaEventos();
    // What needs the database or the finished form waits until here; the constructor itself opens
    // no query.
    onCreate = [this](QObject *) {
        Estado.id_adiantamento_fornecedor = 0;
        Detalhe = new TF_Titulo_Receber_Novo_Detalhe(this, this);
        Detalhe->create();
        // The dialect can be asked only over a live connection. Without one, the statement set in
        // the constructor stays.
        if (const db::Database *base = Q_Titulo_Receber.database(); base && base->connected())
            Q_Titulo_Receber.sql().setLines(TituloReceberSql::Lista(base->connection().dialect().inlinesTableFunctions()));
        // The plain statement that each opening starts from. It has to be stored after the
        // dialect's choice above and before the first opening adds conditions and an order to it.
        sql_anterior = Q_Titulo_Receber.sql().text();
        Q_Empresa.open();
        DBLookupComboBox1->reloadList();
        DBLookupComboBox1->setKeyValue(0);
        LimpaClausulaIn(33);
    };
}

TF_Titulo_Receber_Novo::~TF_Titulo_Receber_Novo() {
    // Clears the global only when it points at this instance, so destroying one screen does not
    // take away the pointer to another that is still alive.
    if (F_Titulo_Receber_Novo == this) F_Titulo_Receber_Novo = nullptr;
}

void TF_Titulo_Receber_Novo::montaTela() {
    auto *layout = static_cast<QHBoxLayout *>(ToolBarStrip->ToolBar1->layout());
    // B_Sair is taken out and put back once the new buttons are there, so that it stays behind
    // them. Inserting at count() - 1 keeps the layout's last item last.
    layout->removeWidget(B_Sair);
    b_exportar = ToolBarStrip->addButton(QStringLiteral("b_exportar"), QStringLiteral("E&xportar"),
                                         QStringLiteral("Exporta os títulos listados para um arquivo CSV"));
    b_Boleto = ToolBarStrip->addButton(QStringLiteral("b_Boleto"), QStringLiteral("&Boleto"),
                                       QStringLiteral("Gera ou imprime os boletos dos títulos marcados"));
    ToolBarStrip->addDivider(QStringLiteral("ToolButton3"));
    layout->insertWidget(layout->count() - 1, B_Sair);
    B_Print->setEnabled(true);
    Exportar1 = PopupMenu1->addItem(QStringLiteral("Exportar1"), QStringLiteral("Exportar"));

    auto *top = new QWidget(this);
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(6, 4, 6, 4);
    auto *empresaBox = new QVBoxLayout;
    empresaBox->addWidget(new QLabel(QStringLiteral("Empresa"), top));
    DBLookupComboBox1 = new ui::DBLookupComboBox(top, QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->keyField = QStringLiteral("CODIGO_EMPRESA");
    DBLookupComboBox1->listField = QStringLiteral("RAZAO_SOCIAL");
    DBLookupComboBox1->setListSource(&DS_Empresa);
    DBLookupComboBox1->setMinimumWidth(DBLookupComboBox1->fontMetrics().horizontalAdvance(u'M') * 24);
    empresaBox->addWidget(DBLookupComboBox1);
    empresaBox->addStretch();
    topLayout->addLayout(empresaBox);

    // The period of the date fields shows in place of the content edit.
    pnlPeriodo = new QWidget;
    pnlPeriodo->setObjectName(QStringLiteral("pnlPeriodo"));
    auto *periodo = new QHBoxLayout(pnlPeriodo);
    periodo->setContentsMargins(0, 0, 0, 0);
    edtDataInicial = new QDateEdit(pnlPeriodo);
    edtDataFinal = new QDateEdit(pnlPeriodo);
    for (QDateEdit *e : {edtDataInicial, edtDataFinal}) {
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        e->setCalendarPopup(true);
    }
    periodo->addWidget(edtDataInicial);
    periodo->addWidget(new QLabel(QStringLiteral("e"), pnlPeriodo));
    periodo->addWidget(edtDataFinal);
    QStringList campos;
    // The captions keep the order of Busca::Campos(), so an index of ComboBox1 is also an index
    // into that table. ComboBox1Change, PesquisaAtual and the tests for CampoGerado depend on
    // this.
    for (const Busca::Campo &c : Busca::Campos()) campos << QString::fromUtf8(c.legenda);
    const PainelPesquisa busca = CriaPainelPesquisa(
        top, campos, Busca::OperadoresIniciais(),
        {QStringLiteral("Con&teúdo"), QStringLiteral("Minúsc&ulas"), QStringLiteral("I&dêntico")}, pnlPeriodo);
    GroupBoxFiltro = busca.grupo;
    ComboBox1 = busca.campo, ComboBox2 = busca.operador, Word_Search = busca.conteudo;
    rbMaiusculas = busca.maiusculas, rbMinusculas = busca.minusculas, rbIdentico = busca.identico;
    B_Pesquisa = busca.pesquisar;
    pnlPeriodo->hide();
    // The status boxes sit under the company: the search row keeps its width.
    auto *status = new QHBoxLayout;
    cbAbertos = new QCheckBox(QStringLiteral("Abertos"), top);
    cbLiquidados = new QCheckBox(QStringLiteral("Liquidados"), top);
    cbVencidos = new QCheckBox(QStringLiteral("Vencidos"), top);
    // The first search needs at least one status; StatusClick keeps it that way afterwards.
    cbAbertos->setChecked(true);
    for (QCheckBox *c : {cbAbertos, cbLiquidados, cbVencidos}) status->addWidget(c);
    status->addStretch();
    // Index 2 places the row after the label (0) and the combo (1) but before the stretch, which
    // pushes the three to the top.
    empresaBox->insertLayout(2, status);
    topLayout->addWidget(GroupBoxFiltro, 1);
    FormLayout->addWidget(top);

    grd_TituloReceber = new ui::DBGrid(this, QStringLiteral("grd_TituloReceber"));
    grd_TituloReceber->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FormLayout->addWidget(grd_TituloReceber, 1);

    auto *bottom = new QWidget(this);
    auto *bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(6, 4, 6, 4);
    b_SelecionarTodos = new QPushButton(QStringLiteral("Selecionar Todos"), bottom);
    b_DesmarcarTodos = new QPushButton(QStringLiteral("Desmarcar Todos"), bottom);
    b_InverterSelecao = new QPushButton(QStringLiteral("Inverter Seleção"), bottom);
    for (QPushButton *b : {b_SelecionarTodos, b_DesmarcarTodos, b_InverterSelecao}) bottomLayout->addWidget(b);
    bottomLayout->addStretch();
    FormLayout->addWidget(bottom);
    resize(1200, 700);
}

void TF_Titulo_Receber_Novo::montaGrade() {
    using ui::GridColumn;
    auto col = [](const char *field, const char *title, int chars, const QString &format = {}) {
        return ColunaLeitura(field, title, chars, format);
    };
    // The one column made writable here. Its state lives in Selecao, not in a field of the row, so
    // ticking a title does not change the title.
    GridColumn gerar = col("CHECK", "Gerar", 5);
    gerar.checkBox = true;
    gerar.readOnly = false;
    gerar.selection = &Selecao;
    // A column the user does not see. The row colours and the Gerado test below look values up by
    // field name, among them DATA_BAIXA and QTDE_INCONSISTENCIAS, which are listed this way.
    auto hidden = [&](const char *field) {
        GridColumn c = col(field, field, 0);
        c.visible = false;
        return c;
    };
    grd_TituloReceber->setColumns({
        col("CODIGO_EMPRESA", "Empresa", 9, QStringLiteral("0")), col("CHAVE", "Chave", 7), col("CODIGO_ESPECIE", "Esp.", 4),
        col("NUMERO_TITULO", "Número", 10), col("CODIGO_CLIENTE", "Cliente", 7), col("DESCRICAO_TITULO", "Favorecido", 30),
        col("CIDADE_CLIENTE", "Cidade", 14), col("DATA_VENCIMENTO", "Vencimento", 10), col("CIFRA", "Moeda", 5),
        col("VALOR", "Valor", 12, kMoeda), hidden("DATA_BAIXA"), hidden("TIPO_COBRANCA"), hidden("QTDE_INCONSISTENCIAS"),
        hidden("QTDE_BOLETOS"), gerar, col("GERADO", "Gerado", 7), col("DESCRICAO_ESPECIE_COBRANCA", "Espécie Cobrança", 16),
        col("VALOR_CANCELADO", "Valor Cancelado", 12, kMoeda), col("VALOR_RECEBIDO_GRID", "Valor Recebido", 12, kMoeda),
        col("VALOR_ATUALIZADO", "Valor Atualizado", 12, kMoeda), col("DATA_EMISSAO", "Emissão", 10),
        col("CODIGO_TIPO_BAIXA", "Tipo Baixa", 6),
        col("CODIGO_EMPENHO", plano_contas_unificado ? "Conta Contábil" : "Empenho", 8), col("DATA_BAIXA", "Liquidacao", 10),
        col("SEQUENCIAL_BORDERO", "Borderô", 7), col("NUMERO_ORDEM_VENDA", "No. Ordem Venda", 10),
        col("NUMERO_REFERENCIA_FRIGORIFICO", "No. Referência Frigorífico", 16),
        col("NUMERO_REFERENCIA_CLIENTE", "No. Referência Cliente", 14),
    });
    grd_TituloReceber->setDataSource(&DS_Titulo_Receber);
    // Settled black, overdue red, the other open titles blue.
    grd_TituloReceber->gridModel()->rowColors = [](const ui::RowValues &row, QColor &text, QColor &) {
        // The settlement date is tested first, so a title paid late is black and not red. A title
        // due today is not yet before today and stays blue.
        if (!row.value(QStringLiteral("DATA_BAIXA")).isNull()) text = Qt::black;
        else if (row.value(QStringLiteral("DATA_VENCIMENTO")).value<DateTime>() < DateTime::today()) text = Qt::red;
        else text = Qt::blue;
    };
    grd_TituloReceber->setSelectionColors(Qt::white, QColor(0, 0, 128));
    auto *gerado = new GeradoDelegate(grd_TituloReceber);
    // Both conditions are needed: a title whose GERADO is anything but "Não" shows no icon even if
    // problems are counted for it. The values come from the model by row number because painting
    // visits rows other than the current one.
    gerado->temInconsistencia = [this](int row) {
        const ui::DatasetModel *m = grd_TituloReceber->gridModel();
        return m->value(row, QStringLiteral("GERADO")).toString() == u"Não"
               && m->value(row, QStringLiteral("QTDE_INCONSISTENCIAS")).toDouble() > 0;
    };
    grd_TituloReceber->setItemDelegateForColumn(grd_TituloReceber->columnOf(QStringLiteral("GERADO")), gerado);
    // The row clicked decides only whether to open the dialog; MostraInconsistencias takes the
    // title from the query's current record and so relies on the click having made that row
    // current.
    QObject::connect(grd_TituloReceber, &QAbstractItemView::clicked, this, [this, gerado](const QModelIndex &index) {
        if (index.column() == grd_TituloReceber->columnOf(QStringLiteral("GERADO")) && gerado->temInconsistencia(index.row()))
            ui::Form::guard([this] { MostraInconsistencias(); });
    });
}

// Connects the form, its buttons and the query's events to the methods below. The query's handlers
// carry the list's rules, so they also apply when the detail dialog edits or posts through the
// same query.
void TF_Titulo_Receber_Novo::ligaEventos() {
    onShow = [this](QObject *s) { FormShow(s); };
    onDestroy = [this](QObject *s) { FormDestroy(s); };
    // The comma expression supplies the true that the key binding wants back, as B_PesquisaClick
    // returns nothing.
    LigaTecla(*this, Qt::Key_F9, [this] { return B_PesquisaClick(), true; });
    B_Novo->onClick = [this](QObject *s) { B_NovoClick(s); };
    B_Altera->onClick = [this](QObject *s) { B_AlteraClick(s); };
    B_Exclui->onClick = [this](QObject *s) { B_ExcluiClick(s); };
    B_Print->onClick = [this](QObject *s) { B_PrintClick(s); };
    b_exportar->onClick = [this](QObject *s) { b_exportarClick(s); };
    // Goes through the button, so menu and toolbar share one path; the double click on a row does
    // the same with B_Altera.
    Exportar1->onClick = [this](QObject *) { b_exportar->click(); };
    b_Boleto->onClick = [this](QObject *s) { b_BoletoClick(s); };
    grd_TituloReceber->onDblClick = [this](QObject *) { B_Altera->click(); };
    grd_TituloReceber->onTitleClick = [this](ui::DBGrid *, const ui::GridColumn &column) {
        // The ticks exist only on this screen, so the server has nothing to sort this column by.
        if (column.checkBox) return;
        // A second click on the column sorting ascending turns it round.
        const QString ascending = column.fieldName + u" ASC"_qs;
        // The first click on VALOR asks for ascending order. The second finds "VALOR ASC" stored
        // and passes true for descending; the third finds no match and goes back to ascending.
        OrdenaColunas({{column.fieldName, OrdenacaoCxGrid == ascending}});
    };
    // These slots are called from Qt's event loop, which an exception must not cross, so the
    // handlers that work on the query run inside the form's guard.
    auto guarded = [](auto action) { return [action] { ui::Form::guard(action); }; };
    connect(B_Pesquisa, &QPushButton::clicked, this, guarded([this] { B_PesquisaClick(); }));
    connect(ComboBox1, &QComboBox::activated, this, guarded([this] { ComboBox1Change(); }));
    connect(DBLookupComboBox1, &QComboBox::activated, this, guarded([this] { DBLookupComboBox1Click(); }));
    // Leaving the edit normalises the text of a Gerado search. B_PesquisaClick repeats it, because
    // F9 can start a search while the edit keeps the focus and editingFinished has not been
    // emitted.
    connect(Word_Search, &QLineEdit::editingFinished, this, [this] {
        if (ComboBox1->currentIndex() == Busca::CampoGerado) Word_Search->setText(Busca::NormalizaGerado(Word_Search->text()));
    });
    for (QCheckBox *c : {cbAbertos, cbLiquidados, cbVencidos})
        connect(c, &QCheckBox::clicked, this, [this, c] { StatusClick(c); });
    connect(b_SelecionarTodos, &QPushButton::clicked, this, guarded([this] { b_SelecionarTodosClick(); }));
    connect(b_DesmarcarTodos, &QPushButton::clicked, this, guarded([this] { b_DesmarcarTodosClick(); }));
    connect(b_InverterSelecao, &QPushButton::clicked, this, guarded([this] { b_InverterSelecaoClick(); }));

    // Runs at each opening, whether a search, a change of company or a sort asked for it. Those
    // callers close, set what changed and open; the search itself is read here from the controls,
    // so text typed since the last search counts in a sort too.
    Q_Titulo_Receber.beforeOpen = [this](db::DataSet &) {
        // Every opening composes the statement again from the stored one.
        if (!sql_anterior.isEmpty()) Q_Titulo_Receber.sql().setText(sql_anterior);
        // The conditions are taken before the ordering rewrites the statement.
        Busca::PreparaAbertura(Q_Titulo_Receber, PesquisaAtual(), QString());
        // A copy of the statement with its conditions but without the order: the reverse statement
        // below is composed from it as well, after the query's own text has been changed.
        const QStringList composta = Q_Titulo_Receber.sql().lines();
        // When no conditions can be taken from the statement, the totals and the count stay empty,
        // and Marcados falls back to reading the whole list.
        const std::optional<QStringList> condicoes = Busca::Condicoes(composta);
        sqlResumo = condicoes ? TituloReceberSql::ResumoDasChaves(*condicoes) : QString();
        // With no column sorted the titles come by key: the end of the list
        // is then a place to go to (Ctrl+End reads it by the opposite order).
        const QString ordem = OrdenacaoCxGrid.isEmpty() ? Busca::Ordenacao({{QStringLiteral("CHAVE"), false}}) : OrdenacaoCxGrid;
        Busca::AplicaOrdenacao(Q_Titulo_Receber, ordem);
        // It must differ from the main statement in its order only. With other conditions, the
        // rows read from the end would not belong to this list.
        Q_Titulo_Receber.reverseSql = Busca::Ordenada(Q_Titulo_Receber, composta, Busca::OrdenacaoInversa(ordem)).join(u'\n');
        Q_Titulo_Receber.countSql = condicoes ? TituloReceberSql::ContagemDasChaves(*condicoes) : QString();
    };
    Q_Titulo_Receber.afterOpen = [this](db::DataSet &q) {
        Selecao.clear();   // the rows read again are other rows
        // Every amount in the one money format, so no "0" stands beside a "0,00".
        for (const char *f : {"VALOR", "VALOR_CONVERTIDO", "VALOR_CANCELADO", "VALOR_RECEBIDO", "VALOR_LUCRO_PERDA", "ABATIMENTO",
                              "DESCONTO", "MULTA", "DESPESAS", "VALOR_ATUALIZADO", "VALOR_ABERTO", "VALOR_RECEBIDO_GRID",
                              "VALOR_TOTAL_CONVERTIDO", "VALOR_ATUALIZADO_DOLAR", "VALOR_ABERTO_DOLAR", "VALOR_BRUTO",
                              "VALOR_LIQUIDO", "VALOR_LIQUIDADO"})
            if (db::Field *field = q.findField(QString::fromLatin1(f))) field->setDisplayFormat(QStringLiteral(",0.00"));
        // Four decimals here, because two would hide small values: 0.0333 would show as 0.03. The
        // null test passes over a name that the opened statement does not bring.
        for (const char *f : {"MORA_DIARIA", "VALOR_FECHAMENTO_CAMBIO", "VALOR_CAMBIO", "COTACAO_HOJE"})
            if (db::Field *field = q.findField(QString::fromLatin1(f))) field->setDisplayFormat(QStringLiteral(",0.0000"));
    };
    Q_Titulo_Receber.afterInsert = [this](db::DataSet &) {
        // The company is taken from the combo again for each new title, before NovoTitulo runs,
        // because the rules see the screen only through Estado and detalhe().
        Estado.empresaEscolhida = EmpresaEscolhida();
        TituloReceberRegras::NovoTitulo(Q_Titulo_Receber, Estado, detalhe());
        if (Detalhe) Detalhe->HabilitaOrigens({});
    };
    Q_Titulo_Receber.afterEdit = [this](db::DataSet &q) {
        // The dialog exists only from onCreate until FormDestroy; outside that time there is
        // nothing to enable.
        if (!Detalhe) return;
        Detalhe->HabilitaOrigens(TituloReceberRegras::OrigensHabilitadasNaAlteracao(
            // The dialog edits this row when it opened on it (it shows right after).
            q.fieldByName(QStringLiteral("ORIGEM")).asString(), Detalhe->isVisible() || Detalhe->MainTable == &Q_Titulo_Receber,
            LeConfiguracao(QStringLiteral("utiliza_academico")).toInt() == 1));
    };
    // The check hangs on the query and not on a button, so a post made by the detail dialog goes
    // through it too. detalhe() is asked again here, so the rules see the dialog as it is at the
    // moment of saving.
    Q_Titulo_Receber.beforePost = [this](db::DataSet &) {
        TituloReceberRegras::ValidaAntesGravar(Q_Titulo_Receber, Estado, detalhe());
    };
    Q_Titulo_Receber.afterPost = [this](db::DataSet &) { TituloReceberRegras::DepoisGravar(Q_Titulo_Receber, Estado, detalhe()); };
}

// Gathers what the rules need from the dialog, afresh at each call. Without a dialog only
// planoContasUnificado is set and the other members keep their defaults.
TituloReceberRegras::Detalhe TF_Titulo_Receber_Novo::detalhe() const {
    TituloReceberRegras::Detalhe d;
    d.planoContasUnificado = plano_contas_unificado;
    if (Detalhe) Detalhe->PreencheRegras(d);
    return d;
}

double TF_Titulo_Receber_Novo::EmpresaEscolhida() const { return DBLookupComboBox1->keyValue().toDouble(); }

Busca::Pesquisa TF_Titulo_Receber_Novo::PesquisaAtual() const {
    Busca::Pesquisa p;
    p.campo = ComboBox1->currentIndex();
    p.operador = ComboBox2->currentText();
    // A hidden edit counts as empty, so text cannot slip into a search by period. isHidden() tells
    // whether the edit itself was hidden; isVisible() would also be false while the whole form is
    // not on screen.
    p.texto = Word_Search->isHidden() ? QString() : Word_Search->text();
    // Upper case is what remains when neither of the other two buttons is checked.
    p.caixa = rbMinusculas->isChecked() ? Busca::Caixa::Minusculas
              : rbIdentico->isChecked() ? Busca::Caixa::Identico
                                        : Busca::Caixa::Maiusculas;
    p.dataInicial = DateTime::fromDate(edtDataInicial->date());
    p.dataFinal = DateTime::fromDate(edtDataFinal->date());
    return p;
}

void TF_Titulo_Receber_Novo::FormShow(QObject *Sender) {
    // Has to be cleared before the search below, whose opening reads it: the list then comes by
    // CHAVE.
    OrdenacaoCxGrid.clear();
    // Setting the index from code does not emit activated, so ComboBox1Change does not run and the
    // dates are set here.
    ComboBox1->setCurrentIndex(0);
    const QDate hoje = DataServidor().date();
    edtDataInicial->setDate(hoje);
    edtDataFinal->setDate(hoje);
    B_PesquisaClick();
    TF_EntryGrid2::FormShow(Sender);
    ComboBox2->setCurrentIndex(0);
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TF_Titulo_Receber_Novo::FormDestroy(QObject *Sender) {
    TF_EntryGrid2::FormDestroy(Sender);
    if (Detalhe) {
        // The pointer is cleared along with the release because afterInsert, afterEdit and
        // detalhe() test it: an event that comes late then finds no dialog instead of a released
        // one.
        Detalhe->release();
        Detalhe = nullptr;
    }
}

// Starts a new search: the statement goes back to the plain one, all its parameters are set from
// the controls, and beforeOpen adds the rest. This is the only place that passes on the status
// boxes.
void TF_Titulo_Receber_Novo::B_PesquisaClick() {
    if (!Word_Search->text().trimmed().isEmpty() && ComboBox1->currentIndex() == Busca::CampoGerado)
        Word_Search->setText(Busca::NormalizaGerado(Word_Search->text()));
    ui::WaitCursor wait;
    Q_Titulo_Receber.close();
    Q_Titulo_Receber.sql().setText(sql_anterior);
    Q_Titulo_Receber.paramByName(QStringLiteral("EMPRESA")).setAsFloat(EmpresaEscolhida());
    Q_Titulo_Receber.paramByName(QStringLiteral("CHAVE")).setAsFloat(0);
    // Each box becomes its own S or N parameter; in the starting state ABERTO is S while LIQUIDADO
    // and VENCIDO are N.
    auto flag = [](QCheckBox *c) { return c->isChecked() ? QStringLiteral("S") : QStringLiteral("N"); };
    Q_Titulo_Receber.paramByName(QStringLiteral("ABERTO")).setAsString(flag(cbAbertos));
    Q_Titulo_Receber.paramByName(QStringLiteral("LIQUIDADO")).setAsString(flag(cbLiquidados));
    Q_Titulo_Receber.paramByName(QStringLiteral("VENCIDO")).setAsString(flag(cbVencidos));
    Q_Titulo_Receber.open();
}

// Adapts the operators and the input to the field chosen. It starts no search; the list stays as
// it is until the next opening.
void TF_Titulo_Receber_Novo::ComboBox1Change() {
    const int campo = ComboBox1->currentIndex();
    Word_Search->clear();
    Word_Search->show();
    pnlPeriodo->hide();
    ComboBox2->clear();
    // The index is -1 when nothing is selected and must not reach Campos(). The operators are
    // already cleared by then, so none of the former field is left.
    if (campo < 0) return;
    const Busca::Operadores kind = Busca::Campos()[campo].operadores;
    ComboBox2->addItems(Busca::ListaOperadores(kind));
    // A period field is searched by its two dates, so the panel takes the place of the edit; both
    // dates start at today.
    if (kind == Busca::Operadores::Periodo) {
        const QDate hoje = DataServidor().date();
        edtDataInicial->setDate(hoje);
        edtDataFinal->setDate(hoje);
        Word_Search->hide();
        pnlPeriodo->show();
    }
    ComboBox2->setCurrentIndex(0);
}

void TF_Titulo_Receber_Novo::DBLookupComboBox1Click() {
    Q_Titulo_Receber.close();
    // Only the company changes. The other parameters keep the values of the last search, so a
    // status box clicked since then does not count yet.
    Q_Titulo_Receber.paramByName(QStringLiteral("EMPRESA")).setAsFloat(EmpresaEscolhida());
    ui::WaitCursor wait;
    Q_Titulo_Receber.open();
}

void TF_Titulo_Receber_Novo::StatusClick(QCheckBox *Clicked) {
    // Runs after the box has changed and acts only when the last tick was removed. Clearing
    // cbAbertos turns on cbLiquidados, and clearing either of the others turns on cbAbertos.
    // setChecked does not emit clicked, so this handler is not called again.
    if (cbAbertos->isChecked() || cbLiquidados->isChecked() || cbVencidos->isChecked()) return;
    (Clicked == cbAbertos ? cbLiquidados : cbAbertos)->setChecked(true);
}

void TF_Titulo_Receber_Novo::B_NovoClick(QObject *) {
    // One dialog serves both new and existing titles, so each path has to set b_parcela: on here,
    // off in B_AlteraClick.
    Detalhe->b_parcela->setEnabled(true);
    Detalhe->NovoRegistro(Q_Titulo_Receber);
}

void TF_Titulo_Receber_Novo::B_AlteraClick(QObject *Sender) {
    TF_EntryGrid2::B_AlteraClick(Sender);
    // An empty list has no current title that the dialog could open on.
    if (Q_Titulo_Receber.isEmpty()) return;
    Detalhe->b_parcela->setEnabled(false);
    Detalhe->AlteraRegistro(Q_Titulo_Receber);
}

void TF_Titulo_Receber_Novo::B_ExcluiClick(QObject *Sender) {
    TF_EntryGrid2::B_ExcluiClick(Sender);
    if (Q_Titulo_Receber.isEmpty()) return;
    Detalhe->ExcluiRegistro(Q_Titulo_Receber);
}

// Whole-list ticks change the selection's base: no row is read or posted.
void TF_Titulo_Receber_Novo::selecaoMudou() { grd_TituloReceber->gridModel()->sync(); }

void TF_Titulo_Receber_Novo::b_SelecionarTodosClick() {
    if (!Q_Titulo_Receber.isActive()) return;
    // Titles not read yet count as ticked from here on; Marcados and ParaCadaMarcado take care of
    // them when the ticks are used.
    Selecao.selectAll();
    selecaoMudou();
}
void TF_Titulo_Receber_Novo::b_DesmarcarTodosClick() {
    if (!Q_Titulo_Receber.isActive()) return;
    Selecao.clear();
    selecaoMudou();
}
void TF_Titulo_Receber_Novo::b_InverterSelecaoClick() {
    if (!Q_Titulo_Receber.isActive()) return;
    // With 3 titles ticked in a list of 500, the other 497 are ticked afterwards, including those
    // not read yet.
    Selecao.invert();
    selecaoMudou();
}

void TF_Titulo_Receber_Novo::OrdenaColunas(const QList<std::pair<QString, bool>> &Colunas) {
    // Without a sorted column the previous order stays.
    if (Colunas.isEmpty()) return;
    // The query is opened again instead of sorting in memory: with fetching on demand only part of
    // the list may be there, and only the server can order the whole. The new opening also clears
    // the ticks.
    OrdenacaoCxGrid = Busca::Ordenacao(Colunas);
    ui::WaitCursor wait;
    Q_Titulo_Receber.close();
    Q_Titulo_Receber.open();
}

void TF_Titulo_Receber_Novo::MostraInconsistencias() {
    auto *dialog = new TF_Titulo_Receber_Inconsistencias(this, Q_Titulo_Receber.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).asFloat());
    dialog->create();
    // The destructor releases the dialog when the modal showing ends, also when showModal throws.
    struct Release {
        TF_Titulo_Receber_Inconsistencias *d;
        ~Release() { d->release(); }
    } release{dialog};
    dialog->showModal();
}

bool TF_Titulo_Receber_Novo::habilitarDataEmissao(db::DataSet &dataSet) { return TituloReceberRegras::HabilitarDataEmissao(dataSet); }

// Works in one of two directions. If the totals statement answers, the result starts at the whole
// list and each row ticked off is subtracted; otherwise it starts at zero and each ticked row is
// added. For 500 titles worth 10000.00 with one of 300.00 ticked off, the first way gives 499
// titles and 9700.00.
TF_Titulo_Receber_Novo::ResumoMarcados TF_Titulo_Receber_Novo::Marcados() {
    ResumoMarcados r;
    db::Query &q = Q_Titulo_Receber;
    if (!q.isActive() || Selecao.none()) return r;
    bool todos = false;
    // Only a whole-list tick can reach rows not read yet. Ticks set one by one are on rows already
    // read, and the loop below is enough for them.
    if (Selecao.all() && !q.allFetched()) {
        if (!sqlResumo.isEmpty()) {
            db::Cursor c = q.database()->connection().query(sqlResumo, q.params().bindings());
            // The columns come as count, sum and titles without boleto, while the struct holds
            // semBoleto before valor: hence the order 0, 2, 1.
            todos = c.next();
            if (todos) r = {c.toInt64(0), c.toInt64(2), c.toDouble(1)};
        }
        // Without totals the remaining rows must be read, or their ticked titles would be missing
        // from the sum.
        if (!todos) q.fetchAll();
    }
    // The rows read: those ticked off taken from the whole, or the ticked ones added up.
    const int valor = q.fieldByName(QStringLiteral("VALOR")).index();
    const int boletos = q.fieldByName(QStringLiteral("QTDE_BOLETOS")).index();
    for (int row = 0, n = q.fetchedCount(); row < n; ++row) {
        const bool marcado = Selecao.contains(q.bookmarkAt(row));
        // Skips the rows the start value already has right: the ticked ones when it is the whole
        // list, the unticked ones when it is zero.
        if (marcado == bool(todos)) continue;
        const int sinal = marcado ? 1 : -1;
        r.titulos += sinal;
        r.valor += sinal * q.valueAt(row, valor).toDouble();
        // The comparison counts as 1 or 0, so only a title with no boletos changes this number.
        r.semBoleto += sinal * (q.valueAt(row, boletos).toDouble() == 0);
    }
    return r;
}

void TF_Titulo_Receber_Novo::ParaCadaMarcado(const QStringList &Campos, const std::function<void(const QVariantList &)> &Titulo) {
    db::Query &q = Q_Titulo_Receber;
    if (!q.isActive() || Selecao.none()) return;
    const int lidas = q.fetchedCount();
    // All ticked rows are in memory here, so their values come from the rows read and the server
    // is not asked.
    if (!Selecao.all() || q.allFetched()) {
        QList<int> indices;
        for (const QString &c : Campos) indices << q.fieldByName(c).index();
        for (int row = 0; row < lidas; ++row) {
            if (!Selecao.contains(q.bookmarkAt(row))) continue;
            QVariantList valores;
            for (int i : indices) valores << q.valueAt(row, i);
            Titulo(valores);
        }
        return;
    }
    const int chave = q.fieldByName(QStringLiteral("CHAVE")).index();
    // The pass below hands out cursor rows, which are matched by CHAVE and not by bookmark.
    // Scanning the rows read is enough, as a row not read cannot have been ticked off. CHAVE must
    // tell the titles apart: two rows sharing one would both be left out.
    QSet<double> desmarcados;
    for (int row = 0; row < lidas; ++row)
        if (!Selecao.contains(q.bookmarkAt(row))) desmarcados.insert(q.valueAt(row, chave).toDouble());
    QList<int> colunas;
    int chaveNaLeitura = -1;
    q.forEachRow([&](const db::Cursor &c) {
        // The column positions are looked up at the first row, when the cursor is at hand, and
        // kept for the others; -1 marks that this is still to be done.
        if (chaveNaLeitura < 0) {
            auto coluna = [&c](const QString &nome) {
                for (int i = 0; i < c.columnCount(); ++i)
                    if (c.columnName(i).compare(nome, Qt::CaseInsensitive) == 0) return i;
                // An unknown name stops the pass before the first title has been delivered.
                throw Exception(u"Campo "_qs + nome + u" não encontrado"_qs);
            };
            for (const QString &nome : Campos) colunas << coluna(nome);
            chaveNaLeitura = coluna(QStringLiteral("CHAVE"));
        }
        // Leaves out this title only; the pass goes on with the next row.
        if (desmarcados.contains(c.toDouble(chaveNaLeitura))) return;
        QVariantList valores;
        for (int i : colunas) valores << c.value(i);
        Titulo(valores);
    });
}
