/*
 * Edits one row of a payable's cost distribution: a value, its cost object, its budget or
 * accounting account, and the accounting history. The row belongs to the payable detail, and the
 * dialog's edits are bound to that detail's data source. On show, mostra reads whether the unified
 * chart is in use, and the lookups, checks and labels follow that setting afterwards. Choosing or
 * typing a code ends in the same exit method, which checks it with the lookup's own statement and
 * fills in the description. Saving posts the row through the base form, or directly on the
 * goods-return path, and then has the detail regenerate its costs.
 */
#include "payables/U_Titulo_Pagar_Detalhe_Custo.h"

#include "frame/C_PesquisaGlobal2.h"
#include "frame/CampoColuna.h"
#include "frame/TeclaAtalho.h"
#include "frame/U_KAVRA.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/core/Exception.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataControls.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace kavra;

namespace {

// The budget accounts a user may charge: with the unified chart the
// financial expense accounts that are leaf accounts of the company's chart;
// otherwise those tied to a cost object of the user in the company.
const QString kEmpenhosUnificado = QStringLiteral(
    " SELECT X.* FROM(SELECT DISTINCT P.DESCRICAO \"Descrição\", P.CODIGO_EMPENHO \"Conta Contábil\" FROM KAVRA_GER.EMPENHO P, "
    "KAVRA_GER.GRUPO_EMPENHO G WHERE G.ID_GRUPO_EMPENHO = P.ID_GRUPO_EMPENHO AND G.TIPO IN ('D','I') AND P.ATIVO = 1 "
    "AND P.TIPO_EMPENHO_FINANCEIRO = 1 /*EMPENHO*/)X, KAVRA_FIS.CONTA_CONTABIL CC WHERE X.\"Conta Contábil\" = CC.CONTA "
    "AND (CC.CODIGO_EMPRESA = :codigo_empresa OR CC.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM KAVRA_FIS.FILIAL FI "
    "WHERE FI.CODIGO_EMPRESA_FILIAL = :codigo_empresa)) AND KAVRA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0");
// The EMPENHO marker is an ordinary SQL comment while the lookup runs. DBEdit3Exit replaces it
// with a condition on one code, so the marker must stay where the alias P is visible. The
// description comes first and the code second, which the lookup call relies on.
const QString kEmpenhosDoUsuario = QStringLiteral(
    "SELECT DISTINCT P.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Código Empenho\" FROM KAVRA_GER.OBJETO_CUSTO_FUNCIONARIO O, "
    "KAVRA_GER.EMPENHO_CONTA E, KAVRA_GER.EMPENHO P, KAVRA_GER.GRUPO_EMPENHO G, KAVRA_RH.FUNCIONARIO F "
    "WHERE O.CODIGO_OBJETO_CUSTO = E.CODIGO_OBJETO_CUSTO AND E.CODIGO_EMPRESA = :codigo_empresa AND E.CODIGO_EMPENHO = P.CODIGO_EMPENHO "
    "AND G.ID_GRUPO_EMPENHO = P.ID_GRUPO_EMPENHO AND G.TIPO IN ('D','I') AND O.CODIGO_FUNCIONARIO = F.CODIGO_FUNCIONARIO "
    "AND F.USERNAME = USER AND P.ATIVO = 1 AND P.TIPO_EMPENHO_FINANCEIRO = 1 /*EMPENHO*/");
// The user's active cost objects: of the budget in the company, or of the
// accounting account when it allows several.
const QString kObjetosDoEmpenho = QStringLiteral(
    "SELECT DISTINCT O.DESCRICAO \"Descrição\", C.CODIGO_OBJETO_CUSTO \"Código\" FROM KAVRA_GER.OBJETO_CUSTO O, "
    "KAVRA_GER.OBJETO_CUSTO_FUNCIONARIO C, KAVRA_RH.FUNCIONARIO F, KAVRA_GER.EMPENHO_CONTA E WHERE O.CODIGO_OBJETO_CUSTO = C.CODIGO_OBJETO_CUSTO "
    "AND C.CODIGO_FUNCIONARIO = F.CODIGO_FUNCIONARIO AND F.USERNAME = USER AND O.ATIVO = 1 AND E.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO "
    "AND E.CODIGO_EMPENHO = :codigo_empenho AND E.CODIGO_EMPRESA = :codigo_empresa /*OBJETO*/");
// The OBJETO marker works like the EMPENHO one, but DBEdit2Exit replaces it with a condition on
// O.codigo_objeto_custo. The alias O must therefore stay in each of the three cost object
// statements.
const QString kObjetosDaConta = QStringLiteral(
    "SELECT DISTINCT O.DESCRICAO \"Descrição\", C.CODIGO_OBJETO_CUSTO \"Código\" FROM KAVRA_GER.OBJETO_CUSTO O, "
    "KAVRA_GER.OBJETO_CUSTO_FUNCIONARIO C, KAVRA_RH.FUNCIONARIO F, KAVRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO "
    "WHERE O.CODIGO_OBJETO_CUSTO = C.CODIGO_OBJETO_CUSTO AND C.CODIGO_FUNCIONARIO = F.CODIGO_FUNCIONARIO AND F.USERNAME = USER "
    "AND O.ATIVO = 1 AND CO.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO AND CO.CODIGO_CONTA_CONTABIL = :Codigo_Conta /*OBJETO*/");
// Limited neither to a budget nor to an account. objetosSql picks it under the unified chart when
// the account does not have more than one cost object.
const QString kObjetosDoUsuario = QStringLiteral(
    "SELECT DISTINCT O.DESCRICAO \"Descrição\", C.CODIGO_OBJETO_CUSTO \"Código\" FROM KAVRA_GER.OBJETO_CUSTO O, "
    "KAVRA_GER.OBJETO_CUSTO_FUNCIONARIO C, KAVRA_RH.FUNCIONARIO F WHERE O.CODIGO_OBJETO_CUSTO = C.CODIGO_OBJETO_CUSTO "
    "AND C.CODIGO_FUNCIONARIO = F.CODIGO_FUNCIONARIO AND F.USERNAME = USER AND O.ATIVO = 1 /*OBJETO*/");

void aviso(const QString &texto) {
    ui::Application::instance().dialogs().message(ui::MessageKind::Warning, texto, {}, int(ui::Button::Ok));
}

} // namespace

