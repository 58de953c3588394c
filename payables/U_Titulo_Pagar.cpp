/*
 * Lists the payables, searches them and opens the detail form on the chosen one. The list and the
 * detail form work on the same query, Q_TituloPagar, so the rules for inserting, editing, posting
 * and deleting hang on that query's events rather than on the buttons. A search restores the
 * statement saved at creation, binds the company and the state boxes and opens it; the event
 * before opening then applies the search panel. Creation must come before the first showing,
 * because it builds the detail form and saves that statement.
 */
#include "payables/U_Titulo_Pagar.h"

#include "frame/KavraFin.h"
#include "frame/PainelPesquisa.h"
#include "frame/TeclaAtalho.h"
#include "frame/U_KAVRA.h"
#include "payables/ColunaGrade.h"
#include "payables/TituloPagarRegras.h"
#include "payables/TituloPagarSql.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/core/Exception.h"
#include "platform/db/Field.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

using namespace kavra;
namespace Busca = TituloPagarBusca;

TF_Titulo_Pagar *F_Titulo_Pagar = nullptr;

namespace {

// The PagFor column's marks: a hollow grey ring for a payable with nothing
// at the bank, a filled amber disc for one whose electronic payment still
// awaits the bank's return.
QList<QPixmap> ImagensPagFor() {
    auto marca = [](const QColor &borda, const QColor &fundo) {
        QPixmap p(12, 12);
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(QPen(borda, 1.5));
        g.setBrush(fundo);
        // The pen is 1.5 wide and centred on the edge, so the outline runs from 0.75 to 11.25 and
        // stays inside the 12 pixel picture.
        g.drawEllipse(QRectF(1.5, 1.5, 9, 9));
        return p;
    };
    // The order counts: the ring is picture 0 and the disc is picture 1.
    return {marca(QColor(160, 160, 160), Qt::transparent), marca(QColor(176, 96, 0), QColor(255, 176, 32))};
}

} // namespace

TF_Titulo_Pagar::TF_Titulo_Pagar(QWidget *parent) : TF_EntryGrid2(parent) {
    setObjectName(QStringLiteral("F_Titulo_Pagar"));
    setCaption(QStringLiteral("Título a Pagar"));
    Q_TituloPagar.name = QStringLiteral("Q_TituloPagar");
    Q_TituloPagar.cachedUpdates = true;
    // The grid shows the first page at once and reads on as it scrolls.
    Q_TituloPagar.fetchOnDemand = true;
    Q_TituloPagar.updateObject = &Upd_TituloPagar;
    Q_TituloPagar.sql().setLines(TituloPagarSql::Lista());
    TituloPagarSql::ConfiguraAtualizacao(Upd_TituloPagar);
    Q_Empresa.name = QStringLiteral("Q_Empresa");
    Q_Empresa.sql().setLines(TituloPagarSql::Empresas());
    // MAX gives one row even for a company without parameters, and NVL turns its null into 0, so
    // the query has a value to read in either case.
    Q_BloqueiaAlteracaoTitulo.sql().setText(QStringLiteral(
        "SELECT /*PRG #4043*/ NVL(MAX(ALTERA_TITULO_PAGAR), 0) ALTERA_TITULO_PAGAR FROM KAVRA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA"));
    MainTable = &Q_TituloPagar;
    // The order is fixed: montaTela creates the grid and the panel that the next two calls work
    // on.
    montaTela();
    montaGrade();
    ligaEventos();
    onCreate = [this](QObject *) {
        F_Titulo_Pagar_Detalhe = new TF_Titulo_Pagar_Detalhe(this, this);
        F_Titulo_Pagar_Detalhe->create();
        F_Titulo_Pagar_Detalhe->MainTable = &Q_TituloPagar;
        v_origem = QStringLiteral("O");
        vCapitalGiro = false;
        // Saved before the first opening, while the statement is still free of any search
        // condition; B_PesquisaClick starts from this text.
        sql_titulo_pagar = Q_TituloPagar.sql().text();
        Q_BloqueiaAlteracaoTitulo.paramByName(QStringLiteral("EMPRESA")).setValue(EmpresaAtual());
        Q_BloqueiaAlteracaoTitulo.open();
    };
}

