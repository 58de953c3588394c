/*
 * Edits one payable directly on the list's own query, together with its cost distribution, which
 * sits in a second query keyed by the title. The constructor builds header and tabs from the
 * column tables and hooks the inherited show, close and commit events. On show, mostraTitulo()
 * loads the cost lines and locks controls by state and origin; on close, fechamento() checks the
 * term and unlocks them for the next showing. Saves run through Gravar() or the inherited Grava(),
 * with cost regeneration and audit row in the same transaction, and the cost lines are reopened
 * afterwards because the database rewrites them.
 */
#include "payables/U_Titulo_Pagar_Detalhe.h"

#include "frame/CampoColuna.h"
#include "frame/U_KAVRA.h"
#include "payables/HistoricoTituloPagar.h"
#include "payables/ColunaGrade.h"
#include "payables/TituloPagarAbas.h"
#include "payables/TituloPagarSql.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe_Custo.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/db/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/RecordThenShow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace kavra;
namespace Regras = TituloPagarDetalheRegras;

// Points at the form built last: the constructor sets it, and destruction clears it if it still
// points at the form being destroyed.
TF_Titulo_Pagar_Detalhe *F_Titulo_Pagar_Detalhe = nullptr;

namespace {

// The header and "Documento" fields: edit name, column, label, the name
// column shown beside it, lookup button.
using Campo = CampoColuna;
// Row order is layout: montaCabecalho() puts the first five rows in the left panel and the next
// five in the right. ID_ORDEM_VENDA is the tenth row, so it lands on row 4 of the right panel,
// where its description label is placed by fixed position. Adding or moving a row means adjusting
// that split and that position.
const Campo kCabecalho[] = {
    {"DBEdit13", "CODIGO_EMPRESA_LOCAL", "Local", "RAZAO_SOCIAL_LOCAL", "B_Local"},
    {"DBEdit20", "CODIGO_EMPRESA", "Empresa", "RAZAO_SOCIAL_EMPRESA", "b_Empresa"},
    {"DBEdit15", "CODIGO_ESPECIE", "Espécie", "DESCRICAO_ESPECIE_TITULO", "B_Especie"},
    {"DBEdit1", "NUMERO_TITULO", "Número", nullptr, nullptr},
    {"DBEdit2", "CODIGO_FORNECEDOR", "Fornecedor", "RAZAO_SOCIAL_FORNECEDOR", "b_Fornecedor"},
    {"DBEdit4", "CODIGO_INDICE", "Moeda", "DESCRICAO_INDICE", "b_indice"},
    {"DBEdit10", "CODIGO_BANCO", "Banco Portador", "NOME_BANCO", "b_Banco"},
    {"DBEdit18", "ID_CONTRATO", "Contrato", nullptr, "B_Contrato"},
    {"dbdtDocumento", "DOCUMENTO", "Documento", nullptr, "b_Matricula"},
    {"edtOrdemExp", "ID_ORDEM_VENDA", "Ordem de Venda", nullptr, "btnOrdemVenda"},
};
// The header's codes that must be on file: column, its table and key.
struct Cadastro {
    const char *coluna, *tabela, *chave;
};
// Each column here must also be a row of kCabecalho, which supplies the label for the check; a
// column without a match there would get no check at all.
const Cadastro kCadastros[] = {
    {"CODIGO_EMPRESA_LOCAL", "KAVRA_FIS.EMPRESA", "CODIGO_EMPRESA"},
    {"CODIGO_EMPRESA", "KAVRA_FIS.EMPRESA", "CODIGO_EMPRESA"},
    {"CODIGO_ESPECIE", "KAVRA_FIN.ESPECIE_TITULO", "CODIGO_ESPECIE"},
    {"CODIGO_FORNECEDOR", "KAVRA_MAT.FORNECEDOR", "CODIGO_FORNECEDOR"},
    {"CODIGO_INDICE", "KAVRA_FIN.INDICE", "CODIGO_INDICE"},
    {"CODIGO_BANCO", "KAVRA_FIN.BANCO", "CODIGO_BANCO"},
};
const Campo kDocumento[] = {
    {"DBDateEdit1", "DATA_EMISSAO", "Emissão", nullptr, nullptr},
    {"DBDateEdit2", "DATA_VENCIMENTO_ORIGINAL", "Vencimento Original", nullptr, nullptr},
    {"DBDateEdit3", "DATA_VENCIMENTO", "Vencimento", nullptr, nullptr},
    {"DBEdit7", "VALOR", "Valor", nullptr, nullptr},
    {"dbMultaPerc", "JUROS_MULTA", "Multa %", nullptr, nullptr},
    {"DBEdit8", "MULTA", "Multa", nullptr, nullptr},
    {"dbMoraPerc", "JUROS_MORA", "Mora %", nullptr, nullptr},
    {"DBEdit9", "MORA_DIARIA", "Mora Diária", nullptr, nullptr},
    {"DBEdit12", "VALOR_JUROS", "Valor Juros", nullptr, nullptr},
    {"AdrockDBCalcEdit4", "DESCONTO", "Desconto", nullptr, nullptr},
    {"DBDateEdit4", "DATA_DESCONTO", "Até", nullptr, nullptr},
    {"DBEdit16", "DESCONTO_DIARIO", "Desconto Diário", nullptr, nullptr},
    {"DBEdit14", "DESPESAS", "Despesas", nullptr, nullptr},
    {"DBEdit3", "ABATIMENTO", "Abatimento", nullptr, nullptr},
    {"dbEdtTaxaBoleto", "TAXA_BOLETO", "Taxa de Boleto", nullptr, nullptr},
    {"DBEdit11", "NUMERO_TITULO_BANCO", "Nº Título Banco", nullptr, nullptr},
};

} // namespace