// Builds the controls in code and hooks them up. The pointer to the detail is kept and used by the
// handlers, so the detail must outlive this dialog.
TF_Titulo_Pagar_Detalhe_Custo::TF_Titulo_Pagar_Detalhe_Custo(QWidget *parent, TF_Titulo_Pagar_Detalhe *Detalhe)
    : TF_DetailGrid2(parent), m_detalhe(Detalhe) {
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Custo"));
    setCaption(QStringLiteral("Distribuição Financeira"));
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    db::DataSource *ds = &Detalhe->DS_Custo_Titulo_Pagar;
    // The read-only variant serves the descriptions: it takes the button face colour and no focus,
    // so tabbing passes over it.
    auto edit = [&](const char *nome, const char *coluna, bool leitura = false) {
        auto *e = new ui::DBEdit(page, QString::fromLatin1(nome));
        e->setDataSource(ds);
        e->setDataField(QString::fromLatin1(coluna));
        if (leitura) {
            ui::setReadOnly(e, true);
            ui::setColor(e, ui::colors::BtnFace);
            e->setFocusPolicy(Qt::NoFocus);
        }
        return e;
    };
    // NoFocus keeps a click from taking the focus away from the edit beside the button.
    auto botao = [&](const char *nome) {
        auto *b = new QPushButton(QStringLiteral("..."), page);
        b->setObjectName(QString::fromLatin1(nome));
        b->setFixedWidth(26);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    DBEdit1 = edit("DBEdit1", "VALOR");
    grid->addWidget(new QLabel(QStringLiteral("Valor"), page), 0, 0);
    grid->addWidget(DBEdit1, 0, 1);
    auto *destino = new QGroupBox(QStringLiteral("Destino"), page);
    GroupBox1 = destino;
    auto *g = new QGridLayout(destino);
    DBEdit2 = edit("DBEdit2", "CODIGO_OBJETO_CUSTO");
    DBEdit2->setParent(destino);
    b_objeto = botao("b_objeto");
    DBText1 = edit("DBText1", "DESCRICAO_OBJETO_CUSTO", true);
    DBEdit3 = edit("DBEdit3", "CODIGO_EMPENHO");
    b_empenho = botao("b_empenho");
    DBText2 = edit("DBText2", "DESCRICAO_EMPENHO", true);
    Label3 = new QLabel(QStringLiteral("Empenho"), destino);
    L_Conta_Contabil = new QLabel(destino);
    L_Conta_Contabil->setObjectName(QStringLiteral("L_Conta_Contabil"));
    // Adding a widget to this layout makes the group box its parent, even if it was created on the
    // page. That matters because mostra disables the group box's controls together for a closed
    // invoice.
    g->addWidget(new QLabel(QStringLiteral("Objeto Custo"), destino), 0, 0);
    g->addWidget(DBEdit2, 0, 1);
    g->addWidget(b_objeto, 0, 2);
    g->addWidget(DBText1, 0, 3);
    g->addWidget(Label3, 1, 0);
    g->addWidget(DBEdit3, 1, 1);
    g->addWidget(b_empenho, 1, 2);
    g->addWidget(DBText2, 1, 3);
    g->addWidget(L_Conta_Contabil, 2, 1, 1, 3);
    grid->addWidget(destino, 1, 0, 1, 4);
    DBMemo1 = new ui::DBMemo(page, QStringLiteral("DBMemo1"));
    DBMemo1->maxLength = 500;
    DBMemo1->setDataSource(ds);
    DBMemo1->setDataField(QStringLiteral("OBSERVACAO"));
    DBMemo1->setMaximumHeight(70);
    grid->addWidget(new QLabel(QStringLiteral("Observaçâo"), page), 2, 0);
    grid->addWidget(DBMemo1, 2, 1, 1, 3);
    // The history's label, edit, button and description share one widget so that mostra can hide
    // the whole line at once.
    Panelhistorico = new QWidget(page);
    auto *h = new QHBoxLayout(Panelhistorico);
    h->setContentsMargins(0, 0, 0, 0);
    DBEdit4 = edit("DBEdit4", "CODIGO_HISTORICO");
    btn_historico = botao("btn_historico");
    DBText4 = edit("DBText4", "DESCRICAO_HISTORICO", true);
    h->addWidget(new QLabel(QStringLiteral("Histórico Contábil"), Panelhistorico));
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit4, btn_historico, DBText4}) h->addWidget(w);
    grid->addWidget(Panelhistorico, 3, 0, 1, 4);
    // Plain labels that are not bound to data. mostra copies their text from the detail, so they
    // show the totals as they stood when the dialog opened.
    DBText13 = new QLabel(page);
    DBText12 = new QLabel(page);
    grid->addWidget(new QLabel(QStringLiteral("Distribuído"), page), 4, 0);
    grid->addWidget(DBText13, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("A Distribuir"), page), 4, 2);
    grid->addWidget(DBText12, 4, 3);
    FormLayout->addWidget(page);

    ExigeCadastro(DBEdit2, QStringLiteral("Objeto Custo"), QStringLiteral("KAVRA_GER.OBJETO_CUSTO"), QStringLiteral("CODIGO_OBJETO_CUSTO"));
    ExigeCadastro(DBEdit4, QStringLiteral("Histórico Contábil"), QStringLiteral("KAVRA_FIS.HISTORICO"), QStringLiteral("CODIGO_HISTORICO"));
    DBEdit2->onExit = [this](QObject *) { DBEdit2Exit(); };
    DBEdit3->onExit = [this](QObject *) { DBEdit3Exit(); };
    DBEdit4->onExit = [this](QObject *) { DBEdit4Exit(); };
    // The lookups end in exit methods that can throw Abort, and guard keeps that from escaping a
    // Qt slot.
    connect(b_objeto, &QPushButton::clicked, this, [this] { guard([this] { b_objetoClick(); }); });
    connect(b_empenho, &QPushButton::clicked, this, [this] { guard([this] { b_empenhoClick(); }); });
    connect(btn_historico, &QPushButton::clicked, this, [this] { guard([this] { btn_historicoClick(); }); });
    LigaPesquisaF3(*this, [this](QWidget *campo) {
        return campo == DBEdit2 ? b_objeto : campo == DBEdit3 ? b_empenho : campo == DBEdit4 ? btn_historico : nullptr;
    });
    // Wraps the handler that the base form installed, captured before onShow is replaced. The
    // first field is set before that handler runs, and mostra runs after it so that its own
    // enabling and disabling has the last word.
    onShow = [this, show = onShow](QObject *s) {
        FirstTabField = DBEdit1;
        if (show) show(s);
        mostra();
    };
    // On the goods-return path the base form's close handler is not called. Pending cached changes
    // are offered for saving here instead, and an answer other than Yes writes nothing.
    onClose = [this, close = onClose](QObject *s, ui::CloseAction &a) {
        if (m_detalhe->RetornoDevolucao()) {
            db::DataSet &l = linha();
            if (MainTable && MainTable->cachedUpdates && AlteracoesAGravar(MainTable)
                && ui::Application::instance().dialogs().confirm(saveQuestion(), ui::Button::Yes | ui::Button::No) == ui::mrYes) {
                // A row still being edited has to be posted first, since applyUpdates sends the
                // changes held in the cache.
                if (l.state() != db::DataSetState::Browse) l.post();
                MainTable->applyUpdates();
                MainTable->commitUpdates();
            }
        } else if (close) {
            close(s, a);
        }
        // The close action may have been set to None by the base handler, which means the dialog
        // stays open. The totals are reloaded only when it really closes.
        if (a != ui::CloseAction::None) m_detalhe->AbreTotalCusto();
    };
}