// The global is cleared just when it points to this form. If a newer list has taken its place, the
// older one leaves the pointer alone.
TF_Titulo_Pagar::~TF_Titulo_Pagar() {
    if (F_Titulo_Pagar == this) F_Titulo_Pagar = nullptr;
}

void TF_Titulo_Pagar::montaTela() {
    auto *top = new QWidget(this);
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(6, 4, 6, 4);
    auto *empresaBox = new QVBoxLayout;
    auto *lEmpresa = new QLabel(QStringLiteral("Emp&resa"), top);   // Alt+M is "&Maiúsculas"
    Combo_Empresa = new ui::DBLookupComboBox(top, QStringLiteral("Combo_Empresa"));
    Combo_Empresa->keyField = QStringLiteral("CODIGO_EMPRESA");
    Combo_Empresa->listField = QStringLiteral("RAZAO_SOCIAL");
    Combo_Empresa->setListSource(&DS_Empresa);
    Combo_Empresa->setMinimumWidth(Combo_Empresa->fontMetrics().horizontalAdvance(u'M') * 24);
    // The label's Alt+R shortcut needs a buddy to send the focus to.
    lEmpresa->setBuddy(Combo_Empresa);
    empresaBox->addWidget(lEmpresa);
    empresaBox->addWidget(Combo_Empresa);
    auto *estados = new QHBoxLayout;
    CheckBox1 = new QCheckBox(QStringLiteral("Abertos"), top);
    CheckBox2 = new QCheckBox(QStringLiteral("Liquidados"), top);
    CheckBox3 = new QCheckBox(QStringLiteral("Vencidos"), top);
    CheckBox4 = new QCheckBox(QStringLiteral("PagFor"), top);
    // Ticked from the start, so the search made on the first showing asks for open payables.
    CheckBox1->setChecked(true);
    for (QCheckBox *c : {CheckBox1, CheckBox2, CheckBox3, CheckBox4}) estados->addWidget(c);
    estados->addStretch();
    empresaBox->addLayout(estados);
    topLayout->addLayout(empresaBox);

    QStringList campos;
    // The combo follows the order of Busca::Campos, and PesquisaAtual hands back the bare index.
    // Sorting or filtering the captions here would make a search use the wrong field.
    for (const Busca::Campo &c : Busca::Campos()) campos << QString::fromUtf8(c.legenda);
    const PainelPesquisa busca = CriaPainelPesquisa(
        top, campos, Busca::Operadores(0),
        {QStringLiteral("Con&teúdo"), QStringLiteral("Minúsc&ulas"), QStringLiteral("I&dêntico")});
    ComboBox1 = busca.campo, ComboBox2 = busca.operador, Word_Search = busca.conteudo;
    RadioMaiuscula = busca.maiusculas, RadioMinuscula = busca.minusculas, RadioIdentico = busca.identico;
    B_Pesquisa = busca.pesquisar;
    topLayout->addWidget(busca.grupo, 1);
    FormLayout->addWidget(top);

    DBGrid1 = new ui::DBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Grid = DBGrid1;
    FormLayout->addWidget(DBGrid1, 1);
    B_Print->setEnabled(true);
    resize(1200, 700);
}

