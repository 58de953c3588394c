/*
 * Finds open receivable titles and settles the chosen ones. Each search criterion ends in
 * abreTitulos(), which rebuilds the SQL of Q_Titulo_Aberto and remembers the search so that
 * Reativa_Sql() can repeat it. Edit3Exit() checks the settlement type and sets v_tipo_baixa;
 * b_baixarClick() then splits the chosen titles into work rows and opens the dialog for that type.
 * A dialog left without confirming makes the settlement return false. In a goods return, marked by
 * devolucao, the SQL and the local company come from the return and not from this screen's lists.
 */
#include "receivables/U_Recebimento_Titulo.h"

#include "frame/KavraFin.h"
#include "frame/Recusa.h"
#include "frame/U_KAVRA.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/RecordThenShow.h"
#include "receivables/CamposBaixa.h"
#include "receivables/ColunaGrade.h"
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal2.h"
#include "receivables/RecebimentoDialogos.h"
#include "receivables/U_Recebimento_Titulo_Banco.h"
#include "receivables/U_Recebimento_Titulo_Banco_Detalhe.h"
#include "receivables/U_Recebimento_Titulo_Cheque.h"
#include "receivables/U_Recebimento_Titulo_Conversao.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QTabWidget>

#include <initializer_list>

using kavra::DateTime;
namespace ui = kavra::ui;
namespace R = RecebimentoTitulo;

// Set by ExRecebimentoTitulo() and cleared by the destructor, so it may be null whenever the
// screen is not open.
TF_Recebimento_Titulo *F_Recebimento_Titulo = nullptr;

namespace {

ui::Dialogs &dialogs() { return ui::Application::instance().dialogs(); }

const QString kMoeda = QStringLiteral("##,###,##0.00");


// The statement ends inside its WHERE, so a search adds its own condition as a further line
// starting with AND. Company 0 stands for every company: decode then compares CODIGO_EMPRESA with
// itself. The fine, interest and updated value are all worked out for DATA_BASE, so a new base
// date needs a new query.
QStringList sqlTituloAberto() {
    return {QStringLiteral("SELECT V.*,"),
            QStringLiteral("KAVRA_FIN.PKG_TITULO_RECEBER.VALOR_MULTA(V.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) VALOR_MULTA,"),
            QStringLiteral("KAVRA_FIN.PKG_TITULO_RECEBER.VALOR_MORA(V.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) VALOR_MORA,"),
            QStringLiteral("KAVRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(V.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) VALOR_ATUALIZADO"),
            QStringLiteral("FROM KAVRA_FIN.V_TITULO_RECEBER_ABERTO V"),
            QStringLiteral("WHERE (V.CODIGO_EMPRESA = decode(:EMPRESA, 0, V.CODIGO_EMPRESA, :EMPRESA)"),
            QStringLiteral("AND  V.CODIGO_EMPRESA_LOCAL = :LOCAL)"),
            QStringLiteral("AND KAVRA.PERMISSAO_EMPRESA(V.CODIGO_EMPRESA) = 1")};
}

// to_char with '09' keeps a place for the sign, so company 1 is shown as "( 01) " and its name.
// With comTodas a row with code 0 is added for "<Todas>".
QStringList sqlEmpresas(bool comTodas) {
    QStringList s{QStringLiteral("select codigo_empresa,"),
                  QStringLiteral("'('||to_char(codigo_empresa,'09')||') '||razao_social razao_social"),
                  QStringLiteral("from kavra_fis.empresa"),
                  QStringLiteral("where kavra.permissao_empresa(empresa.codigo_empresa)=1")};
    if (comTodas)
        s << QStringLiteral("union all") << QStringLiteral("select 0 codigo_empresa,")
          << QStringLiteral("'(0) '||'<Todas> ' razao_social") << QStringLiteral("from dual");
    // Comes last because in a UNION the ORDER BY applies to the whole result.
    s << QStringLiteral("order by razao_social");
    return s;
}

// One throw-away statement's first row, or none.
kavra::db::Cursor consulta(const QString &sql, const kavra::db::Params &params) {
    return kavra::db::Database::find(QStringLiteral("Data_Base"))->connection().query(sql, params);
}

} // namespace

TF_Recebimento_Titulo::TF_Recebimento_Titulo(QWidget *parent) : TF_Single_Form(parent) {
    setObjectName(QStringLiteral("F_Recebimento_Titulo"));
    setCaption(QStringLiteral("Liquidação de Títulos"));
    Q_Local.name = QStringLiteral("Q_Local");
    // The local company has to be a real one, so this list lacks the "<Todas>" row that the
    // company filter below gets.
    Q_Local.sql().setLines(sqlEmpresas(false));
    Q_Empresa.name = QStringLiteral("Q_Empresa");
    Q_Empresa.sql().setLines(sqlEmpresas(true));
    Q_Titulo_Aberto.name = QStringLiteral("Q_Titulo_Aberto");
    Q_Titulo_Aberto.sql().setLines(sqlTituloAberto());
    montaTela();
    onCreate = [this](QObject *s) {
        TF_Single_Form::FormCreate(s);
        // Keeps the plain statement before any search changes it; abreTitulos() starts from this
        // copy each time.
        sql_anterior_titulo = Q_Titulo_Aberto.sql().text();
        // The work table has to exist before b_baixarClick() empties and fills it.
        R::CriaTabelaTrabalho();
    };
    onShow = [this](QObject *s) { FormShow(s); };
}

TF_Recebimento_Titulo::~TF_Recebimento_Titulo() {
    // ExRecebimentoTitulo() creates a new screen on each call, so the global may already point to
    // a later one, which must be left alone.
    if (F_Recebimento_Titulo == this) F_Recebimento_Titulo = nullptr;
    // Hiding the dialog as it goes moves the focus, and a field left then
    // would call back into this screen after its members are gone.
    for (QObject *controle : std::initializer_list<QObject *>{ComboBox1, Edit1, Edit2, Edit3, Edit4, DataBase})
        QObject::disconnect(controle, nullptr, this, nullptr);
}