db::DataSet &TF_Titulo_Pagar_Detalhe_Custo::linha() { return m_detalhe->Q_Custo_Titulo_Pagar; }

// Taken from the payable and not from the distribution row, so budgets, cost objects and accounts
// are checked against the title's company.
QVariant TF_Titulo_Pagar_Detalhe_Custo::empresa() const { return m_detalhe->titulo().fieldByName(QStringLiteral("CODIGO_EMPRESA")).value(); }

// Sets the dialog up for the current row. The order matters: the buttons are reset, the chart
// setting is read, the target fields are opened or closed, the account rules may then lock the
// cost object, and a closed invoice finally disables the editing.
void TF_Titulo_Pagar_Detalhe_Custo::mostra() {
    // Undoes what an earlier show may have left behind, since the closed invoice branch below
    // disables the save button.
    B_Grava->setEnabled(true);
    Grava1->setEnabled(true);
    B_Novo->setEnabled(!m_detalhe->RetornoDevolucao());
    plano_contas_unificado = LeConfiguracao(QStringLiteral("plano_contas_unificado")).toInt();
    // A row whose ORIGEM is "A" keeps its cost object and budget as they are. Its value can still
    // be changed, because DBEdit1 is not in the list below.
    const bool destinoLivre = linha().fieldByName(QStringLiteral("ORIGEM")).asString() != u"A";
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit3, DBEdit2, b_objeto, b_empenho}) w->setEnabled(destinoLivre);
    // A new row has no account yet, so the text of the previous row is cleared. For other rows
    // DBEdit2Exit fills it, and with the cost object edit disabled that method merely refreshes
    // the account text.
    if (linha().state() == db::DataSetState::Insert) L_Conta_Contabil->clear();
    else DBEdit2Exit();
    // Has to follow the enabling above, which would otherwise reopen a cost object that the
    // account locks.
    if (linha().state() == db::DataSetState::Edit && plano_contas_unificado == 1)
        verifica_conta_contabil(linha().fieldByName(QStringLiteral("CODIGO_EMPENHO")).value());
    Label3->setText(plano_contas_unificado == 1 ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
    L_Conta_Contabil->setVisible(plano_contas_unificado != 1);
    // Any value of the parameter other than 1 hides the accounting history line.
    const QVariant visualiza = AbreConsulta(QStringLiteral("SELECT /*PRG #6101*/ h.valor_n visualiza FROM kavra_fis.parametro_contabil h "
                                                           "WHERE h.parametro = 'p$_visualiza_historico_titulo_pagar'"))
                                   ->field(0)
                                   .value();
    Panelhistorico->setVisible(visualiza.toInt() == 1);
    // Stands after the other enabling steps so that it overrides them. The value edit and the two
    // buttons are named separately because they lie outside the group box.
    if (m_detalhe->v_nota_entrada_fechado == 1) {
        HabilitaControles(GroupBox1, false);
        for (QWidget *w : std::initializer_list<QWidget *>{DBEdit1, B_Novo, B_Grava}) w->setEnabled(false);
    }
    const db::Query &total = m_detalhe->Q_Total_Custo;
    DBText13->setText(m_detalhe->LabelDistribuido->text());
    // With the total query closed there is no remaining amount to show, so the label is left
    // blank.
    DBText12->setText(total.isActive() ? m_detalhe->LabelADistribuir->text() : QString());
}