// Lista must not be null and must outlive this form: its data source feeds the fields and its
// query is the record being edited. The widgets come first, then the cost query with its rules,
// then the cost form and the extra tabs, and last the event hooks that use all of them.
TF_Titulo_Pagar_Detalhe::TF_Titulo_Pagar_Detalhe(QWidget *parent, TF_Titulo_Pagar *Lista) : TF_DetailGrid2(parent), m_lista(Lista) {
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe"));
    setCaption(QStringLiteral("Título Pagar Detalhe"));
    resize(980, 680);

    auto *barra = new QWidget(this);
    auto *barraLayout = new QHBoxLayout(barra);
    barraLayout->setContentsMargins(4, 0, 4, 0);
    b_parcela = new QPushButton(QStringLiteral("G&erar Parcelas"), barra);
    b_parcela->setObjectName(QStringLiteral("b_parcela"));
    b_parcela->setToolTip(QStringLiteral("Gera as parcelas do Título"));
    barraLayout->addWidget(b_parcela);
    barraLayout->addStretch(1);
    FormLayout->addWidget(barra);

    auto *cabecalho = new QWidget(this);
    montaCabecalho(cabecalho);
    FormLayout->addWidget(cabecalho);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabDocumento = new QWidget;
    TabDistribuicao = new QWidget;
    TabObservacao = new QWidget;
    TabSheet6 = nullptr;
    auto *documento = new QGridLayout(TabDocumento);
    int linha = 0, coluna = 0;
    for (const Campo &c : kDocumento) {
        const WidgetsCampo w = CriaCampoColuna(TabDocumento, c, &m_lista->DS_TituloPagar, 130);
        // Header and document fields share this one map, keyed by column name, so a column may
        // stand in just one of the two tables; a second insert would replace the first edit, and
        // locking by m_campos would miss it.
        m_campos.insert(QString::fromLatin1(c.coluna), w.edit);
        documento->addWidget(w.rotulo, linha, coluna * 2);
        documento->addWidget(w.edit, linha, coluna * 2 + 1);
        if (++coluna == 3) coluna = 0, ++linha;
    }
    DBComboBox1 = new QComboBox(TabDocumento);
    DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    DBComboBox1->addItems({QStringLiteral("%"), QStringLiteral("$")});
    documento->addWidget(new QLabel(QStringLiteral("Tipo Desconto"), TabDocumento), linha, coluna * 2);
    documento->addWidget(DBComboBox1, linha, coluna * 2 + 1);
    ++linha;
    LabelValorLiquido = new QLabel(TabDocumento);
    LabelValorLiquido->setObjectName(QStringLiteral("LabelValorLiquido"));
    documento->addWidget(new QLabel(QStringLiteral("Valor Líquido"), TabDocumento), linha, 0);
    documento->addWidget(LabelValorLiquido, linha, 1);
    LabelCotacaoDia = new QLabel(TabDocumento);
    LabelCotacaoDia->setObjectName(QStringLiteral("LabelCotacaoDia"));
    documento->addWidget(LabelCotacaoDia, linha, 2, 1, 2);
    PanelFechamentoCambio = new QWidget(TabDocumento);
    PanelFechamentoCambio->setObjectName(QStringLiteral("PanelFechamentoCambio"));
    auto *cambio = new QHBoxLayout(PanelFechamentoCambio);
    cambio->setContentsMargins(0, 0, 0, 0);
    cambio->addWidget(new QLabel(QStringLiteral("Fechamento Câmbio"), PanelFechamentoCambio));
    cxDBDateEdit1 = new ui::DBDateEdit(PanelFechamentoCambio, QStringLiteral("cxDBDateEdit1"));
    cxDBDateEdit1->setDataSource(&m_lista->DS_TituloPagar);
    cxDBDateEdit1->setDataField(QStringLiteral("DATA_FECHAMENTO_CAMBIO"));
    // Not the edit that kDocumento names DBEdit3, which is bound to ABATIMENTO: this member holds
    // the exchange closing value, and its object name carries a suffix to keep the two apart.
    DBEdit3 = new ui::DBEdit(PanelFechamentoCambio, QStringLiteral("DBEdit3_Cambio"));
    DBEdit3->setDataSource(&m_lista->DS_TituloPagar);
    DBEdit3->setDataField(QStringLiteral("VALOR_FECHAMENTO_CAMBIO"));
    cambio->addWidget(cxDBDateEdit1);
    cambio->addWidget(DBEdit3);
    documento->addWidget(PanelFechamentoCambio, linha, 4, 1, 2);
    documento->setRowStretch(linha + 1, 1);
    // A column missing from the tables gives a null pointer here. The data() cast just below is
    // unchecked, so it may name only columns whose widget was built as a date edit.
    auto edit = [&](const char *n) { return qobject_cast<ui::DBEdit *>(m_campos.value(QString::fromLatin1(n))); };
    auto data = [&](const char *n) { return static_cast<ui::DBDateEdit *>(edit(n)); };
    DBDateEdit1 = data("DATA_EMISSAO"), DBDateEdit2 = data("DATA_VENCIMENTO_ORIGINAL"), DBDateEdit3 = data("DATA_VENCIMENTO");
    DBDateEdit4 = data("DATA_DESCONTO");
    DBEdit7 = edit("VALOR"), dbMultaPerc = edit("JUROS_MULTA"), DBEdit8 = edit("MULTA"), dbMoraPerc = edit("JUROS_MORA");
    DBEdit9 = edit("MORA_DIARIA"), DBEdit12 = edit("VALOR_JUROS"), AdrockDBCalcEdit4 = edit("DESCONTO"), DBEdit16 = edit("DESCONTO_DIARIO");
    DBEdit14 = edit("DESPESAS"), DBEdit11 = edit("NUMERO_TITULO_BANCO"), dbEdtTaxaBoleto = edit("TAXA_BOLETO");
    auto *abatimento = edit("ABATIMENTO");
    AbreCampo(abatimento, false);
    Label6 = TabDocumento->findChild<QLabel *>(QStringLiteral("Label_DATA_EMISSAO"));
    Label32 = Label6;

    montaDistribuicao(TabDistribuicao);
    montaObservacoes(TabObservacao);
    PageControl1->addTab(TabDocumento, QStringLiteral("Documento"));
    PageControl1->addTab(TabDistribuicao, QStringLiteral("Distribuição Financeira"));
    PageControl1->addTab(TabObservacao, QStringLiteral("Observação"));
    FormLayout->addWidget(PageControl1, 1);

    Q_Custo_Titulo_Pagar.name = QStringLiteral("Q_Custo_Titulo_Pagar");
    Q_Custo_Titulo_Pagar.sql().setLines(TituloPagarSql::CustoTitulo());
    Q_Custo_Titulo_Pagar.cachedUpdates = true;
    Q_Custo_Titulo_Pagar.updateObject = &Upd_Custo_Titulo_Pagar;
    TituloPagarSql::ConfiguraAtualizacaoCusto(Upd_Custo_Titulo_Pagar);
    Q_Total_Custo.sql().setLines(TituloPagarSql::TotalCusto());
    Q_Custo_Titulo_Pagar.afterOpen = [](db::DataSet &q) { q.fieldByName(QStringLiteral("VALOR")).setDisplayFormat(QStringLiteral("##,###,##0.00")); };
    // A new cost line takes its key from a sequence and its parent key from the title.
    // AbreTotalCusto() has to run before the value is proposed, since the proposal is read from
    // the totals just reopened: A_DISTRIBUIR when there is a totals row, otherwise the title's
    // whole value, so a title of 1,000.00 without totals proposes 1,000.00.
    Q_Custo_Titulo_Pagar.afterInsert = [this](db::DataSet &q) {
        q.fieldByName(QStringLiteral("ID_CUSTO_TITULO_PAGAR")).setAsFloat(ProximoSequencial(QStringLiteral("KAVRA_FIN.SQ_CUSTO_TITULO_PAGAR")));
        q.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setValue(titulo().fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).value());
        AbreTotalCusto();
        q.fieldByName(QStringLiteral("VALOR"))
            .setValue(Q_Total_Custo.isEmpty() ? titulo().fieldByName(QStringLiteral("VALOR")).value()
                                              : Q_Total_Custo.fieldByName(QStringLiteral("A_DISTRIBUIR")).value());
    };
    // Totals are requeried in Browse only; during an insert or edit of a line the scroll event is
    // ignored, and afterInsert refreshes them itself.
    Q_Custo_Titulo_Pagar.afterScroll = [this](db::DataSet &) {
        if (Q_Custo_Titulo_Pagar.state() == db::DataSetState::Browse) AbreTotalCusto();
    };
    // The cost form is read when a line is posted, not when this handler is set, which is why the
    // handler can be installed before that form exists. The account is looked up first because the
    // validation needs it together with the line and the title.
    Q_Custo_Titulo_Pagar.beforePost = [this](db::DataSet &q) {
        const CustoTituloPagarRegras::ContaContabil conta = CustoTituloPagarRegras::LeContaContabil(
            q.fieldByName(QStringLiteral("CODIGO_EMPENHO")).value(), titulo().fieldByName(QStringLiteral("CODIGO_EMPRESA")).value(),
            F_Titulo_Pagar_Detalhe_Custo->plano_contas_unificado == 1);
        CustoTituloPagarRegras::ValidaAntesGravar(q, titulo(), conta);
    };
    // The title, not the cost line, decides whether a line may be deleted.
    Q_Custo_Titulo_Pagar.beforeDelete = [this](db::DataSet &) { CustoTituloPagarRegras::ValidaExclusao(titulo()); };

    // Created once with this form and reused; the destroy handler below releases it. It has to
    // exist before a cost line is posted, since beforePost reads its plano_contas_unificado.
    F_Titulo_Pagar_Detalhe_Custo = new TF_Titulo_Pagar_Detalhe_Custo(this, this);
    F_Titulo_Pagar_Detalhe_Custo->create();
    AdicionaAbasTituloPagar(*this);

    ligaSaidas();
    B_Novo->onClick = [this](QObject *) { NovoClick(); };
    Novo1->onClick = [this](QObject *) { NovoClick(); };
    connect(b_parcela, &QPushButton::clicked, this, [this] { guard([this] { b_parcelaClick(); }); });
    // Connected after the tabs are in place, because adding the first page to an empty QTabWidget
    // already emits currentChanged, at a time when no title is shown yet.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { guard([this] { PageControl1Change(); }); });
    // A deletion from the list leaves its audit row in the deletion's transaction.
    OnCommit = [this](int tipo) {
        // Type 1 marks the commit of a deletion. Saves come with type 0 and get their audit row
        // from the step Grava() adds for the length of one save.
        if (tipo == 1 && !m_lista->Log_Kavra.isEmpty())
            TituloPagarRegras::Registra_Log_Kavra(m_lista->Log_Kavra, QStringLiteral("Exclusão"), m_lista->objectName());
    };
    // The capture copies the inherited handler before it is replaced. Ours runs first, so
    // MainTable and FirstTabField are already set when the inherited one starts.
    onShow = [this, show = onShow](QObject *s) {
        mostraTitulo();
        if (show) show(s);
    };
    // The distribution is judged when the clerk leaves a title just stored;
    // leaving an unchanged title runs no rule.
    VerificaAoSair = [this] {
        if (AtivaOuDesativa) Verifica_Rateio();
    };
    // Closing passes two gates. The first is the unsaved-changes question and the checks on
    // leaving, with a route of its own for a goods return; the second, fechamento(), runs only if
    // the first has not refused. An Abort thrown by either becomes CloseAction::None, so the form
    // stays open with the record as it is. Other exceptions pass through.
    onClose = [this](QObject *s, ui::CloseAction &a) {
        try {
            if (RetornoDevolucao()) {
                fechamentoRetorno();
                verificaAoSair(a);
            } else {
                TDetailGridProtocol::FormClose(s, a);
            }
            if (a != ui::CloseAction::None && !fechamento()) a = ui::CloseAction::None;
        } catch (const Abort &) {
            a = ui::CloseAction::None;
        }
    };
    F_Titulo_Pagar_Detalhe = this;
    // The inherited handler runs first, while the cost form still exists. The global is cleared
    // only if it still points here, so destroying an older form does not wipe the pointer to a
    // newer one.
    onDestroy = [this, destroy = onDestroy](QObject *s) {
        if (destroy) destroy(s);
        if (F_Titulo_Pagar_Detalhe_Custo) F_Titulo_Pagar_Detalhe_Custo->release();
        F_Titulo_Pagar_Detalhe_Custo = nullptr;
        if (F_Titulo_Pagar_Detalhe == this) F_Titulo_Pagar_Detalhe = nullptr;
    };
}