void TF_Titulo_Pagar::montaGrade() {
    const QString moeda = QStringLiteral(",0.00");
    auto col = [](const char *field, const char *title, int chars, const QString &format = {}) {
        ui::GridColumn c = ColunaGrade(field, title, chars);
        c.displayFormat = format;
        return c;
    };
    // Built apart from the others because it needs an alignment and pictures, which the col helper
    // does not set.
    ui::GridColumn pagfor = col("RETORNO", "PagFor", 5);
    pagfor.alignment = Qt::AlignCenter;
    pagfor.pictures = ImagensPagFor();
    DBGrid1->setColumns({
        col("CODIGO_EMPRESA", "Empresa", 7, QStringLiteral("0")), col("SEQUENCIAL_TITULO_PAGAR", "Chave", 8, QStringLiteral("0")),
        col("CODIGO_ESPECIE", "Espécie", 5), col("NUMERO_TITULO", "Número", 10), col("RAZAO_SOCIAL_FORNECEDOR", "Fornecedor", 28),
        col("FAVORECIDO", "Favorecido", 24), col("DATA_VENCIMENTO", "Vencimento", 10), col("CIFRA", "Moeda", 5),
        col("VALOR", "Valor", 12, moeda), col("SITUACAO", "Situação", 10), pagfor,
        col("VALOR_ATUALIZADO", "Valor Atualizado", 12, moeda), col("VALOR_PAGO", "Valor Pago", 12, moeda),
        col("NUMERO_TITULO_BANCO", "Nº Título Banco", 12), col("DATA_VENCIMENTO_ORIGINAL", "Vencto Original", 10),
        col("DATA_BAIXA", "Liquidação", 10), col("DESCRICAO_TIPO_BAIXA", "Tipo Baixa", 14),
        col("DESCRICAO_MODALIDADE_PAGAMENTO", "Modalidade Pagamento", 18), col("CODIGO_BANCO_PAGAMENTO", "Banco Pagamento", 8),
        col("CODIGO_AGENCIA_PAGAMENTO", "Agência Pagamento", 8), col("NUMERO_CONTA_PAGAMENTO", "Conta Corrente Pagamento", 12),
        col("DOCUMENTO_PAGAMENTO", "Documento Pagamento", 16),
        col("NUMERO_ORDEM_VENDA", "No. Ordem Venda", 10), col("NUMERO_REFERENCIA_FRIGORIFICO", "No. Referência Frigorífico", 16),
        col("NUMERO_REFERENCIA_CLIENTE", "No. Frigorífico Cliente", 14),
    });
    DBGrid1->setDataSource(&DS_TituloPagar);
    // Settled in the default colour, overdue red, the other open payables blue.
    DBGrid1->gridModel()->rowColors = [](const ui::RowValues &row, QColor &text, QColor &) {
        if (!row.value(QStringLiteral("DATA_BAIXA")).isNull()) return;
        text = row.value(QStringLiteral("DATA_VENCIMENTO")).value<DateTime>() < DateTime::today() ? QColor(Qt::red) : QColor(Qt::blue);
    };
    DBGrid1->setSelectionColors(Qt::white, QColor(0, 0, 128));
}