// Reads the account behind the code into Conta and opens or locks the cost object to suit it.
// Conta is also what objetosSql and the cost object lookup read afterwards, so this must run again
// whenever the code may have changed.
void TF_Titulo_Pagar_Detalhe_Custo::verifica_conta_contabil(const QVariant &codigo_empenho) {
    Conta = CustoTituloPagarRegras::LeContaContabil(codigo_empenho, empresa(), plano_contas_unificado == 1);
    switch (ContaContabilRegras::AplicaObjetoCusto(linha(), Conta)) {
    case ContaContabilRegras::ObjetoCusto::Livre:
        // Opens the cost object again after an earlier account had locked it. A row with ORIGEM
        // "A" is left out, as its target stays closed regardless of the account.
        if (linha().fieldByName(QStringLiteral("ORIGEM")).asString() != u"A") {
            b_objeto->setEnabled(true);
            ui::setReadOnly(DBEdit2, false);
        }
        break;
    case ContaContabilRegras::ObjetoCusto::Unico:
    case ContaContabilRegras::ObjetoCusto::SemCentro:
        b_objeto->setEnabled(false);
        ui::setReadOnly(DBEdit2, true);
        break;
    }
}

// Saves the row in three steps: a budget must be present, the unified chart's account rules are
// applied once more, and the row is written. A code made of blanks counts as missing.
void TF_Titulo_Pagar_Detalhe_Custo::Grava() {
    db::DataSet &l = linha();
    if (l.fieldByName(QStringLiteral("CODIGO_EMPENHO")).asString().trimmed().isEmpty()) {
        ui::Application::instance().dialogs().message(ui::MessageKind::Information, QStringLiteral("Cadastre um empenho válido!"), {},
                                                      int(ui::Button::Ok));
        DBEdit3->setFocus();
        throw Abort();
    }
    if (plano_contas_unificado == 1) verifica_conta_contabil(l.fieldByName(QStringLiteral("CODIGO_EMPENHO")).value());
    // The normal path leaves the saving to the base form. The goods-return path posts and applies
    // the cached row itself, as its close handler does.
    if (!m_detalhe->RetornoDevolucao()) {
        TF_DetailGrid2::Grava();
    } else {
        try {
            if (l.state() != db::DataSetState::Browse) l.post();
            MainTable->applyUpdates();
            MainTable->commitUpdates();
        } catch (...) {
            // When the post succeeded but applying or committing failed, the row is back in browse
            // state. It is put into edit again so the user can correct it, and the exception still
            // reaches the caller. If the post itself failed, the row has not left its editing
            // state.
            if (l.state() == db::DataSetState::Browse) l.edit();
            throw;
        }
    }
    // Reached just after a successful save, because each failure above leaves by an exception.
    m_detalhe->GeraCustoTituloPagar();
}