// Builds the header from kCabecalho and records each edit by column and each lookup button by
// object name. The rest of the form finds them through those two maps, so this runs before
// anything that locks or focuses header fields.
void TF_Titulo_Pagar_Detalhe::montaCabecalho(QWidget *page) {
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(6, 2, 6, 2);
    // Two columns of five fields, each a panel of its own so that Tab runs
    // down one, then the other.
    QGridLayout *colunas[2];
    for (int l = 0; l < 2; ++l) {
        auto *lado = new QWidget(page);
        lado->setObjectName(l ? u"PanelCabecalho2"_qs : u"PanelCabecalho1"_qs);
        colunas[l] = new QGridLayout(lado);
        colunas[l]->setContentsMargins(0, 0, 0, 0);
        colunas[l]->setAlignment(Qt::AlignTop);
        colunas[l]->setColumnStretch(3, 1);
        lado->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);   // never narrower than its fields
        grid->addWidget(lado, 0, l * 4, 1, 4);
    }
    int linha = 0;
    for (const Campo &c : kCabecalho) {
        // Positions 0 to 4 go left, the rest go right with five subtracted: CODIGO_INDICE, at
        // position 5, becomes row 0 of the right panel.
        QGridLayout *g = colunas[linha < 5 ? 0 : 1];
        const int row = linha < 5 ? linha : linha - 5;
        const WidgetsCampo w = CriaCampoColuna(g->parentWidget(), c, &m_lista->DS_TituloPagar, 110);
        m_campos.insert(QString::fromLatin1(c.coluna), w.edit);
        g->addWidget(w.rotulo, row, 0);
        g->addWidget(w.edit, row, 1);
        if (QPushButton *b = w.botao) {
            // Other methods fetch buttons by this exact name, upper and lower case included
            // (b_Empresa but B_Especie), and use the result without a null test. Renaming one in
            // kCabecalho means renaming it there too.
            Botoes.insert(b->objectName(), b);
            m_botaoDoCampo.insert(w.edit, b);
            g->addWidget(b, row, 2);
            // The name is captured by value because w goes out of scope with this pass of the
            // loop.
            connect(b, &QPushButton::clicked, this, [this, nome = b->objectName()] { guard([this, nome] { pesquisa(nome); }); });
        }
        if (w.nome) g->addWidget(w.nome, row, 3);
        ++linha;
    }
    grid->setColumnStretch(3, 3);
    grid->setColumnStretch(7, 2);
    auto edit = [&](const char *n) { return qobject_cast<ui::DBEdit *>(m_campos.value(QString::fromLatin1(n))); };
    DBEdit13 = edit("CODIGO_EMPRESA_LOCAL"), DBEdit20 = edit("CODIGO_EMPRESA"), DBEdit15 = edit("CODIGO_ESPECIE");
    DBEdit1 = edit("NUMERO_TITULO"), DBEdit2 = edit("CODIGO_FORNECEDOR"), DBEdit4 = edit("CODIGO_INDICE"), DBEdit10 = edit("CODIGO_BANCO");
    DBEdit18 = edit("ID_CONTRATO"), dbdtDocumento = edit("DOCUMENTO"), edtOrdemExp = edit("ID_ORDEM_VENDA");
    for (const Cadastro &c : kCadastros)
        for (const Campo &campo : kCabecalho)
            if (!qstrcmp(campo.coluna, c.coluna))
                ExigeCadastro(edit(c.coluna), QString::fromUtf8(campo.rotulo), QString::fromLatin1(c.tabela), QString::fromLatin1(c.chave));
    // The sales order's description beside its number.
    lblOrdemVenda = new QLabel(colunas[1]->parentWidget());
    lblOrdemVenda->setObjectName(QStringLiteral("lblOrdemVenda"));
    LabelOrdemVenda = page->findChild<QLabel *>(QStringLiteral("Label_ID_ORDEM_VENDA"));
    // Row 4 of the right panel is the sales order's row. That kCabecalho entry has no name column,
    // so the cell beside its button is free for this label.
    colunas[1]->addWidget(lblOrdemVenda, 4, 3);
    LabelContrato = page->findChild<QLabel *>(QStringLiteral("Label_ID_CONTRATO"));
    LabelDocumento = page->findChild<QLabel *>(QStringLiteral("Label_DOCUMENTO"));

    RG_Origem = new ui::DBRadioGroup(page, QStringLiteral("RG_Origem"), QStringLiteral("Origem"));
    QStringList legendas, valores;
    // Captions and stored codes are built as parallel lists: the choice at index n writes the code
    // at index n to ORIGEM. Which origins are offered depends on the utiliza_academico setting.
    for (const Regras::Origem &o : Regras::Origens(LeConfiguracao(QStringLiteral("utiliza_academico")).toInt() == 1)) {
        legendas << QString::fromUtf8(o.legenda);
        valores << QString::fromLatin1(o.codigo);
    }
    RG_Origem->setItems(legendas, valores);
    RG_Origem->setDataSource(&m_lista->DS_TituloPagar);
    RG_Origem->setDataField(QStringLiteral("ORIGEM"));
    // The choices side by side under the keys.
    const QList<QRadioButton *> origens = RG_Origem->findChildren<QRadioButton *>();
    // A QWidget accepts no second layout while it has one, so the group's own is deleted first.
    // Deleting a layout leaves its widgets alone; the radio buttons stay children of the group and
    // are placed again in the new row.
    delete RG_Origem->layout();
    auto *linhaOrigens = new QHBoxLayout(RG_Origem);
    for (QRadioButton *b : origens) linhaOrigens->addWidget(b);
    linhaOrigens->addStretch(1);
    grid->addWidget(RG_Origem, 1, 0, 1, 8);
    RG_Origem->onEnter = [this](QObject *) { oldOrigem = RG_Origem->itemIndex(); };
    RG_Origem->onChange = [this](QObject *) { RG_OrigemClick(); };
}