void TF_Recebimento_Titulo::montaTela() {
    b_detalhes = ToolBarStrip->addButton(QStringLiteral("b_detalhes"), QStringLiteral("&Detalhes"),
                                         QStringLiteral("Mostra o título selecionado"));
    // The cast relies on the toolbar using a horizontal box layout; with another layout type
    // insertWidget would not be valid.
    auto *layout = static_cast<QHBoxLayout *>(ToolBarStrip->ToolBar1->layout());
    layout->removeWidget(B_Sair);
    // B_Sair is taken out first, so count() no longer includes it and the button lands just before
    // the last item of the bar.
    layout->insertWidget(layout->count() - 1, B_Sair);

    auto *cabecalho = new QWidget(this);
    auto *g = new QGridLayout(cabecalho);
    const int largura = fontMetrics().horizontalAdvance(u'M');
    auto rotulo = [cabecalho](const QString &texto, QWidget *buddy) {
        auto *l = new QLabel(texto, cabecalho);
        l->setBuddy(buddy);
        return l;
    };
    DBLookupComboBox1 = new ui::DBLookupComboBox(cabecalho, QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox3 = new ui::DBLookupComboBox(cabecalho, QStringLiteral("DBLookupComboBox3"));
    for (auto [combo, fonte] : {std::pair{DBLookupComboBox1, &DS_Local}, std::pair{DBLookupComboBox3, &DS_Empresa}}) {
        combo->keyField = QStringLiteral("CODIGO_EMPRESA");
        combo->listField = QStringLiteral("RAZAO_SOCIAL");
        combo->setListSource(fonte);
        combo->setMinimumWidth(largura * 22);
    }
    DataBase = new QDateEdit(cabecalho);
    DataBase->setObjectName(QStringLiteral("DataBase"));
    DataBase->setCalendarPopup(true);
    DataBase->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    ComboBox1 = new QComboBox(cabecalho);
    // The position in this list is the criterion tested by number in the other methods: 0 key, 1
    // title number, 2 client, 3 period, 4 bar code, 5 representative. Inserting or moving an item
    // means changing those tests.
    ComboBox1->addItems({QStringLiteral("Chave"), QStringLiteral("Número Título"), QStringLiteral("Cliente"),
                         QStringLiteral("Período"), QStringLiteral("Código Barras"), QStringLiteral("Representante")});
    Edit1 = new QLineEdit(cabecalho);
    Edit4 = new QLineEdit(cabecalho);
    Edit2 = new QLineEdit(cabecalho);
    // The key and the client or representative code are whole numbers. Edit4 has no validator
    // because it is compared as text with the title's number or bank number.
    for (QLineEdit *e : {Edit1, Edit2}) e->setValidator(new QIntValidator(0, 999999999, e));
    Edit1->setToolTip(QStringLiteral("Tecle insert para inserir um título"));
    Edit2->setToolTip(Edit1->toolTip());
    Label2 = new QLabel(cabecalho);
    b_cliente = CamposBaixa::BotaoPesquisa(Edit2, QStringLiteral("b_cliente"));
    DateEdit1 = new QDateEdit(cabecalho);
    DateEdit2 = new QDateEdit(cabecalho);
    for (QDateEdit *d : {DateEdit1, DateEdit2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    Edit_Mes = new QSpinBox(cabecalho);
    // 0 is allowed as well as the months 1 to 12, and means any month in b_executaClick().
    Edit_Mes->setRange(0, 12);
    Label6 = rotulo(QStringLiteral("Mês &Vencimento"), Edit_Mes);
    b_executa = new QPushButton(QStringLiteral("Executa"), cabecalho);
    g->addWidget(rotulo(QStringLiteral("&Local"), DBLookupComboBox1), 0, 0);
    g->addWidget(DBLookupComboBox1, 1, 0);
    g->addWidget(rotulo(QStringLiteral("&Empresa"), DBLookupComboBox3), 0, 1);
    g->addWidget(DBLookupComboBox3, 1, 1);
    g->addWidget(rotulo(QStringLiteral("Da&ta Base"), DataBase), 0, 2);
    g->addWidget(DataBase, 1, 2);
    g->addWidget(rotulo(QStringLiteral("&Critério"), ComboBox1), 0, 3);
    g->addWidget(ComboBox1, 1, 3);
    auto *busca = new QHBoxLayout;
    // The controls of all the criteria share one row, and ComboBox1Change() leaves visible just
    // those of the criterion in use.
    for (QWidget *w : std::initializer_list<QWidget *>{Edit1, Edit4, Edit2, b_cliente, Label2, DateEdit1, DateEdit2, Label6, Edit_Mes, b_executa})
        busca->addWidget(w);
    busca->addStretch();
    g->addLayout(busca, 2, 0, 1, 5);
    g->setColumnStretch(4, 1);
    FormLayout->addWidget(cabecalho);

    auto *abas = PageControl1 = new QTabWidget(this);
    auto *pendentes = new QWidget(abas);
    auto *p = new QVBoxLayout(pendentes);
    auto *tipo = new QHBoxLayout;
    Edit3 = new QLineEdit(pendentes);
    Edit3->setValidator(new QIntValidator(0, 999, Edit3));
    Edit3->setMaximumWidth(largura * 6);
    Edit3->setToolTip(Edit1->toolTip());
    Label4 = new QLabel(pendentes);
    b_tipobaixa = CamposBaixa::BotaoPesquisa(Edit3, QStringLiteral("b_tipobaixa"));
    b_baixar = new QPushButton(QStringLiteral("&Baixar"), pendentes);
    tipo->addWidget(rotulo(QStringLiteral("T&ipo Baixa"), Edit3));
    tipo->addWidget(Edit3);
    tipo->addWidget(b_tipobaixa);
    tipo->addWidget(Label4, 1);
    tipo->addWidget(b_baixar);
    p->addLayout(tipo);
    DBGrid3 = new ui::DBGrid(pendentes, QStringLiteral("DBGrid3"));
    DBGrid3->setColumns({ColunaLeitura("CODIGO_EMPRESA", "Empresa", 7), ColunaLeitura("SEQUENCIAL_TITULO_RECEBER", "Chave", 8),
                         ColunaLeitura("CODIGO_ESPECIE", "Espécie", 6), ColunaLeitura("NUMERO_TITULO", "Título", 12),
                         ColunaLeitura("DESCRICAO", "Favorecido", 28), ColunaLeitura("DATA_VENCIMENTO", "Vencimento", 10),
                         ColunaLeitura("VALOR", "Valor", 12, kMoeda), ColunaLeitura("VALOR_ABERTO", "Valor Aberto", 12, kMoeda),
                         ColunaLeitura("VALOR_ATUALIZADO", "Valor Atualizado", 13, kMoeda)});
    DBGrid3->setDataSource(&DS_Titulo_Aberto);
    // The grid is for choosing titles; titulosEscolhidos() reads its selected rows together with
    // the query behind it.
    DBGrid3->setReadOnly(true);
    DBGrid3->setSelectionColors(Qt::white, QColor(0, 0, 128));
    p->addWidget(DBGrid3, 1);
    abas->addTab(pendentes, QStringLiteral("Títulos Pendentes"));
    FormLayout->addWidget(abas, 1);
    montaLiquidados();
    resize(largura * 96, largura * 44);

    // Leaving a field can move the focus again (a refused value takes it back):
    // a handler never runs inside another.
    const auto evento = [this](void (TF_Recebimento_Titulo::*handler)()) {
        return [this, handler] {
            // An event that arrives while a handler is running is dropped, not kept for later.
            if (m_ocupado) return;
            // The flag goes back to false even when the handler is left by an exception; otherwise
            // one refused value would block every later event.
            QScopedValueRollback ocupado(m_ocupado, true);
            ui::Form::guard([this, handler] { (this->*handler)(); });
        };
    };
    // The signals are connected after the combo is filled, because adding the first items already
    // changes the current index and would run ComboBox1Change() during construction.
    QObject::connect(ComboBox1, &QComboBox::currentIndexChanged, this, evento(&TF_Recebimento_Titulo::ComboBox1Change));
    QObject::connect(Edit1, &QLineEdit::editingFinished, this, evento(&TF_Recebimento_Titulo::Edit1Exit));
    QObject::connect(Edit4, &QLineEdit::editingFinished, this, evento(&TF_Recebimento_Titulo::Edit4Exit));
    QObject::connect(Edit2, &QLineEdit::editingFinished, this, evento(&TF_Recebimento_Titulo::Edit2Exit));
    QObject::connect(Edit3, &QLineEdit::editingFinished, this, evento(&TF_Recebimento_Titulo::Edit3Exit));
    QObject::connect(DataBase, &QDateEdit::editingFinished, this, evento(&TF_Recebimento_Titulo::DataBaseExit));
    QObject::connect(b_executa, &QPushButton::clicked, this, evento(&TF_Recebimento_Titulo::b_executaClick));
    QObject::connect(b_baixar, &QPushButton::clicked, this, evento(&TF_Recebimento_Titulo::b_baixarClick));
    // These four callbacks do not pass through evento, so they neither test nor set m_ocupado.
    b_detalhes->onClick = [this](QObject *) { b_detalhesClick(); };
    b_cliente->onClick = [this](QObject *) { b_clienteClick(); };
    b_tipobaixa->onClick = [this](QObject *) { b_tipobaixaClick(); };
    // A double click goes through the button, so the grid and the toolbar share one way to open
    // the details.
    DBGrid3->onDblClick = [this](QObject *) { b_detalhes->click(); };
}

// Gives 0 for "<Todas>" and for no choice at all, and the SQL reads 0 as no company filter.
double TF_Recebimento_Titulo::Empresa() const { return DBLookupComboBox3->keyValue().toDouble(); }

// Outside a goods return this is the company chosen in the local list. Inside one it is read from
// the current row of the open titles, so the answer depends on where the cursor stands and is 0
// when the list is closed or empty.
double TF_Recebimento_Titulo::EmpresaLocal() const {
    auto &titulos = const_cast<kavra::db::Query &>(Q_Titulo_Aberto);
    if (devolucao) return titulos.isActive() && !titulos.isEmpty() ? titulos.fieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")).asFloat() : 0;
    return DBLookupComboBox1->keyValue().toDouble();
}

void TF_Recebimento_Titulo::FormShow(QObject *Sender) {
    TF_Single_Form::FormShow(Sender);
    Q_Empresa.open();
    DBLookupComboBox3->reloadList();
    if (devolucao) {
        // A goods return searches at once, with the criterion and dates the fields already hold.
        // The local list is not opened, and the base date is not reset to today.
        b_executaClick();
    } else {
        Q_Local.open();
        DBLookupComboBox1->reloadList();
        DBLookupComboBox1->setKeyValue(EmpresaAtual());
        DBLookupComboBox3->setKeyValue(0);
        DataBase->setDate(DateTime::today().date());
        ComboBox1->setCurrentIndex(0);
        // Called directly because setCurrentIndex(0) sends no signal when the index is 0 already,
        // and the controls still have to be set up.
        ComboBox1Change();
        b_detalhes->setEnabled(false);
        b_baixar->setEnabled(false);
    }
    // Remembers the date the list was made for, so that DataBaseExit() reacts to a real change and
    // not to every visit to the field.
    v_data_base = DateTime::fromDate(DataBase->date());
    auto c = consulta(QStringLiteral("select cancelar_liquidacao from kavra_rh.funcionario \n where username = user "), {});
    // A user with no row in funcionario gets 0.
    permite_cancelar = c.next() ? int(c.toDouble(0)) : 0;
    if (!devolucao) DataBase->setFocus();
}

// Starts a new search: the collected keys, the open list and the typed values are all dropped, so
// nothing from the previous criterion gets mixed in.
void TF_Recebimento_Titulo::ComboBox1Change() {
    clausula_in_titulo.clear();
    Q_Titulo_Aberto.close();
    const int i = ComboBox1->currentIndex();
    const bool porCodigo = i == 2 || i == 5;
    Edit1->setVisible(i == 0);
    Edit4->setVisible(i == 1 || i == 4);
    for (QWidget *w : std::initializer_list<QWidget *>{Edit2, b_cliente, Label2, Edit_Mes, Label6}) w->setVisible(porCodigo);
    DateEdit1->setVisible(i == 3);
    DateEdit2->setVisible(i == 3);
    // The button is needed for the criteria with several fields. The key, number and bar code
    // searches run as soon as their field is left.
    b_executa->setVisible(porCodigo || i == 3);
    Edit1->clear();
    Edit4->clear();
    Edit2->clear();
    Label2->clear();
    DateEdit1->setDate(QDate::currentDate());
    DateEdit2->setDate(QDate::currentDate());
    b_detalhes->setEnabled(false);
}

// Opens the list for every criterion. linhaExtra is the condition added to the base statement, and
// extras holds the parameters used by that condition.
void TF_Recebimento_Titulo::abreTitulos(const QString &linhaExtra, const kavra::db::Params &extras) {
    // The search is kept so that Reativa_Sql() can run it again after a settlement or a change of
    // base date.
    m_linhaBusca = linhaExtra;
    m_parametrosBusca = extras;
    Q_Titulo_Aberto.close();
    const QString base = devolucao && Devolucao ? Devolucao->SqlTituloAberto() : sql_anterior_titulo;
    // The text is rebuilt from the base each time, so conditions of earlier searches do not pile
    // up. The parameters are filled after this, since which ones exist depends on the text.
    Q_Titulo_Aberto.sql().setText(linhaExtra.isEmpty() ? base : base + u'\n' + linhaExtra);
    Q_Titulo_Aberto.paramByName(QStringLiteral("EMPRESA")).setAsFloat(Empresa());
    // The search itself takes the local company of the list, 0 in a goods return.
    Q_Titulo_Aberto.paramByName(QStringLiteral("LOCAL")).setAsFloat(DBLookupComboBox1->keyValue().toDouble());
    Q_Titulo_Aberto.paramByName(QStringLiteral("DATA_BASE")).setAsDateTime(DateTime::fromDate(DataBase->date()));
    // Extras are bound by the names in this list. A search that brings a new parameter has to add
    // its name here, or the parameter stays unset.
    for (const QString &nome : {QStringLiteral("INICIAL"), QStringLiteral("FINAL"), QStringLiteral("codigo"), QStringLiteral("MES")})
        if (const QVariant *v = extras.find(nome)) {
            // Dates are passed as dates, so the comparison does not depend on a text format.
            if (v->userType() == qMetaTypeId<DateTime>()) Q_Titulo_Aberto.paramByName(nome).setAsDateTime(v->value<DateTime>());
            else Q_Titulo_Aberto.paramByName(nome).setValue(*v);
        }
    Q_Titulo_Aberto.open();
    // Details need a row to show, so the button follows the result of each search.
    b_detalhes->setEnabled(!Q_Titulo_Aberto.isEmpty());
}

// Adds one title to those already listed, so the user can enter several in a row. Entering 15 and
// then 27 gives "15,27" and the condition IN (15,27); a key entered twice still shows its title
// once. Choosing another criterion empties the list.
void TF_Recebimento_Titulo::acrescentaChave(double chave, QLineEdit *campo) {
    if (!clausula_in_titulo.isEmpty()) clausula_in_titulo += u',';
    // Written without decimals or exponent: the default format would turn 1234567 into 1.23457e+06
    // and lose digits of the key.
    clausula_in_titulo += QString::number(chave, 'f', 0);
    abreTitulos(u"AND SEQUENCIAL_TITULO_RECEBER IN ("_qs + clausula_in_titulo + u')');
    // The field is emptied and keeps the focus, ready for the next title. Being empty, it is
    // ignored if it is left again.
    campo->clear();
    campo->setFocus();
}

void TF_Recebimento_Titulo::Edit1Exit() {
    const double chave = Edit1->text().toDouble();
    // An empty field or a zero means nothing was entered, and leaving it is not an error.
    if (chave == 0) return;
    // Checks the key before adding it to the list, so a wrong one is reported at once. The title
    // must belong to the chosen company, or to any when that is 0, and to the local company, and
    // must have no settlement date.
    auto c = consulta(QStringLiteral("select sequencial_titulo_receber from kavra_fin.titulo_receber\n"
                                     " where sequencial_titulo_receber = :sequencial_titulo_receber\n"
                                     "and codigo_empresa       = decode(:codigo_empresa, 0, codigo_empresa, :codigo_empresa)\n"
                                     "and codigo_empresa_local = :local\n"
                                     "and data_baixa           is null"),
                      {{QStringLiteral("sequencial_titulo_receber"), chave},
                       {QStringLiteral("codigo_empresa"), Empresa()},
                       {QStringLiteral("local"), EmpresaLocal()}});
    if (!c.next()) {
        // The focus is moved before Recusa() because nothing after that call runs: the line below
        // the block relies on it leaving the method.
        Edit1->setFocus();
        Recusa(ui::MessageKind::Error, QStringLiteral("Título receber inexistente nesta empresa ou já liquidado !"));
    }
    acrescentaChave(chave, Edit1);
}

void TF_Recebimento_Titulo::Edit4Exit() {
    const QString texto = Edit4->text().trimmed();
    if (texto.isEmpty()) return;
    // The same field serves two criteria: index 4 searches the bank's number and index 1 the
    // title's own number. The bank search does not test data_baixa, which is why its message does
    // not mention settled titles.
    const bool porBanco = ComboBox1->currentIndex() == 4;
    const QString sql = porBanco ? QStringLiteral("select sequencial_titulo_receber from kavra_fin.titulo_receber\n"
                                                  " where numero_titulo_banco  = :numero\n"
                                                  "and codigo_empresa       = decode(:codigo_empresa, 0, codigo_empresa, :codigo_empresa)\n"
                                                  "and codigo_empresa_local = :local")
                                 : QStringLiteral("select sequencial_titulo_receber from kavra_fin.titulo_receber\n"
                                                  " where numero_titulo        = :numero\n"
                                                  "and codigo_empresa       = decode(:codigo_empresa, 0, codigo_empresa, :codigo_empresa)\n"
                                                  "and codigo_empresa_local = :local\n"
                                                  "and data_baixa           is null");
    auto c = consulta(sql, {{QStringLiteral("numero"), texto},
                            {QStringLiteral("codigo_empresa"), Empresa()},
                            {QStringLiteral("local"), EmpresaLocal()}});
    if (!c.next()) {
        Edit4->setFocus();
        Recusa(ui::MessageKind::Error, porBanco ? QStringLiteral("Título receber inexistente nesta empresa!")
                                                : QStringLiteral("Título receber inexistente nesta empresa ou já liquidado!"));
    }
    // The user typed a number, not a key, so the key added to the list is the one read from the
    // first row found.
    acrescentaChave(c.toDouble(0), Edit4);
}

void TF_Recebimento_Titulo::b_executaClick() {
    const int criterio = ComboBox1->currentIndex();
    // Everything except client and representative is treated as a period search. That includes
    // index 0, with which a goods return may call this from FormShow().
    if (criterio != 2 && criterio != 5) {
        // Equal dates are accepted and give a single day.
        if (DateEdit2->date() < DateEdit1->date()) {
            // The old list is closed so that it is not taken for the result of the refused dates.
            Q_Titulo_Aberto.close();
            dialogs().message(ui::MessageKind::Error, QStringLiteral("Data Inicial não pode ser maior que Data Final !"), {},
                              int(ui::Button::Ok));
            DateEdit1->setFocus();
            return;
        }
        // BETWEEN includes both the first and the last day.
        abreTitulos(QStringLiteral(" AND (DATA_VENCIMENTO BETWEEN :INICIAL AND :FINAL) "),
                    {{QStringLiteral("INICIAL"), QVariant::fromValue(DateTime::fromDate(DateEdit1->date()))},
                     {QStringLiteral("FINAL"), QVariant::fromValue(DateTime::fromDate(DateEdit2->date()))}});
        return;
    }
    const double codigo = Edit2->text().toDouble();
    // Without a code there is nothing to search for, and the list on screen stays.
    if (codigo == 0) return;
    // The month is sent with two digits to match TO_CHAR(..., 'MM'): 3 becomes "03". The year is
    // not tested, so month 3 brings the titles due in March of any year.
    abreTitulos((criterio == 2 ? QStringLiteral("AND CODIGO_CLIENTE = :codigo ") : QStringLiteral("AND CODIGO_REPRESENTANTE = :codigo "))
                    + QStringLiteral("\nAND TO_CHAR(Data_Vencimento, 'MM') = DECODE( :MES, 0, TO_CHAR(Data_Vencimento, 'MM'), :MES ) "),
                {{QStringLiteral("codigo"), codigo},
                 // Month 0 is every month: DECODE compares as text, so it goes as the number 0.
                 {QStringLiteral("MES"), Edit_Mes->value() == 0 ? QVariant(0)
                                                                : QVariant(QStringLiteral("%1").arg(Edit_Mes->value(), 2, 10, QLatin1Char('0')))}});
}

// Shows the name for the code in Edit2, read from the client table for criterion 2 and from the
// representatives otherwise. It does not search; the list waits for b_executa.
void TF_Recebimento_Titulo::Edit2Exit() {
    const bool cliente = ComboBox1->currentIndex() == 2;
    Label2->setText(BuscaValor(cliente ? QStringLiteral("Kavra_Fin.Cliente") : QStringLiteral("Kavra_Fin.Representante"),
                               QStringLiteral("razao_social"),
                               cliente ? QStringLiteral("codigo_cliente") : QStringLiteral("codigo_representante"),
                               Edit2->text().toDouble())
                        .toString());
}

void TF_Recebimento_Titulo::Reativa_Sql() {
    // With the list closed and no search remembered there is nothing to repeat.
    if (!Q_Titulo_Aberto.isActive() && m_linhaBusca.isEmpty()) return;
    abreTitulos(m_linhaBusca, m_parametrosBusca);
}

void TF_Recebimento_Titulo::DataBaseExit() {
    const DateTime agora = DateTime::fromDate(DataBase->date());
    // Leaving the field without changing the day does not query again.
    if (agora.days() == v_data_base.days()) return;
    v_data_base = agora;
    // Fines, interest and updated values in the list belong to the old base date, so an open list
    // is read again. A closed one will use the new date when it is opened.
    if (Q_Titulo_Aberto.isActive()) Reativa_Sql();
}

// Validates the settlement type, shows its description and decides whether "Baixar" is available.
// It runs when the field is left and again from b_baixarClick() and b_tipobaixaClick().
void TF_Recebimento_Titulo::Edit3Exit() {
    const int codigo = Edit3->text().toInt();
    // v_tipo_baixa keeps its last value here, so b_baixarClick() tests the code itself before
    // using the type.
    if (codigo == 0) {
        b_baixar->setEnabled(false);
        return;
    }
    // Both lookups below use this condition, so the description and the type come from the same
    // set: types for receivables that the user may use.
    const QString condicao = QStringLiteral("RECEBER = 1 AND kavra_fin.pkg_tipo_baixa.permissao_usuario(codigo_tipo_baixa) = 1");
    Label4->setText(BuscaValor(QStringLiteral("Kavra_Fin.Tipo_Baixa"), QStringLiteral("Descricao"),
                               QStringLiteral("codigo_tipo_baixa"), codigo, condicao)
                        .toString());
    v_tipo_baixa = BuscaValor(QStringLiteral("Kavra_Fin.Tipo_Baixa"), QStringLiteral("Tipo"), QStringLiteral("codigo_tipo_baixa"),
                              codigo, condicao)
                       .toString();
    if (v_tipo_baixa.isEmpty()) {
        // A code with no type (unknown, not for receivables, or not the user's) is told, not swallowed.
        b_baixar->setEnabled(false);
        Edit3->setFocus();
        Recusa(ui::MessageKind::Information, QStringLiteral("Tipo de baixa inválida !"));
    }
    // The type may exist in the table and still be one this screen cannot settle, hence the second
    // refusal with its own message.
    const R::Tipo tipo = R::TipoPorCodigo(v_tipo_baixa);
    if (tipo == R::Tipo::Invalido) {
        b_baixar->setEnabled(false);
        Edit3->setFocus();
        Recusa(ui::MessageKind::Information,
               QStringLiteral("Tipo de baixa inválida !\rSó serão permitidas os tipos de baixa 'Cheque Pré-Datado', 'Banco', "
                              "'Cancelamento', 'Desconto Folha', 'Conversão' e 'A Vista'."));
    }
    // A type that settles one title at a time limits the grid to one row. Rows selected earlier
    // under another type are cleared, so that the grid does not suggest they will all be settled.
    DBGrid3->setSelectionMode(R::TituloUnico(tipo) ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
    if (R::TituloUnico(tipo)) DBGrid3->clearSelection();
    b_baixar->setEnabled(true);
}

// Reads the titles to settle from the query, not from the grid's text. The list must have at least
// one row, which b_baixarClick() checks first.
QList<R::TituloAberto> TF_Recebimento_Titulo::titulosEscolhidos() {
    QList<int> linhas;
    if (auto *sel = DBGrid3->selectionModel())
        for (const QModelIndex &i : sel->selectedRows()) linhas << i.row();
    // The selection is not guaranteed to be in grid order, and sorting makes the titles be
    // processed from top to bottom.
    std::sort(linhas.begin(), linhas.end());
    const R::Tipo tipo = R::TipoPorCodigo(v_tipo_baixa);
    // Records count from 1 and grid rows from 0, so record 1 is row 0; the two lines that call
    // setRecNo() add the 1 back.
    const int atual = Q_Titulo_Aberto.recNo() - 1;
    // Falls back to the current row when nothing is selected. For a single-title type the current
    // row is taken even if another is marked.
    if (R::TituloUnico(tipo) || linhas.isEmpty()) linhas = {atual};
    QList<R::TituloAberto> out;
    for (int linha : std::as_const(linhas)) {
        Q_Titulo_Aberto.setRecNo(linha + 1);
        // Reads from whatever record the cursor is on, so it has to be used after setRecNo().
        auto f = [this](const char *nome) { return Q_Titulo_Aberto.fieldByName(QString::fromLatin1(nome)).asFloat(); };
        R::TituloAberto t;
        t.chave = f("SEQUENCIAL_TITULO_RECEBER");
        t.valorAberto = f("VALOR_ABERTO");
        t.valorAtualizado = f("VALOR_ATUALIZADO");
        t.diasAtraso = f("DIAS_ATRASO");
        t.valorMulta = f("VALOR_MULTA");
        t.valorMora = f("VALOR_MORA");
        t.desconto = f("DESCONTO");
        t.abatimento = f("ABATIMENTO");
        const kavra::db::Field &data = Q_Titulo_Aberto.fieldByName(QStringLiteral("DATA_DESCONTO"));
        // A title without a discount date leaves dataDesconto at its default.
        if (!data.isNull()) t.dataDesconto = data.asDateTime();
        out << t;
    }
    // Puts the cursor back where the user left it; EmpresaLocal() in a goods return and the
    // details button both read the current row.
    Q_Titulo_Aberto.setRecNo(atual + 1);
    return out;
}

// Settles the chosen titles. The checks that can refuse come before the work rows are written, and
// the database changes of the dialogs run inside recordThenShow().
void TF_Recebimento_Titulo::b_baixarClick() {
    const int codigo = Edit3->text().toInt();
    if (codigo == 0) {
        b_baixar->setEnabled(false);
        Edit3->setFocus();
        Recusa(ui::MessageKind::Information, QStringLiteral("Tipo de baixa inválida !"));
    }
    // Checked again because the type decides everything below. A refusal in there ends this method
    // as well.
    Edit3Exit();
    if (Q_Titulo_Aberto.isEmpty()) return;
    // Rows left from an earlier attempt, such as a cancelled dialog, would otherwise be settled
    // together with the new ones.
    R::LimpaTrabalho();
    const R::Tipo tipo = R::TipoPorCodigo(v_tipo_baixa);
    const QList<R::TituloAberto> titulos = titulosEscolhidos();
    // Every title that will be settled is checked, the current one included.
    QList<double> chaves;
    // The species check takes all the keys at once, so the message can name every refused species
    // and no title is settled on its own before that.
    for (const auto &t : titulos) chaves << t.chave;
    const QStringList recusados = R::EspeciesRecusadas(codigo, chaves);
    if (!recusados.isEmpty())
        Recusa(ui::MessageKind::Information,
               QStringLiteral("O tipo de baixa selecionado não é permitido para a espécie de cobrança do(s) título(s): ")
                   + recusados.join(QStringLiteral(", ")) + u'!');
    // Read once, after titulosEscolhidos() has restored the cursor, so that all the work rows get
    // the same local company.
    const double local = EmpresaLocal();
    const std::optional<R::Parametros> parametros = R::LeParametros(local);
    // parametros is used without a further test below, which holds because Recusa() does not come
    // back.
    if (!parametros)
        Recusa(ui::MessageKind::Warning, QStringLiteral("Atenção! É preciso configurar a tabela de parâmetros financeiros!"));

    const DateTime dataBase = DateTime::fromDate(DataBase->date());
    R::LinhaTrabalho primeira;
    for (const R::TituloAberto &t : titulos) {
        R::LinhaTrabalho l;
        l.titulo = t.chave;
        l.tipoBaixa = codigo;
        // The title's amounts are split according to the parameters and the base date. The last
        // argument is true just for a single-title type in a full return.
        l.valores = R::Reparte(t, *parametros, dataBase, R::TituloUnico(tipo) && devolucao_integral);
        l.data = dataBase;
        R::GravaLinhaTrabalho(l, local);
        // A titulo of 0 marks primeira as not yet filled, so it keeps the first title while the
        // loop goes on. For a single-title type that is the only one.
        if (primeira.titulo == 0) primeira = l;
    }
    DBGrid3->clearSelection();

    // Returns true when the user confirmed and false when the dialog was left, which tells
    // recordThenShow() whether there is something to record.
    const auto baixa = [&] {
        switch (tipo) {
        case R::Tipo::Vista:
        case R::Tipo::Folha:
        case R::Tipo::Cancelamento:
            return baixaTituloUnico(primeira.titulo);
        case R::Tipo::Banco: {
            // One receipt over several titles has no single number, so the document says DIVERSOS.
            // With one title the cursor is placed on it and its own number is used.
            QString documento = QStringLiteral("DIVERSOS");
            if (titulos.size() < 2) {
                Q_Titulo_Aberto.locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), primeira.titulo);
                documento = Q_Titulo_Aberto.fieldByName(QStringLiteral("NUMERO_TITULO")).asString();
            }
            return baixaPorBanco(documento);
        }
        case R::Tipo::Cheque:
            return baixaPorCheques();
        case R::Tipo::Conversao:
            return baixaPorConversao();
        // Edit3Exit() has already refused this type; the case completes the switch and gives
        // false.
        case R::Tipo::Invalido:
            break;
        }
        return false;
    };
    // The list is refreshed through Reativa_Sql(), which repeats the remembered search, so settled
    // titles can drop out while the user's criterion stays.
    ui::recordThenShow(BaseDados(), baixa, [this] { Reativa_Sql(); }, QStringLiteral("Baixa gravada."));
}

// Settles one title through the detail dialog. The invoice side is recorded after AlteraRegistro()
// has accepted, so cancelling leaves it untouched.
bool TF_Recebimento_Titulo::baixaTituloUnico(double titulo) {
    CamposBaixa::DialogoDeUmaVez<TF_Recebimento_Titulo_Banco_Detalhe> detalhe(F_Recebimento_Titulo_Banco_Detalhe,
                                                                 new TF_Recebimento_Titulo_Banco_Detalhe(this));
    detalhe->AdrockDBDateTimeEdit1->setEnabled(true);
    // The dialog does not look at this screen's lists, so the local company and the return flag
    // are handed over before it opens.
    detalhe->empresa = EmpresaLocal();
    detalhe->devolucao = devolucao;
    // Inside a goods return the receipt joins the return's open transaction.
    if (!detalhe->AlteraRegistro(titulo)) return false;
    R::GravaRecebimentoFatura(titulo);
    return true;
}

// Prepares the bank dialog with the base date, document, type and local company, and reports
// whether it was closed with mrOk.
bool TF_Recebimento_Titulo::baixaPorBanco(const QString &documento) {
    CamposBaixa::DialogoDeUmaVez<TF_Recebimento_Titulo_Banco> banco(F_Recebimento_Titulo_Banco,
                                                       ui::Application::instance().createForm<TF_Recebimento_Titulo_Banco>());
    banco->DateEdit1->setDate(DataBase->date());
    banco->Edit7->setText(documento);
    banco->tipoBaixa = Edit3->text().toInt();
    banco->empresa = EmpresaLocal();
    banco->devolucao = devolucao;
    // Brings the company's default receipt history and the name of its currency index. A company
    // without an index gives no row, and both fields of the dialog stay as they were.
    auto moeda = consulta(QStringLiteral("select empresa.codigo_historico_recebimento CODIGO_HISTORICO, indice.codigo_indice, indice.descricao  "
                                         "from kavra_fin.indice, kavra_fis.empresa\n"
                                         " where (indice.codigo_indice = empresa.codigo_indice)\n"
                                         "and empresa.codigo_empresa = :codigo_empresa"),
                          {{QStringLiteral("codigo_empresa"), EmpresaLocal()}});
    if (moeda.next()) {
        // A missing history is shown as blank; converting it to a number would show 0 as if it
        // were a code.
        banco->Edit5->setText(moeda.isNull(0) ? QString() : QString::number(moeda.toDouble(0), 'f', 0));
        banco->Label14->setText(moeda.toString(2));
    }
    banco->operacao = QStringLiteral("N");
    return banco->showModal() == ui::mrOk;
}

bool TF_Recebimento_Titulo::baixaPorCheques() {
    CamposBaixa::DialogoDeUmaVez<TF_Recebimento_Titulo_Cheque> cheque(F_Recebimento_Titulo_Cheque,
                                                         ui::Application::instance().createForm<TF_Recebimento_Titulo_Cheque>());
    cheque->operacao_cheque = QStringLiteral("N");
    cheque->tipoBaixa = Edit3->text().toInt();
    cheque->empresa = EmpresaLocal();
    cheque->devolucao = devolucao;
    // However the dialog is left without "&OK", the cheques entered in it go.
    if (cheque->showModal() == ui::mrOk) return true;
    // The list of cheques belongs to the dialog, so it is read here while the dialog still exists.
    // With no cheques there is nothing to delete.
    if (!cheque->Cheques().isEmpty()) R::ExcluiCheques(cheque->Cheques());
    return false;
}

bool TF_Recebimento_Titulo::baixaPorConversao() {
    // Counts the clients behind the work rows, so those rows must already be written when this
    // runs, as b_baixarClick() does.
    auto clientes = consulta(QStringLiteral("select distinct t.codigo_cliente from work_recebimento w, kavra_fin.titulo_receber t\n"
                                            " where t.sequencial_titulo_receber = w.sequencial_titulo_receber "),
                             {});
    int quantos = 0;
    while (clientes.next()) ++quantos;
    // Tested before the dialog is created, so a mixed selection is refused before any new title
    // can be entered. Two rows mean two clients; one row passes, however many titles it covers.
    if (quantos > 1) Recusa(ui::MessageKind::Error, QStringLiteral("ATENÇÃO: Os titulos devem ser do mesmo cliente !"));
    CamposBaixa::DialogoDeUmaVez<TF_Recebimento_Titulo_Conversao> conversao(F_Recebimento_Titulo_Conversao,
                                                               ui::Application::instance().createForm<TF_Recebimento_Titulo_Conversao>());
    // Leaving without "&OK" deletes the new titles, as "&Cancela" does.
    if (conversao->showModal() == ui::mrOk) return true;
    // destinos holds the titles created in the dialog; when it is empty the deletion is skipped.
    if (!conversao->destinos.isEmpty()) R::ExcluiTitulosDestino(conversao->destinos);
    return false;
}

// Opens a lookup for the table of the current criterion, clients for index 2 and representatives
// otherwise, and puts the chosen code in Edit2.
void TF_Recebimento_Titulo::b_clienteClick() {
    Edit2->setFocus();
    const bool cliente = ComboBox1->currentIndex() == 2;
    const QString sql = cliente ? QStringLiteral("SELECT razao_social \"Razão Social\", codigo_cliente \"Código\", nome_fantazia \"Fantasia\" "
                                                 "FROM KAVRA_FIN.Cliente")
                                : QStringLiteral("SELECT razao_social \"Razão Social\", codigo_representante \"Código\", "
                                                 "nome_fantasia \"Fantasia\" FROM KAVRA_FIN.Representante");
    const QVariant codigo = PesquisaGlobal2(sql, {}, 2, 1, 1, pgWordSearch);
    // No choice leaves the present code and name alone.
    if (codigo.isNull()) return;
    Edit2->setText(QString::number(codigo.toDouble(), 'f', 0));
    // Text set by code does not emit editingFinished, so the name is refreshed by a direct call.
    Edit2Exit();
}

void TF_Recebimento_Titulo::b_tipobaixaClick() {
    Edit3->setFocus();
    // The list has the same two conditions as Edit3Exit() and just the six type letters named
    // here, so what is offered should also pass that check. A type added to the screen has to be
    // added to both the DECODE and the IN list.
    const QVariant codigo = PesquisaGlobal(
        QStringLiteral("SELECT Descricao \"Descrição\", Codigo_Tipo_Baixa \"Código\",\n"
                       "DECODE(Tipo,'C', 'Cheque Pré-Datado', 'B', 'Banco', 'N', 'Cancelamento', 'F', 'Desconto Folha', 'D', 'A Vista', "
                       "'V', 'Conversão', '') \"Tipo\"\n"
                       "FROM KAVRA_FIN.Tipo_Baixa\n"
                       " WHERE Descricao like :wordsearch \n"
                       "AND Tipo in ('C', 'B', 'N', 'D', 'F', 'V' )\n"
                       "AND RECEBER = 1 AND kavra_fin.pkg_tipo_baixa.permissao_usuario(codigo_tipo_baixa) = 1"),
        2);
    if (codigo.isNull()) return;
    Edit3->setText(QString::number(codigo.toDouble(), 'f', 0));
    // Validates the chosen code at once, which also sets the grid's selection mode and enables
    // "Baixar".
    Edit3Exit();
}

void TF_Recebimento_Titulo::b_detalhesClick() {
    if (Q_Titulo_Aberto.isEmpty()) return;
    // The list form is created just for its query and its detail dialog; it is not shown itself.
    auto *lista = ui::Application::instance().createForm<TF_Titulo_Receber_Novo>();
    // Releases the form however this method is left, also when opening the query or the dialog
    // throws.
    struct Release {
        TF_Titulo_Receber_Novo *f;
        ~Release() { f->release(); }
    } release{lista};
    kavra::db::Query &q = lista->Q_Titulo_Receber;
    q.close();
    q.paramByName(QStringLiteral("EMPRESA")).setAsFloat(Q_Titulo_Aberto.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat());
    q.paramByName(QStringLiteral("CHAVE")).setAsFloat(Q_Titulo_Aberto.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).asFloat());
    // All three states are switched on, so the title is found whether it is open, settled or
    // overdue.
    for (const QString &flag : {QStringLiteral("ABERTO"), QStringLiteral("LIQUIDADO"), QStringLiteral("VENCIDO")})
        q.paramByName(flag).setAsString(QStringLiteral("S"));
    q.open();
    // Everything is disabled first to make the dialog read-only, and then the exit button is
    // enabled again; in the other order the user would have no button to leave with.
    HabilitaControles(lista->Detalhe, false);
    lista->Detalhe->B_Sair->setEnabled(true);
    lista->Detalhe->showModal();
}

// Creates the screen and stores it in the global before showing it, so code that runs while it is
// open can reach it there.
void ExRecebimentoTitulo(bool Modal) {
    F_Recebimento_Titulo = ui::Application::instance().createForm<TF_Recebimento_Titulo>();
    MostraFormulario(F_Recebimento_Titulo, Modal);
}