// Ties the widgets and the query to their handlers. The signals used for the combos and check
// boxes, activated and clicked, answer the user and not changes made by program, so code that sets
// a combo has to call the matching handler itself, while the check box handlers can set each
// other's boxes without looping.
void TF_Titulo_Pagar::ligaEventos() {
    onShow = [this](QObject *s) { FormShow(s); };
    onDestroy = [this](QObject *s) { FormDestroy(s); };
    // The comma runs the search and then yields true as the handler's answer.
    LigaTecla(*this, Qt::Key_F9, [this] { return B_PesquisaClick(), true; });
    B_Novo->onClick = [this](QObject *s) { B_NovoClick(s); };
    B_Altera->onClick = [this](QObject *s) { B_AlteraClick(s); };
    B_Exclui->onClick = [this](QObject *s) { B_ExcluiClick(s); };
    DBGrid1->onDblClick = [this](QObject *) { B_Altera->click(); };
    // A click brings the PagFor column back to the width of its mark.
    connect(DBGrid1, &QAbstractItemView::clicked, this, [this] { DBGrid1->setColumnWidth(DBGrid1->columnOf(QStringLiteral("RETORNO")), 40); });
    // Wraps an action so that it runs inside ui::Form::guard. The two check box handlers go
    // without it, as they just set other boxes.
    auto guarded = [](auto action) { return [action] { ui::Form::guard(action); }; };
    connect(B_Pesquisa, &QPushButton::clicked, this, guarded([this] { B_PesquisaClick(); }));
    connect(ComboBox1, &QComboBox::activated, this, guarded([this] { ComboBox1Change(); }));
    connect(Combo_Empresa, &QComboBox::activated, this, guarded([this] { Combo_EmpresaCloseUp(); }));
    connect(CheckBox2, &QCheckBox::clicked, this, [this] { CheckBox2Click(); });
    connect(CheckBox4, &QCheckBox::clicked, this, [this] { CheckBox4Click(); });

    // Runs at every opening, whether it comes from the search or from a change of company. The
    // opposite order is derived last, because it has to come from the statement as the search left
    // it.
    Q_TituloPagar.beforeOpen = [this](db::DataSet &) {
        Busca::PreparaAbertura(Q_TituloPagar, PesquisaAtual());
        // Ctrl+End reads the end of the list by the opposite order.
        Q_TituloPagar.reverseSql = TituloPagarSql::ListaInversa(Q_TituloPagar.sql().text());
    };
    Q_TituloPagar.afterOpen = [](db::DataSet &q) {
        // Every amount in the one money format, so no "0" stands beside a "0,00".
        for (const char *f : {"VALOR", "VALOR_PAGO", "VALOR_TITULO", "VALOR_ATUALIZADO", "VALOR_ABERTO", "VALOR_LIQUIDO", "MULTA", "DESCONTO",
                              "MORA_DIARIA", "VALOR_JUROS", "DESCONTO_DIARIO", "DESPESAS", "ABATIMENTO", "TAXA_BOLETO"})
            if (db::Field *field = q.findField(QString::fromLatin1(f))) field->setDisplayFormat(QStringLiteral(",0.00"));
        // Exchange values are shown with four decimals, where two would hide part of the rate.
        for (const char *f : {"VALOR_FECHAMENTO_CAMBIO", "VALOR_CAMBIO", "COTACAO_HOJE"})
            if (db::Field *field = q.findField(QString::fromLatin1(f))) field->setDisplayFormat(QStringLiteral(",0.0000"));
    };
    // Moving in the list: the detail's sales-order label follows the row.
    Q_TituloPagar.afterScroll = [this](db::DataSet &) {
        // The detail form may not exist yet, or may already be released, when the cursor moves;
        // its label is tested too, as it is built separately.
        if (F_Titulo_Pagar_Detalhe && F_Titulo_Pagar_Detalhe->lblOrdemVenda) F_Titulo_Pagar_Detalhe->edtOrdemExpExit();
    };
    Q_TituloPagar.afterInsert = [this](db::DataSet &q) { TituloPagarRegras::NovoTitulo(q, EmpresaEscolhida()); };
    // Applies the rules for starting an edit, then enables on the detail form the origins allowed
    // for this row. The setting counts as on just for the value 1; text that is no number converts
    // to 0 and leaves it off.
    Q_TituloPagar.afterEdit = [this](db::DataSet &q) {
        TituloPagarRegras::InicioEdicao(q);
        const bool academico = LeConfiguracao(QStringLiteral("utiliza_academico")).toInt() == 1;
        F_Titulo_Pagar_Detalhe->AplicaOrigens(TituloPagarDetalheRegras::OrigensHabilitadas(
            q.fieldByName(QStringLiteral("ORIGEM")).asString(), academico, true, isVisible()));
    };
    // The checks take the rules held by the detail form, so posting a row needs that form alive.
    Q_TituloPagar.beforePost = [this](db::DataSet &q) { TituloPagarRegras::ValidaAntesGravar(q, F_Titulo_Pagar_Detalhe->Regras()); };
    // The flag is false while v_origem is "O", the value given at creation, and true once FormShow
    // has set it to "T".
    Q_TituloPagar.beforeDelete = [this](db::DataSet &q) { TituloPagarRegras::ValidaExclusao(q, v_origem != u"O"); };
}