void TF_Titulo_Pagar_Detalhe::montaDistribuicao(QWidget *page) {
    auto *layout = new QVBoxLayout(page);
    PanelTabela = new QWidget(page);
    PanelTabela->setObjectName(QStringLiteral("PanelTabela"));
    auto *tabela = new QHBoxLayout(PanelTabela);
    tabela->setContentsMargins(0, 0, 0, 0);
    tabela->addWidget(new QLabel(QStringLiteral("Tabela"), PanelTabela));
    Edit2 = new QLineEdit(PanelTabela);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaximumWidth(90);
    SpeedButton4 = new QPushButton(QStringLiteral("..."), PanelTabela);
    SpeedButton4->setObjectName(QStringLiteral("SpeedButton4"));
    SpeedButton4->setFixedWidth(26);
    SpeedButton5 = new QPushButton(QStringLiteral("Distribuir"), PanelTabela);
    SpeedButton5->setObjectName(QStringLiteral("SpeedButton5"));
    LabelTabela = new QLabel(PanelTabela);
    LabelTabela->setObjectName(QStringLiteral("LabelTabela"));
    for (QWidget *w : {static_cast<QWidget *>(Edit2), static_cast<QWidget *>(SpeedButton4), static_cast<QWidget *>(SpeedButton5),
                       static_cast<QWidget *>(LabelTabela)})
        tabela->addWidget(w);
    tabela->addStretch(1);
    layout->addWidget(PanelTabela);

    GridCusto = new ui::DBGrid(page, QStringLiteral("GridCusto"));
    // Lines are not typed in the grid: adding, changing and removing go through the buttons below,
    // so whatever disables a button also closes that way in.
    GridCusto->setReadOnly(true);
    GridCusto->setColumns({ColunaGrade("DESCRICAO_OBJETO_CUSTO", "Objeto Custo", 28), ColunaGrade("VALOR", "Valor", 12),
                           ColunaGrade("DESCRICAO_EMPENHO", "Empenho", 30), ColunaGrade("DESCRICAO_HISTORICO", "Histórico", 20),
                           ColunaGrade("OBSERVACAO", "Observação", 30)});
    GridCusto->setDataSource(&DS_Custo_Titulo_Pagar);
    // This calls the method directly and not through the button, so it has to test the button's
    // state itself; otherwise a double click would get past the lock on changing lines.
    GridCusto->onDblClick = [this](QObject *) {
        if (b_modifica->isEnabled()) b_modificaClick();
    };
    layout->addWidget(GridCusto, 1);

    auto *rodape = new QHBoxLayout;
    b_adiciona = new QPushButton(QStringLiteral("A&diciona"), page);
    b_modifica = new QPushButton(QStringLiteral("M&odifica"), page);
    b_exclui = new QPushButton(QStringLiteral("E&xclui"), page);
    b_adiciona->setObjectName(QStringLiteral("b_adiciona"));
    b_modifica->setObjectName(QStringLiteral("b_modifica"));
    b_exclui->setObjectName(QStringLiteral("b_exclui"));
    for (QPushButton *b : {b_adiciona, b_modifica, b_exclui}) rodape->addWidget(b);
    rodape->addStretch(1);
    LabelValorTitulo = new QLabel(page);
    LabelDistribuido = new QLabel(page);
    LabelADistribuir = new QLabel(page);
    LabelValorTitulo->setObjectName(QStringLiteral("LabelValorTitulo"));
    LabelDistribuido->setObjectName(QStringLiteral("LabelDistribuido"));
    LabelADistribuir->setObjectName(QStringLiteral("LabelADistribuir"));
    rodape->addWidget(new QLabel(QStringLiteral("Valor Título"), page));
    rodape->addWidget(LabelValorTitulo);
    rodape->addWidget(new QLabel(QStringLiteral("Distribuído"), page));
    rodape->addWidget(LabelDistribuido);
    rodape->addWidget(new QLabel(QStringLiteral("A Distribuir"), page));
    rodape->addWidget(LabelADistribuir);
    layout->addLayout(rodape);

    // Gives the five buttons the same wiring, each click running its method inside guard(). The
    // method pointer is copied into the lambda, which is needed because it runs long after this
    // function has returned.
    auto ligado = [this](QPushButton *b, void (TF_Titulo_Pagar_Detalhe::*acao)()) {
        connect(b, &QPushButton::clicked, this, [this, acao] { guard([this, acao] { (this->*acao)(); }); });
    };
    ligado(b_adiciona, &TF_Titulo_Pagar_Detalhe::b_adicionaClick);
    ligado(b_modifica, &TF_Titulo_Pagar_Detalhe::b_modificaClick);
    ligado(b_exclui, &TF_Titulo_Pagar_Detalhe::b_excluiClick);
    ligado(SpeedButton4, &TF_Titulo_Pagar_Detalhe::SpeedButton4Click);
    ligado(SpeedButton5, &TF_Titulo_Pagar_Detalhe::SpeedButton5Click);
    // The menu items click the buttons instead of calling the methods. click() does nothing on a
    // disabled button, so the menu obeys the same locks without tests of its own.
    Adiciona1->onClick = [this](QObject *) { b_adiciona->click(); };
    Modifica1->onClick = [this](QObject *) { b_modifica->click(); };
    Exclui1->onClick = [this](QObject *) { b_exclui->click(); };
}

void TF_Titulo_Pagar_Detalhe::montaObservacoes(QWidget *page) {
    auto *layout = new QVBoxLayout(page);
    PageControlObservacao = new QTabWidget(page);
    DBMemoObservacao = new ui::DBMemo(page, QStringLiteral("DBMemoObservacao"));
    DBMemoObservacao->maxLength = 1024;
    DBMemoPagFor = new ui::DBMemo(page, QStringLiteral("DBMemoPagFor"));
    DBMemoPagFor->maxLength = 40;
    DBMemoObservacao->setDataSource(&m_lista->DS_TituloPagar);
    DBMemoObservacao->setDataField(QStringLiteral("OBSERVACAO"));
    DBMemoPagFor->setDataSource(&m_lista->DS_TituloPagar);
    DBMemoPagFor->setDataField(QStringLiteral("OBSERVACAO_PAGFOR"));
    PageControlObservacao->addTab(DBMemoObservacao, QStringLiteral("Observação"));
    PageControlObservacao->addTab(DBMemoPagFor, QStringLiteral("Observação Pagamento Eletrônico"));
    layout->addWidget(PageControlObservacao);
}

// Keeps state and background in step. A bare setEnabled(), as used in several places below, leaves
// the colour as it was.
void TF_Titulo_Pagar_Detalhe::AbreCampo(QWidget *Campo, bool Aberto) {
    Campo->setEnabled(Aberto);
    ui::setColor(Campo, Aberto ? ui::colors::Window : ui::colors::BtnFace);
}

// This is the list's query itself, not a copy: closing, reopening or changing its SQL here also
// changes what the list has loaded.
db::Query &TF_Titulo_Pagar_Detalhe::titulo() { return m_lista->Q_TituloPagar; }

bool TF_Titulo_Pagar_Detalhe::RetornoDevolucao() const { return m_lista->utiliza_devolucao == 1; }