void TF_Titulo_Pagar_Detalhe_Custo::b_empenhoClick() {
    const QString sql = plano_contas_unificado == 1 ? kEmpenhosUnificado : kEmpenhosDoUsuario;
    std::unique_ptr<TF_PesquisaGlobal2> propria;
    TF_PesquisaGlobal2 *dialogo = F_PesquisaGlobal2;
    if (!dialogo) dialogo = (propria = std::make_unique<TF_PesquisaGlobal2>(this)).get();
    // The code is the second column of both budget statements, hence the 2. The description in
    // column 1 is what the search starts on.
    const QVariant escolhido = dialogo->Open(sql, {{QStringLiteral("codigo_empresa"), empresa()}}, 2, 1, 1, pgWordSearch);
    if (escolhido.isNull()) return;
    db::DataSet &l = linha();
    if (l.state() == db::DataSetState::Browse) l.edit();
    l.fieldByName(QStringLiteral("CODIGO_EMPENHO")).setValue(escolhido);
    // A value set from code does not trigger the edit's exit, so it is called here to check the
    // account and fill in the description.
    DBEdit3Exit();
}

// Checks the budget code with the same statement that the lookup lists from, narrowed to one code.
// A typed code therefore passes under the same conditions that would make the lookup offer it.
void TF_Titulo_Pagar_Detalhe_Custo::DBEdit3Exit() {
    db::DataSet &l = linha();
    if (!DBEdit3->isEnabled() || l.fieldByName(QStringLiteral("CODIGO_EMPENHO")).asString().isEmpty()) return;
    const QVariant codigo = l.fieldByName(QStringLiteral("CODIGO_EMPENHO")).value();
    // The account rules come first, so the cost object is already opened or locked for the new
    // code when the check below refuses it.
    if (plano_contas_unificado == 1) verifica_conta_contabil(codigo);
    QString sql = plano_contas_unificado == 1 ? kEmpenhosUnificado : kEmpenhosDoUsuario;
    sql.replace(QStringLiteral("/*EMPENHO*/"), QStringLiteral("AND P.CODIGO_EMPENHO = :codigo_empenho"));
    if (AbreConsulta(sql, {{QStringLiteral("codigo_empresa"), empresa()}, {QStringLiteral("codigo_empenho"), codigo}})->isEmpty()) {
        aviso(plano_contas_unificado == 1
                  ? QStringLiteral("Esta conta contábil pode não estar cadastrada, pode não estar ativa ou não estar marcada como visível para o "
                                   "módulo financeiro! Verifique o cadastro de Conta Contábil!")
                  : QStringLiteral("Este empenho pode não estar cadastrado ou então não permitido para o usuário, pode não estar ativo ou não "
                                   "ser um empenho financeiro! Verifique no cadastro de empenho!"));
        DBEdit3->setFocus();
        throw Abort();
    }
    // The text joins code and description: a code 310 described as Frete gives "(310) Frete".
    l.fieldByName(QStringLiteral("DESCRICAO_EMPENHO"))
        .setValue(BuscaValor(QStringLiteral("KAVRA_GER.Empenho"), QStringLiteral("  '('||trim(Codigo_Empenho)||') '||trim(Descricao) "),
                             QStringLiteral("CODIGO_EMPENHO"), codigo));
}