double TF_Titulo_Pagar::EmpresaEscolhida() const { return Combo_Empresa->keyValue().toDouble(); }

// Takes a snapshot of the search panel for the event before opening. Upper case is the fallback
// when neither of the other two options is checked.
Busca::Pesquisa TF_Titulo_Pagar::PesquisaAtual() const {
    Busca::Pesquisa p;
    p.campo = ComboBox1->currentIndex();
    p.operador = ComboBox2->currentText();
    p.texto = Word_Search->text();
    p.caixa = RadioMinuscula->isChecked() ? BuscaLista::Caixa::Minusculas
              : RadioIdentico->isChecked() ? BuscaLista::Caixa::Identico
                                           : BuscaLista::Caixa::Maiusculas;
    return p;
}

bool TF_Titulo_Pagar::habilitarDataEmissao(db::DataSet &dataSet) { return TituloPagarRegras::HabilitarDataEmissao(dataSet); }

// Each showing starts afresh. The companies are read before the combo is reset, and the operators
// are refilled before the search, which reads both.
void TF_Titulo_Pagar::FormShow(QObject *Sender) {
    Q_Empresa.close();
    Q_Empresa.open();
    Combo_Empresa->reloadList();
    Combo_Empresa->setKeyValue(0);
    ComboBox1->setCurrentIndex(0);
    // Setting the index by program does not raise activated, so the operators are refilled by
    // hand.
    ComboBox1Change();
    B_PesquisaClick();
    titulo = false;
    utiliza_devolucao = 0;
    v_CadastroContrato = false;
    v_origem = QStringLiteral("T");
    TF_EntryGrid2::FormShow(Sender);
}

// The pointer is set to null after the release, so that a later cursor move finds no form to call.
void TF_Titulo_Pagar::FormDestroy(QObject *Sender) {
    TF_EntryGrid2::FormDestroy(Sender);
    if (F_Titulo_Pagar_Detalhe) {
        F_Titulo_Pagar_Detalhe->release();
        F_Titulo_Pagar_Detalhe = nullptr;
    }
}

void TF_Titulo_Pagar::B_PesquisaClick() {
    ui::WaitCursor wait;
    Q_TituloPagar.close();
    // Starting again from the saved text keeps what an earlier search left in the statement out of
    // this one. The values are bound after the text for the same reason.
    Q_TituloPagar.sql().setText(sql_titulo_pagar);
    auto estado = [](QCheckBox *c) { return c->isChecked() ? QStringLiteral("S") : QStringLiteral("N"); };
    Q_TituloPagar.paramByName(QStringLiteral("EMPRESA")).setAsFloat(EmpresaEscolhida());
    Q_TituloPagar.paramByName(QStringLiteral("CHAVE")).setAsFloat(0);
    // With the boxes as first built, ABERTO is "S", LIQUIDADO and VENCIDO are "N", and
    // RETORNO_PAGFOR is 0.
    Q_TituloPagar.paramByName(QStringLiteral("ABERTO")).setAsString(estado(CheckBox1));
    Q_TituloPagar.paramByName(QStringLiteral("LIQUIDADO")).setAsString(estado(CheckBox2));
    Q_TituloPagar.paramByName(QStringLiteral("VENCIDO")).setAsString(estado(CheckBox3));
    Q_TituloPagar.paramByName(QStringLiteral("RETORNO_PAGFOR")).setAsFloat(CheckBox4->isChecked() ? 1 : 0);
    Q_TituloPagar.open();
}

// Binds just the company again. The state boxes are not read here, so a box changed since the last
// search has no effect until the next one.
void TF_Titulo_Pagar::Combo_EmpresaCloseUp() {
    ui::WaitCursor wait;
    Q_TituloPagar.close();
    Q_TituloPagar.paramByName(QStringLiteral("EMPRESA")).setAsFloat(EmpresaEscolhida());
    Q_TituloPagar.open();
}