// Gravar() puts the record back in Edit after a save, so true does not mean that something is
// unsaved; AlteracoesAGravar() is what the closing code asks for that.
bool TF_Titulo_Pagar_Detalhe::editando() {
    const db::DataSetState s = titulo().state();
    return s == db::DataSetState::Edit || s == db::DataSetState::Insert;
}

// The flag for cost lines is a snapshot taken at the call, while the callbacks act on the form
// when the rules invoke them. A fresh object is therefore needed per check, and it must not
// outlive the form. The focus callbacks test for enabled and visible first, so a locked field is
// left alone.
TituloPagarRegras::Detalhe TF_Titulo_Pagar_Detalhe::Regras() {
    TituloPagarRegras::Detalhe d;
    d.custoComLinhas = Q_Custo_Titulo_Pagar.isActive() && !Q_Custo_Titulo_Pagar.isEmpty();
    d.focaDataDesconto = [this] {
        if (DBDateEdit4->isEnabled() && DBDateEdit4->isVisible()) DBDateEdit4->setFocus();
    };
    d.focaEspecie = [this] {
        if (DBEdit15->isEnabled() && DBEdit15->isVisible()) DBEdit15->setFocus();
    };
    d.bloqueiaDataEmissao = [this] { AbreCampo(DBDateEdit1, false); };
    return d;
}

// Prepares the form for the list's current record, which must be open. Locks are applied in
// layers, and where two layers touch the same control the later one wins: approval rules, general
// state, settlements, origin, edit state, tax entry, then the emission date. Moving a step can
// therefore reopen a field that another step closed.
void TF_Titulo_Pagar_Detalhe::mostraTitulo() {
    db::Query &t = titulo();
    MainTable = &t;
    PageControlObservacao->setCurrentIndex(0);
    if (LeConfiguracao(QStringLiteral("CALCULO_FATURAMENTO")).toString() == u"METODO_C") Label6->setText(QStringLiteral("Movimento"));
    // The first enabled control in this order takes the focus; the species field is the fallback
    // and is not tested.
    FirstTabField = RG_Origem->isEnabled() ? static_cast<QWidget *>(RG_Origem)
                    : DBEdit13->isEnabled() ? static_cast<QWidget *>(DBEdit13)
                    : DBEdit20->isEnabled() ? static_cast<QWidget *>(DBEdit20)
                                            : static_cast<QWidget *>(DBEdit15);
    plano_contas_unificado = LeConfiguracao(QStringLiteral("plano_contas_unificado")).toInt();
    PageControl1->setCurrentWidget(TabDocumento);
    // The other amounts borrow the display format of VALOR, so the whole title shows the same
    // number of decimals.
    const QString formato = t.fieldByName(QStringLiteral("VALOR")).displayFormat();
    for (const char *c : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO", "VALOR_PAGO", "VALOR_LIQUIDO", "DESCONTO", "DESCONTO_DIARIO",
                          "VALOR_JUROS", "TAXA_BOLETO"})
        t.fieldByName(QString::fromLatin1(c)).setDisplayFormat(formato);
    // The cost query does not follow the title by itself. Whenever another title is shown it has
    // to be closed, given the new key and reopened, and the totals refreshed after it;
    // b_parcelaClick() repeats the same sequence.
    Q_Custo_Titulo_Pagar.close();
    Q_Custo_Titulo_Pagar.paramByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setValue(t.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).value());
    Q_Custo_Titulo_Pagar.open();
    AbreTotalCusto();
    // Assigning a field needs the record in Edit or Insert, hence the test. The default has to be
    // in place before the origin rules further down read ORIGEM.
    if (editando() && t.fieldByName(QStringLiteral("ORIGEM")).asString().isEmpty()) t.fieldByName(QStringLiteral("ORIGEM")).setAsString(QStringLiteral("M"));
    // Read from the table by key and not from the loaded record. A null result converts to 0, so
    // no notice appears for it.
    const QVariant pedido = BuscaValor(QStringLiteral("KAVRA_FIN.TITULO_PAGAR"), QStringLiteral("PEDIDO_CHEQUE"),
                                       QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), t.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).value());
    if (pedido.toInt() == 1)
        ui::Application::instance().dialogs().message(ui::MessageKind::Information,
                                                      QStringLiteral("ATENÇÃO: Já foi efetuado um pedido de cheque para este título !"), {},
                                                      int(ui::Button::Ok));
    regrasDeAprovacao();
    // Both marks are needed to reopen the origin: an integration date and a record number other
    // than zero. It comes after the approval rules so that it overrides a lock they may have set.
    if (!t.fieldByName(QStringLiteral("DATA_INTEGRACAO")).isNull() && t.fieldByName(QStringLiteral("NUMERO_RECNO_DATAFLEX")).asFloat() != 0)
        RG_Origem->setEnabled(true);
    // Starts at 0 for each showing, so that closing refreshes the list only if instalments were
    // generated during this one.
    gerou_parcela = 0;
    AtivaDesativaControle();
    // The goods-return wizard leaves company, supplier and value on the list, and they are copied
    // into the record here. The supplier's name is fetched as well, because assigning the code in
    // the program sets that one field only. Focus then starts at the title number, since the
    // fields before it are already filled.
    if (RetornoDevolucao()) {
        t.fieldByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(m_lista->v_EmpresaDevolucao);
        t.fieldByName(QStringLiteral("CODIGO_FORNECEDOR")).setAsFloat(m_lista->v_ClienteDevolucao);
        t.fieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR"))
            .setValue(BuscaValor(QStringLiteral("KAVRA_MAT.FORNECEDOR"), QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("CODIGO_FORNECEDOR"),
                                 m_lista->v_ClienteDevolucao));
        t.fieldByName(QStringLiteral("VALOR")).setAsFloat(m_lista->v_ValorDevolucao);
        t.fieldByName(QStringLiteral("DATA_EMISSAO")).setAsDateTime(DataServidor());
        // The preset value was not typed: its net value, which the
        // instructions are checked against, follows it here.
        Calcula_Valor_Liquido();
        B_Novo->setEnabled(false);
        Novo1->setEnabled(false);
        FirstTabField = DBEdit1;
    }
    // A payable with settlements keeps its currency.
    if (DBEdit4->isEnabled()) {
        // This block is entered only while the currency field is enabled, so a lock set earlier is
        // not undone. A null key is tested first because an unstored title has no settlements to
        // ask about, and the short circuit spares the query.
        const db::Field &chave = t.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"));
        const bool liquidacoes = !chave.isNull() && HistoricoTituloPagar::PossuiLiquidacoes(chave.asFloat());
        AbreCampo(DBEdit4, !liquidacoes);
        Botoes.value(QStringLiteral("b_indice"))->setEnabled(!liquidacoes);
    }
    if (t.state() == db::DataSetState::Insert) {
        AbreCampo(DBEdit20, true);
        Botoes.value(QStringLiteral("b_Empresa"))->setEnabled(true);
    }
    OrigemPadraoLocalCobranca();
    PanelTabela->setVisible(plano_contas_unificado == 1);
    regrasDeOrigem();
    // Applies to an existing record opened over a visible list. The keys, due dates, value and
    // discount are locked; an Insert, or a form opened without the list on screen, skips this
    // block.
    if (t.state() == db::DataSetState::Edit && m_lista->isVisible()) {
        for (QWidget *w : std::initializer_list<QWidget *>{DBEdit20, DBEdit15, DBEdit1, DBEdit2, DBDateEdit2, DBDateEdit3, DBEdit4, DBEdit7, DBEdit11,
                                                           RG_Origem, AdrockDBCalcEdit4, DBDateEdit4})
            w->setEnabled(false);
        for (const char *b : {"b_Empresa", "B_Especie", "b_Fornecedor", "b_indice"}) Botoes.value(QString::fromLatin1(b))->setEnabled(false);
    }
    // A payable a tax entry generated is fixed but for its notes and cost line changes.
    if (!t.fieldByName(QStringLiteral("SEQUENCIAL_TRIBUTACAO_ENTRADA")).isNull()) {
        // The blanket lock comes first and the exceptions after it: HabilitaControles() also
        // reaches the buttons inside the tabs, so enabling b_modifica earlier would be undone. The
        // header fields lie outside the tabs and need the m_campos loop.
        for (QWidget *w : {TabDocumento, TabDistribuicao}) HabilitaControles(w, false);
        for (QWidget *w : m_campos) w->setEnabled(false);
        for (QPushButton *b : Botoes) b->setEnabled(false);
        RG_Origem->setEnabled(false);
        b_modifica->setEnabled(true);
        b_adiciona->setEnabled(false);
        b_exclui->setEnabled(false);
        b_parcela->setEnabled(false);
        ui::setReadOnly(DBMemoObservacao, false);
        ui::setReadOnly(DBMemoPagFor, false);
    }
    habilita_origem_previsao();
    const QString origem = t.fieldByName(QStringLiteral("ORIGEM")).asString();
    if (origem == u"T") {
        B_Novo->setVisible(false);
        B_Novo->setEnabled(false);
        Novo1->setVisible(false);
        Novo1->setEnabled(false);
    }
    if (origem == u"M") {
        for (QWidget *w : std::initializer_list<QWidget *>{DBEdit20, DBEdit2}) w->setEnabled(false);
        Botoes.value(QStringLiteral("b_Empresa"))->setEnabled(false);
        Botoes.value(QStringLiteral("b_Fornecedor"))->setEnabled(false);
    }
    corPorEstado();
    // The list's rule has the last word on the emission date: AbreCampo() both opens and closes,
    // so this replaces whatever the steps above left on DBDateEdit1.
    AbreCampo(DBDateEdit1, m_lista->habilitarDataEmissao(t));
    painelCambio();
    mostraValorLiquido();
    mostraOrdemVenda();
    // An optional hook, so it is tested before the call. It runs last, when the record and its
    // locks are settled.
    if (AbreAbasExtras) AbreAbasExtras();
}