// The database function picks the account from budget, company and cost object together, so the
// text has to be fetched again when one of them changes. The account may belong to the title's
// company or to one that lists it as a branch in FILIAL.
QString TF_Titulo_Pagar_Detalhe_Custo::contaDoObjeto() {
    db::DataSet &l = linha();
    return AbreConsulta(QStringLiteral("SELECT /*PRG #4046*/ CC.Conta || ' - ' ||CC.Descricao Conta_Contabil FROM KAVRA_FIS.conta_contabil CC "
                                       "WHERE CC.Conta = KAVRA_FIN.PROCURA_CONTA_EMPENHO(:EMPENHO, :EMPRESA, :OBJETO) "
                                       "AND (CC.CODIGO_EMPRESA = :EMPRESA OR CC.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM KAVRA_FIS.FILIAL FI "
                                       "WHERE FI.CODIGO_EMPRESA_FILIAL = :EMPRESA))"),
                        {{QStringLiteral("EMPENHO"), l.fieldByName(QStringLiteral("CODIGO_EMPENHO")).value()},
                         {QStringLiteral("EMPRESA"), empresa()},
                         {QStringLiteral("OBJETO"), l.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).value()}})
        ->field(0)
        .asString();
}

// Without the unified chart the cost objects come from the budget. With it, an account with 3 cost
// objects limits the choice to those, while one with 1 or 0 falls back on the user's active
// objects.
static QString objetosSql(int planoUnificado, const CustoTituloPagarRegras::ContaContabil &conta) {
    if (planoUnificado != 1) return kObjetosDoEmpenho;
    return conta.possuiObjetoCusto > 1 ? kObjetosDaConta : kObjetosDoUsuario;
}

void TF_Titulo_Pagar_Detalhe_Custo::b_objetoClick() {
    db::DataSet &l = linha();
    // Brings Conta up to date before objetosSql and the Codigo_Conta parameter below depend on it.
    if (plano_contas_unificado == 1) verifica_conta_contabil(l.fieldByName(QStringLiteral("CODIGO_EMPENHO")).value());
    std::unique_ptr<TF_PesquisaGlobal2> propria;
    TF_PesquisaGlobal2 *dialogo = F_PesquisaGlobal2;
    if (!dialogo) dialogo = (propria = std::make_unique<TF_PesquisaGlobal2>(this)).get();
    const QVariant escolhido = dialogo->Open(objetosSql(plano_contas_unificado, Conta),
                                             {{QStringLiteral("codigo_empresa"), empresa()},
                                              {QStringLiteral("codigo_empenho"), l.fieldByName(QStringLiteral("CODIGO_EMPENHO")).value()},
                                              {QStringLiteral("Codigo_Conta"), Conta.codigo}},
                                             2, 1, 1, pgWordSearch);
    if (escolhido.isNull()) return;
    if (l.state() == db::DataSetState::Browse) l.edit();
    l.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).setValue(escolhido);
    DBEdit2Exit();
}