// The operators depend on the chosen field, so the old list is dropped and the first of the new
// one selected; an operator left from another field might not apply.
void TF_Titulo_Pagar::ComboBox1Change() {
    ComboBox2->clear();
    ComboBox2->addItems(Busca::Operadores(ComboBox1->currentIndex()));
    ComboBox2->setCurrentIndex(0);
}

// Clicking Liquidados drops PagFor whichever way the box went, as the two are not searched
// together.
void TF_Titulo_Pagar::CheckBox2Click() { CheckBox4->setChecked(false); }

// Ticking PagFor forces its combination: with just Liquidados ticked before, the result is
// Abertos, Vencidos and PagFor on and Liquidados off. Unticking it leaves the others as they are.
// The list itself waits for the next search.
void TF_Titulo_Pagar::CheckBox4Click() {
    if (!CheckBox4->isChecked()) return;
    CheckBox1->setChecked(true);
    CheckBox3->setChecked(true);
    CheckBox2->setChecked(false);
}

void TF_Titulo_Pagar::B_NovoClick(QObject *) {
    F_Titulo_Pagar_Detalhe->AtivaOuDesativa = true;
    // The instalment button is enabled for a new payable and disabled when an existing one is
    // changed.
    F_Titulo_Pagar_Detalhe->b_parcela->setEnabled(true);
    F_Titulo_Pagar_Detalhe->NovoRegistro(Q_TituloPagar);
}

// AbreParaAlteracao decides between two ways in: a row that may be changed is opened through
// AlteraRegistro, and any other is just shown, with AtivaOuDesativa off. A closed or empty list
// ends before either.
void TF_Titulo_Pagar::B_AlteraClick(QObject *Sender) {
    TF_EntryGrid2::B_AlteraClick(Sender);
    if (!Q_TituloPagar.isActive() || Q_TituloPagar.isEmpty()) return;
    if (TituloPagarRegras::AbreParaAlteracao(Q_TituloPagar)) {
        F_Titulo_Pagar_Detalhe->AtivaOuDesativa = true;
        // The log text is made before the edit starts, so it describes the row as it was.
        Log_Kavra = TituloPagarRegras::TextoLogAlteracao(Q_TituloPagar);
        F_Titulo_Pagar_Detalhe->b_parcela->setEnabled(false);
        F_Titulo_Pagar_Detalhe->AlteraRegistro(Q_TituloPagar);
    } else {
        F_Titulo_Pagar_Detalhe->AtivaOuDesativa = false;
        // showModal takes no query, so the table is attached by hand here.
        F_Titulo_Pagar_Detalhe->MainTable = &Q_TituloPagar;
        F_Titulo_Pagar_Detalhe->showModal();
    }
    F_Titulo_Pagar_Detalhe->AbreTotalCusto();
}

void TF_Titulo_Pagar::B_ExcluiClick(QObject *Sender) {
    TF_EntryGrid2::B_ExcluiClick(Sender);
    if (!Q_TituloPagar.isActive() || Q_TituloPagar.isEmpty()) return;
    F_Titulo_Pagar_Detalhe->AtivaOuDesativa = true;
    // The text is taken while the row still exists; after the deletion the cursor would be on
    // another row or on none.
    Log_Kavra = TituloPagarRegras::TextoLogExclusao(Q_TituloPagar);
    F_Titulo_Pagar_Detalhe->ExcluiRegistro(Q_TituloPagar);
}

// Makes a new list at each call and keeps it in the global before showing it, so that code run
// during a modal showing can already reach it.
void ExTituloPagar(bool Modal) {
    F_Titulo_Pagar = ui::Application::instance().createForm<TF_Titulo_Pagar>();
    MostraFormulario(F_Titulo_Pagar, Modal);
}