// Used on closing in goods-return mode. It returns without asking when the query is closed, does
// not cache its updates or has nothing to store. An Abort raised while saving reaches onClose,
// which keeps the form open.
void TF_Titulo_Pagar_Detalhe::fechamentoRetorno() {
    db::Query &t = titulo();
    if (!t.isActive() || !t.cachedUpdates || !AlteracoesAGravar(&t)) return;
    if (ui::Application::instance().dialogs().confirm(saveQuestion(), ui::Button::Yes | ui::Button::No) == ui::mrYes) Gravar();
    // Leaving without saving drops what was typed, so the closing checks
    // judge what is stored: a payable never stored is no payable.
    else if (editando()) t.cancel();
}

// Last step of closing; false keeps the form open. The form is reused between showings, so what
// mostraTitulo() disabled is enabled again here, and only once closing is certain: a refusal
// returns before that point and leaves the locks in place.
bool TF_Titulo_Pagar_Detalhe::fechamento() {
    db::Query &t = titulo();
    if (AtivaOuDesativa) {
        // The search fields are reset before the search runs, because B_PesquisaClick() works from
        // what they hold; a filter left over could hide the new instalments.
        if (gerou_parcela == 1) {
            // The list shows the generated payables from the start.
            t.close();
            m_lista->Combo_Empresa->setKeyValue(0);
            m_lista->CheckBox1->setChecked(true);
            m_lista->CheckBox2->setChecked(false);
            m_lista->CheckBox3->setChecked(false);
            m_lista->ComboBox1->setCurrentIndex(0);
            m_lista->ComboBox2->setCurrentIndex(0);
            m_lista->Word_Search->clear();
            m_lista->B_PesquisaClick();
        }
        if (t.isActive() && AlteracoesAGravar(&t)) {
            // The database counts the term, with TRUNC dropping the time of day, so the result is
            // whole days: issued on the 1st and due on the 11th gives 10. Without a parameters row
            // both figures stay 0 and the company sets no minimum.
            auto p = AbreConsulta(QStringLiteral("SELECT /*PRG #4044*/ DIAS_MINIMO_VENCIMENTO, TRUNC(:data_vencimento) - TRUNC(:data_emissao) DIAS "
                                                 "FROM KAVRA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA"),
                                  {{QStringLiteral("data_vencimento"), t.fieldByName(QStringLiteral("DATA_VENCIMENTO")).value()},
                                   {QStringLiteral("data_emissao"), t.fieldByName(QStringLiteral("DATA_EMISSAO")).value()},
                                   {QStringLiteral("EMPRESA"), t.fieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")).value()}});
            double minimo = p->isEmpty() ? 0 : p->field(0).asFloat();
            const double dias = p->isEmpty() ? 0 : p->field(1).asFloat();
            // MIN without GROUP BY returns exactly one row even when nothing matches, so field(0)
            // can be read without an isEmpty() test. NVL turns "no minimum set" into -1, which
            // keeps it distinct from a real 0.
            const QVariant porEmpenho = AbreConsulta(QStringLiteral("SELECT /*PRG #4044*/ NVL(MIN(PE.DIAS_MINIMO_VENCIMENTO), -1) FROM KAVRA_FIN.PARAMETROS P, "
                                                                    "KAVRA_FIN.PARAMETROS_EMPENHO PE, KAVRA_FIN.CUSTO_TITULO_PAGAR C "
                                                                    "WHERE PE.ID_PARAMETRO = P.ID_PARAMETRO AND P.CODIGO_EMPRESA = :EMPRESA "
                                                                    "AND PE.CODIGO_EMPENHO = C.CODIGO_EMPENHO AND C.SEQUENCIAL_TITULO_PAGAR = :CHAVE"),
                                                     {{QStringLiteral("EMPRESA"), t.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value()},
                                                      {QStringLiteral("CHAVE"), t.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).value()}})
                                             ->field(0)
                                             .value();
            // A minimum set for the cost lines replaces the company's, whether lower or higher.
            // With 10 for the company and lines at 5 and 7, MIN gives 5 and the term is held to 5;
            // a 0 here switches the check off, and -1 leaves the 10.
            if (porEmpenho.toDouble() >= 0) minimo = porEmpenho.toDouble();
            if (minimo > 0 && dias < minimo && !t.modified()) {
                ui::Application::instance().dialogs().message(
                    ui::MessageKind::Information, u"O prazo de vencimento deve ser maior que "_qs + QString::number(qlonglong(minimo)) + u" dias!"_qs,
                    {}, int(ui::Button::Ok));
                PageControl1->setCurrentWidget(TabDocumento);
                if (DBDateEdit2->isEnabled()) DBDateEdit2->setFocus();
                return false;
            }
        }
    }
    // Every showing starts from the same controls.
    for (QWidget *w : m_campos) w->setEnabled(true);
    for (QPushButton *b : Botoes) b->setEnabled(true);
    for (QWidget *w : std::initializer_list<QWidget *>{DBComboBox1, RG_Origem}) w->setEnabled(true);
    ui::setReadOnly(DBMemoObservacao, false);
    ui::setReadOnly(DBMemoPagFor, false);
    B_Novo->setVisible(true);
    Novo1->setVisible(true);
    // Gravar() ends with edit(), so even a title just saved is still in Edit here. Cancelling
    // takes the list's query out of the editing state.
    if (t.isActive() && editando()) t.cancel();
    return true;
}

// Stores the title and runs Extra between applyUpdates() and the commit: Extra works with the row
// already sent, and an exception from it undoes the title too. Inside a transaction opened
// elsewhere it neither commits nor rolls back; that is left to whoever opened it.
void TF_Titulo_Pagar_Detalhe::Gravar(const std::function<void()> &Extra) {
    db::Query &t = titulo();
    // Runs before the transaction starts, so a refusal by exception leaves nothing to roll back.
    ui::checkCodes(this);
    db::Database *database = t.database();
    // The store and what goes with it are one transaction: all or nothing.
    const bool propria = !database->inTransaction();
    if (propria) database->startTransaction();
    try {
        if (t.state() == db::DataSetState::Edit || t.state() == db::DataSetState::Insert) {
            // The hook runs while the record is still being edited, so it can change fields that
            // the post then takes along.
            if (AntesDeGravar) AntesDeGravar();
            t.post();
        }
        t.applyUpdates();
        if (Extra) Extra();
        if (propria) database->commit();
    } catch (...) {
        if (propria && database->inTransaction()) database->rollback();
        // post() may already have put the record in Browse when a later step failed. Going back to
        // Edit lets the user correct the title and try again; the pending updates are still held,
        // because commitUpdates() is reached on success only.
        if (t.state() == db::DataSetState::Browse) t.edit();
        throw;
    }
    // Comes after the commit on purpose: dropping the pending updates earlier would lose them if
    // the commit failed.
    t.commitUpdates();
    registroGravado();
    // The record is left ready for typing, and b_parcelaClick() relies on that state when it tests
    // editando().
    t.edit();
}

// The form's save. A missing number or species ends in Abort, so code that called this goes no
// further, b_parcelaClick() for one. An ordinary title goes through the inherited save and the
// reload; a goods return is stored by Gravar() and closes the form.
void TF_Titulo_Pagar_Detalhe::Grava() {
    db::Query &t = titulo();
    if (t.fieldByName(QStringLiteral("NUMERO_TITULO")).asString().trimmed().isEmpty()) {
        ui::Application::instance().dialogs().message(ui::MessageKind::Error, QStringLiteral("Numero do Titulo Precisa Ser Preenchido !"), {},
                                                      int(ui::Button::Ok));
        throw Abort();
    }
    if (t.fieldByName(QStringLiteral("CODIGO_ESPECIE")).asString().trimmed().isEmpty()) {
        ui::Application::instance().dialogs().message(ui::MessageKind::Error,
                                                      QStringLiteral("Espécie de Título não permitida para o usuário! Por favor, verifique!"), {},
                                                      int(ui::Button::Ok));
        throw Abort();
    }
    if (!editando()) t.edit();
    // The regenerated distribution and the audit row share the title's transaction.
    const bool regenera = precisaRegenerarCusto();
    // regenera is settled before the save because it compares the typed value with the stored one.
    // With 100 stored and 150 typed it is true now; asked after the store, 150 would meet 150 and
    // the old distribution would stay.
    auto extra = [this, regenera] {
        if (regenera) RegeneraCustoDaNota();
        if (!m_lista->Log_Kavra.isEmpty())
            TituloPagarRegras::Registra_Log_Kavra(m_lista->Log_Kavra, QStringLiteral("Alteração"), m_lista->objectName());
    };
    if (RetornoDevolucao()) {
        Gravar(extra);
        close();
        return;
    }
    // Hangs extra on OnCommit for this one save, so it runs within the inherited save's
    // transaction. The old handler is put back on success and on failure alike; left in place,
    // each further save would wrap the previous one and write its audit row again.
    const auto grava = [&] {
        auto commit = OnCommit;
        // The previous handler is called through a copy. Calling OnCommit from inside would call
        // this same lambda without end.
        OnCommit = [commit, extra](int tipo) {
            if (commit) commit(tipo);
            if (tipo == 0) extra();
        };
        try {
            TF_DetailGrid2::Grava();
        } catch (...) {
            OnCommit = commit;
            throw;
        }
        OnCommit = commit;
        return true;
    };
    // Once the title is stored the cost lines are reopened, because regeneration writes them in
    // the database and the open query still holds the old ones. Under data replication the company
    // is locked as soon as it has a value.
    const auto mostra = [&] {
        if (LeConfiguracao(QStringLiteral("utiliza_replicacao_dados")).toInt() == 1 && !t.fieldByName(QStringLiteral("CODIGO_EMPRESA")).isNull()) {
            ui::setReadOnly(DBEdit20, true);
            ui::setColor(DBEdit20, ui::colors::BtnFace);
            Botoes.value(QStringLiteral("b_Empresa"))->setEnabled(false);
        }
        Q_Custo_Titulo_Pagar.close();
        Q_Custo_Titulo_Pagar.open();
        AbreTotalCusto();
    };
    ui::recordThenShow(*t.database(), grava, mostra, QStringLiteral("Título gravado."));
}

void TF_Titulo_Pagar_Detalhe::NovoClick() {
    // The current title is finished before a new one starts: its lines are regenerated if needed
    // and its distribution checked, and an exception from either stops here with that title still
    // on screen. The controls opened after B_NovoClick() are ones the previous title may have
    // locked.
    GeraCustoTituloPagar();
    Verifica_Rateio();
    if (!editando()) titulo().edit();
    B_NovoClick(B_Novo);
    b_parcela->setEnabled(true);
    if (B_Novo->isEnabled() && RG_Origem->isEnabled()) RG_Origem->setFocus();
    AbreCampo(DBEdit20, true);
    ui::setReadOnly(DBEdit20, false);
    Botoes.value(QStringLiteral("b_Empresa"))->setEnabled(true);
    for (QWidget *w : std::initializer_list<QWidget *>{AdrockDBCalcEdit4, DBDateEdit4}) w->setEnabled(true);
    ui::setReadOnly(DBMemoObservacao, false);
    ui::setReadOnly(DBMemoPagFor, false);
}

void TF_Titulo_Pagar_Detalhe::b_parcelaClick() {
    db::Query &t = titulo();
    if (t.fieldByName(QStringLiteral("VALOR")).isNull()) {
        ui::Application::instance().dialogs().message(ui::MessageKind::Error, QStringLiteral("Valor deve ser digitado !"), {}, int(ui::Button::Ok));
        DBEdit4->setFocus();
        throw Abort();
    }
    GeraCustoTituloPagar();
    // The generator works from the stored title, so pending edits are saved first by the route
    // that fits the mode. A title with DATA_BAIXA set is not saved here.
    if (AtivaOuDesativa && t.fieldByName(QStringLiteral("DATA_BAIXA")).isNull() && editando()) RetornoDevolucao() ? Gravar() : Grava();
    if (!GeradorParcelas) return;
    double chave = 0;
    const auto gera = [&] {
        const double gerado = GeradorParcelas();
        // Zero from the generator means it names no other title, so the current key is kept: 0
        // with title 500 on screen reloads 500, while 612 loads 612.
        chave = gerado != 0 ? gerado : t.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).asFloat();
        return true;
    };
    const auto mostra = [&] {
        t.close();
        // The list's searches may have changed the statement, so the main SQL is put back before
        // its parameters are set. The query has to be closed for that.
        if (!m_lista->GetSQLPrincipal().isEmpty()) t.sql().setText(m_lista->GetSQLPrincipal());
        t.paramByName(QStringLiteral("EMPRESA")).setAsFloat(0);
        t.paramByName(QStringLiteral("USUARIO")).setAsString(UsuarioAtual());
        t.paramByName(QStringLiteral("CHAVE")).setAsFloat(chave);
        // All three states are asked for, so the title is found by key whether it is open, settled
        // or overdue.
        for (const char *p : {"ABERTO", "LIQUIDADO", "VENCIDO"}) t.paramByName(QString::fromLatin1(p)).setAsString(QStringLiteral("S"));
        t.open();
        t.edit();
        Q_Custo_Titulo_Pagar.close();
        Q_Custo_Titulo_Pagar.paramByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsFloat(chave);
        Q_Custo_Titulo_Pagar.open();
        PageControl1->setCurrentWidget(TabDocumento);
        if (DBDateEdit2->isEnabled()) DBDateEdit2->setFocus();
    };
    ui::recordThenShow(*t.database(), gera, mostra, QStringLiteral("Parcelas gravadas."));
    // Set only after the call above has returned, so a generation that throws does not make
    // fechamento() reset the list's search.
    gerou_parcela = 1;
}

// Opening the distribution tab brings its lines up to date with the value typed on the first tab.
// Changing the page from code emits the same signal, so this also runs when mostraTitulo() or
// b_parcelaClick() goes back to the first tab.
void TF_Titulo_Pagar_Detalhe::PageControl1Change() {
    if (PageControl1->currentWidget() == TabDistribuicao) GeraCustoTituloPagar();
    desabilita_origem_avulso();
}

void TF_Titulo_Pagar_Detalhe::Verifica_Rateio() { CustoTituloPagarRegras::Verifica_Rateio(titulo(), AtivaOuDesativa); }

// Has the database rebuild the cost lines of a title that came from an entry note. It opens no
// transaction, so the caller provides one, and the cost query must be reopened afterwards to show
// the result.
void TF_Titulo_Pagar_Detalhe::RegeneraCustoDaNota() {
    db::Query &t = titulo();
    db::Query bloco(QStringLiteral("Data_Base"));
    bloco.sql().setText(QStringLiteral("BEGIN KAVRA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(:SEQUENCIAL_NOTA_ENTRADA, "
                                       ":SEQUENCIAL_TITULO_PAGAR, :DATA_VENCIMENTO); END;"));
    bloco.paramByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setValue(t.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).value());
    bloco.paramByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setValue(t.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).value());
    bloco.paramByName(QStringLiteral("DATA_VENCIMENTO")).setAsDateTime(t.fieldByName(QStringLiteral("DATA_VENCIMENTO")).asDateTime().dateOnly());
    bloco.execSql();
}