// Checks the cost object against the statement the lookup would use, then fills in its description
// and the account text. A disabled edit can't have been changed by the user, so just the account
// text is refreshed and no check can abort the show.
void TF_Titulo_Pagar_Detalhe_Custo::DBEdit2Exit() {
    db::DataSet &l = linha();
    if (!DBEdit2->isEnabled()) {
        L_Conta_Contabil->setText(contaDoObjeto());
        return;
    }
    if (l.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).isNull()) return;
    if (plano_contas_unificado == 1) verifica_conta_contabil(l.fieldByName(QStringLiteral("CODIGO_EMPENHO")).value());
    QString sql = objetosSql(plano_contas_unificado, Conta);
    // Turns the lookup's list into a test for one code, leaving its other conditions in force.
    sql.replace(QStringLiteral("/*OBJETO*/"), QStringLiteral("AND O.codigo_objeto_custo = :objeto_custo"));
    auto q = std::make_unique<db::Query>(QStringLiteral("Data_Base"));
    // The text has to be set before the loop, which looks for each parameter in it and skips those
    // the chosen statement does not use.
    q->sql().setText(sql);
    // The three statements name different ones of these.
    for (const auto &[nome, valor] : QList<std::pair<QString, QVariant>>{
             {QStringLiteral("codigo_empresa"), empresa()},
             {QStringLiteral("codigo_empenho"), l.fieldByName(QStringLiteral("CODIGO_EMPENHO")).value()},
             {QStringLiteral("Codigo_Conta"), Conta.codigo},
             {QStringLiteral("objeto_custo"), l.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).value()}})
        if (db::Param *p = q->params().findParam(nome)) p->setValue(valor);
    q->open();
    if (q->isEmpty()) {
        aviso(plano_contas_unificado == 1
                  ? QStringLiteral("Este objeto de custo pode não estar cadastrado ou então não permitido para o usuário, pode não estar ativo ou "
                                   "não pertencer a esta conta contábil! Verifique no cadastro de Conta Contábil!")
                  : QStringLiteral("Este objeto de custo pode não estar cadastrado ou então não permitido para o usuário, pode não estar ativo ou "
                                   "não pertencer a este empenho! Verifique no cadastro de empenho!"));
        // The user is put back on the refused code and the Abort stops the exit, so the
        // description and the account text are not updated for it.
        DBEdit2->setFocus();
        throw Abort();
    }
    l.fieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")).setValue(q->field(0).value());
    L_Conta_Contabil->setText(contaDoObjeto());
}

void TF_Titulo_Pagar_Detalhe_Custo::btn_historicoClick() {
    std::unique_ptr<TF_PesquisaGlobal2> propria;
    TF_PesquisaGlobal2 *dialogo = F_PesquisaGlobal2;
    if (!dialogo) dialogo = (propria = std::make_unique<TF_PesquisaGlobal2>(this)).get();
    // Here the code is the first column and the description the second, so the result column is 1,
    // unlike the 2 of the budget and cost object lookups.
    const QVariant escolhido = dialogo->Open(QStringLiteral("SELECT /*PRG #6101*/ codigo_historico \"Código\", descricao \"Descrição\" "
                                                            "FROM kavra_fis.historico ORDER BY descricao"),
                                             1, 2, 3, pgWordSearch);
    if (escolhido.isNull()) return;
    db::DataSet &l = linha();
    if (l.state() == db::DataSetState::Browse) l.edit();
    l.fieldByName(QStringLiteral("CODIGO_HISTORICO")).setValue(escolhido);
    // The row stores both the code that the user sees and the history's ID, so choosing an entry
    // has to set the two together.
    l.fieldByName(QStringLiteral("ID_HISTORICO"))
        .setValue(BuscaValor(QStringLiteral("KAVRA_FIS.HISTORICO"), QStringLiteral("ID_HISTORICO"), QStringLiteral("CODIGO_HISTORICO"), escolhido));
    DBEdit4Exit();
}

void TF_Titulo_Pagar_Detalhe_Custo::DBEdit4Exit() {
    db::DataSet &l = linha();
    l.fieldByName(QStringLiteral("DESCRICAO_HISTORICO"))
        .setValue(BuscaValor(QStringLiteral("KAVRA_FIS.HISTORICO"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_HISTORICO"),
                             l.fieldByName(QStringLiteral("CODIGO_HISTORICO")).value()));
}