// True when the title comes from an entry note, was issued on or after the configured start day,
// and has no lines, no stored value or a value that differs from the stored one. It has to be
// asked before the title is saved, since saving makes the two values equal.
bool TF_Titulo_Pagar_Detalhe::precisaRegenerarCusto() {
    db::Query &t = titulo();
    if (t.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).isNull()) return false;
    const QVariant inicio = LeConfiguracao(QStringLiteral("Data_Sistema_Custo_NE"));
    // Both moments are cut to whole days, so a start set at 08:00 on the 10th still includes a
    // title issued at 00:00 on the 10th. A missing start date means no regeneration at all.
    if (inicio.isNull() || std::floor(inicio.value<DateTime>().days()) > std::floor(t.fieldByName(QStringLiteral("DATA_EMISSAO")).asDateTime().days()))
        return false;
    const QVariant armazenado = BuscaValor(QStringLiteral("KAVRA_FIN.TITULO_PAGAR"), QStringLiteral("VALOR"), QStringLiteral("SEQUENCIAL_TITULO_PAGAR"),
                                           t.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).value());
    const bool semLinhas = !Q_Custo_Titulo_Pagar.isActive() || Q_Custo_Titulo_Pagar.isEmpty();
    // Any one of these is enough. A title stored at 200 with lines present and VALOR still 200
    // returns false, so opening the distribution tab again does not rebuild its lines.
    return semLinhas || armazenado.isNull() || armazenado.toDouble() != t.fieldByName(QStringLiteral("VALOR")).asFloat();
}

void TF_Titulo_Pagar_Detalhe::GeraCustoTituloPagar() {
    db::Query &t = titulo();
    // Focus leaves the value field first, so that an amount still being typed there reaches the
    // record before the comparison below reads VALOR.
    if (DBEdit7->hasFocus()) dbMultaPerc->setFocus();
    if (!precisaRegenerarCusto()) return;
    // The new value is stored with the lines it gives, in one transaction.
    const auto grava = [&] {
        // While editing, the typed value and its lines are stored together by Gravar(). Otherwise
        // there is no title change to save, and the lines alone get a transaction, which expects
        // none to be open already.
        if (editando()) {
            Gravar([this] { RegeneraCustoDaNota(); });
            return true;
        }
        db::Database *database = t.database();
        database->startTransaction();
        try {
            RegeneraCustoDaNota();
            database->commit();
        } catch (...) {
            database->rollback();
            throw;
        }
        return true;
    };
    const auto mostra = [this] {
        Q_Custo_Titulo_Pagar.close();
        Q_Custo_Titulo_Pagar.open();
        AbreTotalCusto();
    };
    ui::recordThenShow(*t.database(), grava, mostra, QStringLiteral("Distribuição de custos do título gravada."));
}

// Reopens the totals for the current title and refreshes the three labels. It runs after whatever
// reloads the lines or moves to another title, as the labels do not follow by themselves. With the
// title's query closed the key is null and the value counts as 0.
void TF_Titulo_Pagar_Detalhe::AbreTotalCusto() {
    db::Query &t = titulo();
    Q_Total_Custo.close();
    Q_Total_Custo.paramByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setValue(t.isActive() ? t.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).value() : QVariant());
    Q_Total_Custo.open();
    // The title's own mask is used when it has one; the fixed mask covers a closed query and an
    // empty MASCARA.
    const QString mascara = t.isActive() && !t.fieldByName(QStringLiteral("MASCARA")).asString().isEmpty() ? t.fieldByName(QStringLiteral("MASCARA")).asString()
                                                                                                         : QStringLiteral("##,###,##0.00");
    const double valor = t.isActive() ? t.fieldByName(QStringLiteral("VALOR")).asFloat() : 0;
    LabelValorTitulo->setText(ptbr::formatFloat(mascara, valor));
    LabelDistribuido->setText(Q_Total_Custo.isEmpty() ? QString() : ptbr::formatFloat(mascara, Q_Total_Custo.field(0).asFloat()));
    // Fields 0 and 1 are read by position, so the order of columns in TotalCusto() matters.
    // Without a totals row nothing counts as distributed: a title of 1,500.00 shows an empty
    // distributed figure and 1,500.00 still to distribute.
    LabelADistribuir->setText(ptbr::formatFloat(mascara, Q_Total_Custo.isEmpty() ? valor : Q_Total_Custo.field(1).asFloat()));
}

// Recomputes the updated and net values. They are written to the record only while it is being
// edited, since assigning fields in Browse is not possible; the label is refreshed either way.
void TF_Titulo_Pagar_Detalhe::Calcula_Valor_Liquido() {
    db::Query &t = titulo();
    if (!t.isActive()) return;
    const QVariant atualizado = AbreConsulta(QStringLiteral("SELECT /*PRG #4044*/ KAVRA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(:CHAVE, TRUNC(SYSDATE)) "
                                                            "VALOR_ATUALIZADO FROM DUAL"),
                                             {{QStringLiteral("CHAVE"), t.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).value()}})
                                    ->field(0)
                                    .value();
    if (editando()) {
        t.fieldByName(QStringLiteral("VALOR_ATUALIZADO")).setValue(atualizado);
        t.fieldByName(QStringLiteral("VALOR_LIQUIDO"))
            .setAsFloat(Regras::Calcula_Valor_Liquido(Regras::ValorLiquidoDoTitulo(t), QDate::currentDate()));
    }
    mostraValorLiquido();
}

void TF_Titulo_Pagar_Detalhe::mostraValorLiquido() {
    // Showing the title changes nothing of it: the figure is computed for the label only.
    db::Query &t = titulo();
    // While editing, the stored net value may lag behind what was typed, so it is worked out from
    // the record's current fields; in Browse the stored figure is shown as it is.
    const double liquido = editando() ? Regras::Calcula_Valor_Liquido(Regras::ValorLiquidoDoTitulo(t), QDate::currentDate())
                                      : t.fieldByName(QStringLiteral("VALOR_LIQUIDO")).asFloat();
    LabelValorLiquido->setText(ptbr::formatFloat(QStringLiteral("##,###,##0.00"), liquido));
}
