/*
 * Runs the cheque printing screen: the user picks bank, agency and account, and the account's
 * cheques are listed from work_cheque. The exit handlers turn the typed codes into
 * FSequencialAgencia and seq_conta, in that order, and the list, the total and the number range
 * all depend on seq_conta. B_PrintClick reads the lines of the range once and takes them through
 * fronts, numbering, backs, copies and report before removing them from the list. The work table
 * is created in FormCreate and removed in FormDestroy. Without the right to record movements,
 * FSomenteLeitura blocks the actions that change data.
 */
#include "payables/U_Impressao_Cheque_Brisoma.h"

#include "frame/C_PesquisaGlobal.h"
#include "frame/KavraFin.h"
#include "frame/U_KAVRA.h"
#include "payables/ColunaGrade.h"
#include "payables/CopiaCheque.h"
#include "payables/TrabalhoCheque.h"
#include "payables/U_Impressao_Cheque_Adiciona_Brisoma.h"
#include "payables/U_Impressao_Cheque_Brisoma_Numero.h"
#include "payables/U_Impressao_Cheque_Modifica_Brisoma.h"
#include "payables/U_Rel_Cheque_Emitido.h"
#include "payables/U_Relatorio_Recibo.h"
#include "platform/core/ArquivoInteiro.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/core/Temporarios.h"
#include "platform/desktop/Desktop.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/RecordThenShow.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>

#include <algorithm>
#include <memory>

using namespace kavra;

// Set by the constructor and cleared by the destructor, so it is null when no such screen exists.
TF_Impressao_Cheque_Brisoma *F_Impressao_Cheque_Brisoma = nullptr;

namespace {

// Ends without a WHERE or ORDER BY, because abreTrabalho appends both.
// SEQUENCIAL_MOVIMENTO_BANCARIO must stay in the list: it is the key for updates, deletions and
// the selected rows.
const QString kSqlTrabalho = QStringLiteral(
    "SELECT DOCUMENTO, NOMINAL, VALOR, IMPRIME, RECIBO, SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, DATA "
    "FROM work_cheque");

ui::Dialogs &dialogos() { return ui::Application::instance().dialogs(); }

// The validator works with int, so maximo must fit in one; the largest used here, 999999999, does.
// The field owns its validator.
QLineEdit *campoNumero(QWidget *pai, const char *nome, int maximo) {
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setValidator(new QIntValidator(0, maximo, e));
    e->setAlignment(Qt::AlignRight);
    return e;
}

ui::SpeedButton *botao(QWidget *pai, const char *nome, const QString &texto, const QString &dica = {}) {
    auto *b = new ui::SpeedButton(pai, QString::fromLatin1(nome), texto);
    if (!dica.isEmpty()) b->setToolTip(dica);
    return b;
}

} // namespace

TF_Impressao_Cheque_Brisoma::TF_Impressao_Cheque_Brisoma(QWidget *parent) : TF_Single_Form(parent) {
    setObjectName(QStringLiteral("F_Impressao_Cheque_Brisoma"));
    setCaption(QStringLiteral("Impressão dos Cheques"));
    resize(720, 520);
    // Default folder for the copy file; ImprimeCopia chooses how to write the file by comparing
    // this folder with the program's temporary one.
    PastaCopia = desktop::tempFolder();

    Q_Work.name = QStringLiteral("Q_Work");
    Q_Work.updateObject = &UpdateSQL_Work;
    // Only the payee is changed on the list; the rest comes from the movement.
    UpdateSQL_Work.modifySql = QStringLiteral(
        "UPDATE work_cheque SET NOMINAL = :NOMINAL WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :OLD_SEQUENCIAL_MOVIMENTO_BANCARIO");

    B_Print = ToolBarStrip->addButton(QStringLiteral("B_Print"), QStringLiteral("&Cheque"), QStringLiteral("Imprime cheques"));
    b_verso = ToolBarStrip->addButton(QStringLiteral("b_verso"), QStringLiteral("&Verso"));
    SpeedButton1 = ToolBarStrip->addButton(QStringLiteral("SpeedButton1"), QStringLiteral("Cóp&ia "),
                                           QStringLiteral("Imprime cópia de cheque"));
    b_relacao = ToolBarStrip->addButton(QStringLiteral("b_relacao"), QStringLiteral("&Relação"));
    SpeedButton2 = ToolBarStrip->addButton(QStringLiteral("SpeedButton2"), QStringLiteral("Reci&bo"),
                                           QStringLiteral("Imprime recibo"));

    auto *conta = new QGridLayout;
    conta->setContentsMargins(8, 8, 8, 4);
    AdrockSpinEdit1 = campoNumero(this, "AdrockSpinEdit1", 999);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(10);
    AdrockSpinEdit2 = new QLineEdit(this);
    AdrockSpinEdit2->setObjectName(QStringLiteral("AdrockSpinEdit2"));
    AdrockSpinEdit2->setMaxLength(15);
    b_conta = botao(this, "b_conta", QStringLiteral("..."));
    SpeedButton3 = botao(this, "SpeedButton3", QStringLiteral("..."));
    SpeedButton4 = botao(this, "SpeedButton4", QStringLiteral("..."));
    Label_Banco = new QLabel(this);
    Label_Agencia = new QLabel(this);
    Label_Conta = new QLabel(this);
    // Each entry ties a caption, a field, its lookup button and its name label, so the loop below
    // can lay out the three rows alike.
    const struct {
        const char *rotulo;
        QLineEdit *campo;
        ui::SpeedButton *pesquisa;
        QLabel *nome;
    } linhas[] = {{"Banco", AdrockSpinEdit1, b_conta, Label_Banco},
                  {"Agência", Edit1, SpeedButton3, Label_Agencia},
                  {"Conta", AdrockSpinEdit2, SpeedButton4, Label_Conta}};
    const int letra = fontMetrics().horizontalAdvance(u'0');
    AdrockSpinEdit1->setMaximumWidth(letra * 7);
    Edit1->setMaximumWidth(letra * 12);
    AdrockSpinEdit2->setMaximumWidth(letra * 17);
    int l = 0;
    for (const auto &linha : linhas) {
        conta->addWidget(new QLabel(QString::fromUtf8(linha.rotulo), this), l, 0);
        conta->addWidget(linha.campo, l, 1);
        conta->addWidget(linha.pesquisa, l, 2);
        conta->addWidget(linha.nome, l, 3);
        ++l;
    }
    conta->setColumnStretch(3, 1);

    auto *numeracao = new QGroupBox(QStringLiteral("Numeração de Cheques"), this);
    auto *numeracaoLayout = new QHBoxLayout(numeracao);
    AdrockSpinEdit3 = campoNumero(numeracao, "AdrockSpinEdit3", 999999999);
    AdrockSpinEdit4 = campoNumero(numeracao, "AdrockSpinEdit4", 999999999);
    AdrockSpinEdit3->setText(QStringLiteral("0"));
    AdrockSpinEdit4->setText(QStringLiteral("999999"));
    numeracaoLayout->addWidget(new QLabel(QStringLiteral("Inicial"), numeracao));
    numeracaoLayout->addWidget(AdrockSpinEdit3);
    numeracaoLayout->addWidget(new QLabel(QStringLiteral("Final"), numeracao));
    numeracaoLayout->addWidget(AdrockSpinEdit4);
    conta->addWidget(numeracao, 0, 4, 3, 1);
    b_executa = botao(this, "b_executa", QStringLiteral("Executa a consulta"));
    // The only way to the list: the keyboard reaches it too.
    b_executa->setFocusPolicy(Qt::StrongFocus);
    conta->addWidget(b_executa, 3, 4);
    FormLayout->addLayout(conta);

    DBGrid1 = new ui::DBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(&DS_Work);
    DBGrid1->setReadOnly(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be selected because the receipt is issued for a set of cheques.
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ui::GridColumn valor = ColunaGrade("VALOR", "Valor", 14);
    valor.displayFormat = QStringLiteral("###,###,##0.00");
    DBGrid1->setColumns({ColunaGrade("DOCUMENTO", "Documento", 10), ColunaGrade("NOMINAL", "Nominal", 45), valor});
    FormLayout->addWidget(DBGrid1, 1);

    auto *rodape = new QHBoxLayout;
    rodape->setContentsMargins(8, 4, 8, 8);
    B_selecionar = botao(this, "B_selecionar", QStringLiteral("Selecio&nar Todos"));
    b_adiciona = botao(this, "b_adiciona", QStringLiteral("&Adiciona"));
    b_modifica = botao(this, "b_modifica", QStringLiteral("&Modifica"));
    b_exclui = botao(this, "b_exclui", QStringLiteral("&Exclui"));
    for (auto *b : {B_selecionar, b_adiciona, b_modifica, b_exclui}) rodape->addWidget(b);
    rodape->addStretch();
    rodape->addWidget(new QLabel(QStringLiteral("Valor Total"), this));
    Label_Total = new QLabel(this);
    Label_Total->setObjectName(QStringLiteral("Label_Total"));
    Label_Total->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("999.999.999,99")));
    Label_Total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rodape->addWidget(Label_Total);
    FormLayout->addLayout(rodape);

    // Wraps an exit handler so that it cannot run inside another one. A refused value opens a
    // message and moves the focus, which can make a field emit editingFinished again; FOcupado
    // makes that second call return at once. The flag is set outside guard, so it stays on until
    // guard has dealt with the error, and the rollback restores it however the block ends.
    const auto saida = [this](void (TF_Impressao_Cheque_Brisoma::*handler)()) {
        return [this, handler] {
            if (FOcupado) return;
            QScopedValueRollback ocupado(FOcupado, true);
            ui::Form::guard([this, handler] { (this->*handler)(); });
        };
    };
    QObject::connect(AdrockSpinEdit1, &QLineEdit::editingFinished, this, saida(&TF_Impressao_Cheque_Brisoma::AdrockSpinEdit1Exit));
    QObject::connect(Edit1, &QLineEdit::editingFinished, this, saida(&TF_Impressao_Cheque_Brisoma::Edit1Exit));
    QObject::connect(AdrockSpinEdit2, &QLineEdit::editingFinished, this, saida(&TF_Impressao_Cheque_Brisoma::AdrockSpinEdit2Exit));
    b_conta->onClick = [this](QObject *s) { b_contaClick(s); };
    SpeedButton3->onClick = [this](QObject *s) { SpeedButton3Click(s); };
    SpeedButton4->onClick = [this](QObject *s) { SpeedButton4Click(s); };
    b_executa->onClick = [this](QObject *s) { b_executaClick(s); };
    B_Print->onClick = [this](QObject *s) { B_PrintClick(s); };
    b_verso->onClick = [this](QObject *s) { b_versoClick(s); };
    SpeedButton1->onClick = [this](QObject *s) { SpeedButton1Click(s); };
    b_relacao->onClick = [this](QObject *s) { b_relacaoClick(s); };
    SpeedButton2->onClick = [this](QObject *s) { SpeedButton2Click(s); };
    B_selecionar->onClick = [this](QObject *s) { B_selecionarClick(s); };
    b_adiciona->onClick = [this](QObject *s) { b_adicionaClick(s); };
    b_modifica->onClick = [this](QObject *s) { b_modificaClick(s); };
    b_exclui->onClick = [this](QObject *s) { b_excluiClick(s); };
    // Goes through the button's state, so a double click does nothing on an empty list or without
    // the right to record.
    DBGrid1->onDblClick = [this](QObject *s) {
        if (b_modifica->isEnabled()) b_modificaClick(s);
    };
    // The handler already in place is copied into the capture before onCreate is replaced, so it
    // runs first and FormCreate follows. onDestroy is chained in the same way.
    onCreate = [this, criacao = onCreate](QObject *s) {
        criacao(s);
        FormCreate(s);
    };
    onDestroy = [this, destruicao = onDestroy](QObject *s) {
        destruicao(s);
        FormDestroy(s);
    };
    F_Impressao_Cheque_Brisoma = this;
}

TF_Impressao_Cheque_Brisoma::~TF_Impressao_Cheque_Brisoma() {
    // DS_Work is a member and goes away before the grid, which the QWidget base frees later, so
    // the grid has to let go of it here.
    DBGrid1->setDataSource(nullptr);
    // Cleared just when it still points here, so closing an older screen does not wipe the pointer
    // to a newer one.
    if (F_Impressao_Cheque_Brisoma == this) F_Impressao_Cheque_Brisoma = nullptr;
}

// ------------------------------------------------------------ opening and closing

void TF_Impressao_Cheque_Brisoma::FormCreate(QObject *) {
    // The list buttons start disabled; AtualizaLista enables them once there are rows.
    habilitaLista(false);
    FSomenteLeitura = !TrabalhoCheque::PodeGravarMovimentos();
    b_adiciona->setEnabled(!FSomenteLeitura);
    TrabalhoCheque::CriaTabela();
    // Set after CriaTabela returns: if creation throws, FormDestroy does not try to remove a table
    // that was not made.
    FTabelaCriada = true;
    abreTrabalho(QString());
    // Built once and reused by b_modificaClick for each change. It shares DS_Work, so it works on
    // the same current row as the grid.
    FModifica = new TF_Impressao_Cheque_Modifica_Brisoma(this, &DS_Work);
    FModifica->create();
}

void TF_Impressao_Cheque_Brisoma::FormDestroy(QObject *) {
    // The query is closed before the table it reads is removed.
    Q_Work.close();
    if (FTabelaCriada) TrabalhoCheque::RemoveTabela();
}

// Filtro is a bare SQL condition, or empty for no filter. It is joined into the text as it stands,
// so it must be built by code: "A = 1" gives "... FROM work_cheque WHERE A = 1 ORDER BY
// DOCUMENTO".
void TF_Impressao_Cheque_Brisoma::abreTrabalho(const QString &Filtro) {
    Q_Work.close();
    Q_Work.sql().setText(kSqlTrabalho + (Filtro.isEmpty() ? QString() : u" WHERE "_qs + Filtro) + u" ORDER BY DOCUMENTO"_qs);
    Q_Work.open();
}

// b_adiciona is left out because adding must also work on an empty list; FormCreate sets it from
// the user's right. The read-only part has to come second, since the first loop may have just
// enabled the same buttons.
void TF_Impressao_Cheque_Brisoma::habilitaLista(bool TemLinhas) {
    for (auto *b : {B_Print, SpeedButton1, b_modifica, b_exclui, SpeedButton2, b_verso, b_relacao, B_selecionar})
        b->setEnabled(TemLinhas);
    // Printing numbers the movements and the list feeds it: both need the right.
    if (FSomenteLeitura)
        for (auto *b : {B_Print, b_modifica, b_exclui}) b->setEnabled(false);
}

// Call this after any change to seq_conta or to the rows of work_cheque: it reopens the query for
// the account, then brings the buttons and the total into line.
void TF_Impressao_Cheque_Brisoma::AtualizaLista() {
    abreTrabalho(TrabalhoCheque::FiltroConta(seq_conta));
    habilitaLista(!Q_Work.isEmpty());
    AtualizaTotal();
}

// The total is asked for by account and not added up from the grid, so it can be refreshed without
// reopening the list.
void TF_Impressao_Cheque_Brisoma::AtualizaTotal() {
    Label_Total->setText(ptbr::formatFloat(QStringLiteral("###,###,##0.00"), TrabalhoCheque::TotalConta(seq_conta)));
}

// ------------------------------------------------------------ account choice

void TF_Impressao_Cheque_Brisoma::recusa(const QString &Mensagem, QWidget *Foco) {
    dialogos().error(Mensagem);
    if (Foco) Foco->setFocus();
    // This method does not return. Callers rely on that when they use an optional right after
    // testing it, as in AdrockSpinEdit1Exit.
    throw Abort();
}

// Empty or non-numeric text gives 0, which the callers treat as not filled in.
qlonglong TF_Impressao_Cheque_Brisoma::numero(QLineEdit *Edit) const { return Edit->text().trimmed().toLongLong(); }

int TF_Impressao_Cheque_Brisoma::banco() const { return int(numero(AdrockSpinEdit1)); }

QString TF_Impressao_Cheque_Brisoma::NomeBanco() const { return Label_Banco->text(); }

// A new bank invalidates everything below it, so the agency and account fields and their names are
// cleared and then refilled from the bank's default account, if it has one.
void TF_Impressao_Cheque_Brisoma::AdrockSpinEdit1Exit() {
    // Back to 0 so that AdrockSpinEdit2Exit proposes a number for the new account; it leaves any
    // other value alone.
    AdrockSpinEdit3->setText(QStringLiteral("0"));
    AdrockSpinEdit4->setText(QStringLiteral("999999"));
    if (banco() == 0) return;
    const auto b = TrabalhoCheque::LeBanco(banco());
    if (!b) recusa(QStringLiteral("Banco Inexistente !"), AdrockSpinEdit1);
    Label_Banco->setText(b->Nome);
    Edit1->clear();
    AdrockSpinEdit2->clear();
    Label_Agencia->clear();
    Label_Conta->clear();
    if (const auto padrao = TrabalhoCheque::LeContaPadrao(b->ContaPadrao)) {
        Edit1->setText(padrao->Agencia);
        // setText does not emit editingFinished, so both exit handlers are called here. The agency
        // comes first because the account is searched within FSequencialAgencia.
        Edit1Exit();
        AdrockSpinEdit2->setText(padrao->NumeroConta);
        AdrockSpinEdit2Exit();
    }
}

// The key is zeroed before the search, so an empty or unknown agency does not leave the previous
// one in force.
void TF_Impressao_Cheque_Brisoma::Edit1Exit() {
    FSequencialAgencia = 0;
    if (Edit1->text().isEmpty()) return;
    const auto agencia = TrabalhoCheque::LeAgencia(banco(), Edit1->text());
    if (!agencia) recusa(QStringLiteral("Agência Inexistente !"), Edit1);
    FSequencialAgencia = agencia->Sequencial;
    Label_Agencia->setText(agencia->Nome);
}

// Looks up the account inside the agency already resolved. seq_conta is zeroed first, so a blank,
// "0" or unknown number leaves no account chosen. A first number typed by the user is kept; just 0
// is replaced by a proposal.
void TF_Impressao_Cheque_Brisoma::AdrockSpinEdit2Exit() {
    seq_conta = 0;
    const QString numeroConta = AdrockSpinEdit2->text().trimmed();
    // The number is kept as text, so this compares with the string "0"; "00" would go on to the
    // search.
    if (numeroConta.isEmpty() || numeroConta == u"0") return;
    const auto c = TrabalhoCheque::LeConta(FSequencialAgencia, numeroConta);
    if (!c) recusa(QStringLiteral("Conta Inexistente !"), AdrockSpinEdit2);
    Label_Conta->setText(c->Nome);
    seq_conta = int(c->Sequencial);
    // The next number after the account's highest, compared as numbers, so
    // a number already given is never proposed again.
    if (numero(AdrockSpinEdit3) == 0)
        AdrockSpinEdit3->setText(QString::number(EmissaoCheque::ProximoNumeroCheque(seq_conta)));
}

// Common path of the three lookups: runs Sql in the search dialog, puts the chosen code in Campo
// and calls Saida to resolve it as if it had been typed.
void TF_Impressao_Cheque_Brisoma::pesquisa(QLineEdit *Campo, const QString &Sql,
                                           void (TF_Impressao_Cheque_Brisoma::*Saida)()) {
    // Moving the focus first lets a field being left run its exit handler before the bank and
    // agency are read below.
    Campo->setFocus();
    std::unique_ptr<TF_PesquisaGlobal> propria;
    TF_PesquisaGlobal *dialogo = PesquisaGlobal(this, propria);
    dialogo->Query.close();
    dialogo->Query.sql().setText(Sql);
    // All three values are offered to every query, and findParam skips those its SQL does not
    // name. The bank lookup takes none, the agency lookup takes banco, and the account lookup
    // takes agencia and empresa.
    for (const auto &[nome, valor] : {std::pair{QStringLiteral("banco"), QVariant(banco())},
                                      std::pair{QStringLiteral("agencia"), QVariant(FSequencialAgencia)},
                                      std::pair{QStringLiteral("empresa"), EmpresaAtual()}})
        if (auto *p = dialogo->Query.params().findParam(nome)) p->setValue(valor);
    dialogo->ResultField = 1;
    dialogo->WordSearch = true;
    const QVariant escolhido = dialogo->Open();
    // Nothing was chosen: the field and the keys already resolved stay as they were.
    if (escolhido.isNull()) return;
    Campo->setText(escolhido.toString());
    // Saida is called directly here, not through the wrapper from the constructor, so the flag is
    // set by hand to ignore exit events raised while it runs.
    QScopedValueRollback ocupado(FOcupado, true);
    (this->*Saida)();
}

// The lookup turns the typed text into an upper-case LIKE pattern (it adds
// the "%"), so names are matched with LIKE on their upper case.
void TF_Impressao_Cheque_Brisoma::b_contaClick(QObject *) {
    pesquisa(AdrockSpinEdit1,
             QStringLiteral("SELECT CODIGO_BANCO \"Código\", NOME \"Nome do Banco\" FROM KAVRA_FIN.BANCO "
                            "WHERE UPPER(NOME) LIKE :wordsearch ORDER BY CODIGO_BANCO"),
             &TF_Impressao_Cheque_Brisoma::AdrockSpinEdit1Exit);
}

// Lists the agencies of the bank now in the bank field, so the bank has to be filled in first.
void TF_Impressao_Cheque_Brisoma::SpeedButton3Click(QObject *) {
    pesquisa(Edit1,
             QStringLiteral("SELECT Codigo_Agencia \"Código\", Nome \"Nome\" FROM KAVRA_FIN.AGENCIA "
                            "WHERE Codigo_Banco = :banco AND UPPER(Nome) LIKE :WordSearch ORDER BY Codigo_Agencia"),
             &TF_Impressao_Cheque_Brisoma::Edit1Exit);
}

// Limited to the resolved agency and the current company: the agency must have passed Edit1Exit,
// because the query uses its internal key and not the typed code.
void TF_Impressao_Cheque_Brisoma::SpeedButton4Click(QObject *) {
    pesquisa(AdrockSpinEdit2,
             QStringLiteral("SELECT Numero_Conta \"Nro. da Conta\", Nome \"Nome\" FROM KAVRA_FIN.CONTA_CORRENTE "
                            "WHERE Sequencial_Agencia = :agencia AND Codigo_Empresa = :empresa AND UPPER(Nome) LIKE :WordSearch "
                            "ORDER BY Numero_Conta"),
             &TF_Impressao_Cheque_Brisoma::AdrockSpinEdit2Exit);
}

void TF_Impressao_Cheque_Brisoma::b_executaClick(QObject *) {
    // Resolves the account again from the text on screen. An unknown account throws here, so the
    // list is not reloaded for it.
    AdrockSpinEdit2Exit();
    AtualizaLista();
}

// ------------------------------------------------------------ the print run

std::vector<EmissaoCheque::LinhaCheque> TF_Impressao_Cheque_Brisoma::faixa() {
    // A range refused by TrabalhoCheque is shown as a message with the focus on the first number,
    // and the caller is stopped by the Abort that recusa throws.
    try {
        return TrabalhoCheque::Faixa(seq_conta, numero(AdrockSpinEdit3), numero(AdrockSpinEdit4));
    } catch (const Exception &e) {
        recusa(e.message(), AdrockSpinEdit3);
    }
    // Not reached after an error, since recusa throws; it just gives the function a return on
    // every path.
    return {};
}

// The whole print run. Refusing one of the prints moves on to the next question, while a failure
// to print the fronts ends the run with the list untouched.
void TF_Impressao_Cheque_Brisoma::B_PrintClick(QObject *) {
    // Checked here as well as through the disabled button, so a direct call is refused too.
    if (FSomenteLeitura) recusa(TrabalhoCheque::kSemPermissao, nullptr);
    const qlonglong inicial = numero(AdrockSpinEdit3);
    inicial_copia = 0;
    // Imprime_Cheque takes its first number from this member, so it must be set before the fronts
    // are printed.
    inicial_cheque = double(inicial);
    // Size of the range with both ends included: 101 to 110 gives 10.
    contador = int(numero(AdrockSpinEdit4) - inicial + 1);
    // Read once and reused to the end of the run, so the fronts, backs, copies and removal all
    // deal with the same cheques even though the numbering changes them on the way.
    const auto linhas = faixa();

    // Becomes true when the fronts were printed for at least one cheque; answering No or having an
    // empty range leaves it false.
    bool numerados = false;
    if (dialogos().confirm(QStringLiteral("Deseja imprimir o(s) cheque(s) ?")) == ui::mrYes) {
        if (!Imprime_Cheque(linhas)) return;
        numerados = !linhas.empty();
    }
    // Captures by reference, linhas and inicial among others, so it has to run before this method
    // returns.
    const auto segue = [&] {
        // The same lines the fronts took, whatever the answer: they leave the list numbered.
        TrabalhoCheque::NumeraLinhas(linhas, inicial);
        // Taken from the lines in memory, so the report does not depend on what is left on the
        // list.
        clausula_in_movimento = TrabalhoCheque::Chaves(linhas);
        if (dialogos().confirm(QStringLiteral("Deseja imprimir o(s) verso(s) do(s) cheque(s) ?")) == ui::mrYes && !linhas.empty())
            Impressao_Verso(linhas);
        if (dialogos().confirm(QStringLiteral("Deseja imprimir a(s) cópia(s) de cheque(s) ?")) == ui::mrYes && !linhas.empty())
            ImprimeCopia(linhas);
        if (dialogos().confirm(QStringLiteral("Deseja imprimir a relação de cheques emitidos ?")) == ui::mrYes)
            RelacaoCheques(clausula_in_movimento);
        // Comes last: the cheques leave the list after the prints have been offered. An exception
        // in one of them therefore leaves the lines where they are.
        TrabalhoCheque::RetiraDaLista(linhas);
        AtualizaLista();
    };
    // The first function tells recordThenShow whether cheques were recorded, and segue is passed
    // as the step that follows.
    ui::recordThenShow(BaseDados(), [numerados] { return numerados; }, segue,
                       QStringLiteral("Cheques impressos e numerados."));
}

bool TF_Impressao_Cheque_Brisoma::Imprime_Cheque(const std::vector<EmissaoCheque::LinhaCheque> &Linhas) {
    // An empty range counts as success, so B_PrintClick goes on to its other questions.
    if (Linhas.empty()) return true;
    // Numbered in one transaction that commits only once the printer took the fronts.
    return EmissaoCheque::ImprimeCheques(RDprint1, banco(), seq_conta, Linhas, qlonglong(inicial_cheque)) > 0;
}

// Builds one group of titles per cheque, in the order of Linhas, so the backs come out in the same
// sequence as the fronts. The layout is that of the bank now in the bank field.
void TF_Impressao_Cheque_Brisoma::Impressao_Verso(const std::vector<EmissaoCheque::LinhaCheque> &Linhas) {
    std::vector<std::vector<ImpressaoCheque::TituloVerso>> titulos;
    titulos.reserve(Linhas.size());
    for (const auto &l : Linhas) titulos.push_back(TrabalhoCheque::TitulosDoVerso(l.SequencialMovimento));
    ImpressaoCheque::ImprimeVersos(RDprint1, EmissaoCheque::LeiauteDoBanco(banco()), titulos);
}

// Asks for the first copy number, builds a single block of bytes for all the copies, saves it as
// Cheque.txt and sends the same bytes to the printer.
void TF_Impressao_Cheque_Brisoma::ImprimeCopia(const std::vector<EmissaoCheque::LinhaCheque> &Linhas) {
    ui::FormForOneUse<TF_Impressao_Cheque_Brisoma_Numero> numeroCopia(new TF_Impressao_Cheque_Brisoma_Numero(this, this));
    numeroCopia->create();
    // Cancelling ends just the copies; in a print run the report question and the removal from the
    // list still follow.
    if (numeroCopia->showModal() != ui::mrOk) return;
    inicial_copia = numeroCopia->Numero();

    std::vector<CopiaCheque::Copia> copias;
    // CopiaDoMovimento may return nothing for a movement; that cheque is left out of the file and
    // the others go on.
    for (const auto &l : Linhas)
        if (auto c = TrabalhoCheque::CopiaDoMovimento(l.SequencialMovimento, banco(), Edit1->text(), l.Valor))
            copias.push_back(std::move(*c));
    const QByteArray bytes = CopiaCheque::ArquivoCopias(copias, int(inicial_copia));
    // Payees and amounts: the owner's alone; in the temporary folder, gone at exit.
    const QString copia = QDir(PastaCopia).filePath(QStringLiteral("Cheque.txt"));
    // QDir compares the folders themselves and not their spelling, so a trailing slash makes no
    // difference. In any other folder the file is written with private access.
    if (QDir(PastaCopia) == QDir(kavra::arquivo::pastaTemporaria()))
        kavra::arquivo::gravaTemporario(QStringLiteral("Cheque.txt"), bytes);
    else
        kavra::arquivo::gravaInteiro(copia, bytes, kavra::arquivo::Acesso::Privado);
    // Sent after the file is written, so an error while saving stops the copies before they reach
    // the printer.
    RDprint1.EnviaBruto(bytes);
}

// Chaves holds the movement keys as text, in the form given by TrabalhoCheque::Chaves. The report
// object lives just for this call.
void TF_Impressao_Cheque_Brisoma::RelacaoCheques(const QString &Chaves) {
    TF_Rel_Cheque_Emitido relacao(Chaves, NomeBanco());
    relacao.Visualiza();
}

// ------------------------------------------------------------ list buttons

void TF_Impressao_Cheque_Brisoma::b_versoClick(QObject *) {
    // Takes the account's whole list, whatever the number range or the rows selected in the grid.
    // Unlike the print run, nothing is numbered or removed here.
    const auto linhas = TrabalhoCheque::LinhasDaLista(seq_conta);
    if (!linhas.empty()) Impressao_Verso(linhas);
}

void TF_Impressao_Cheque_Brisoma::SpeedButton1Click(QObject *) {
    // Also works on the account's whole list, and leaves it as it is.
    const auto linhas = TrabalhoCheque::LinhasDaLista(seq_conta);
    if (!linhas.empty()) ImprimeCopia(linhas);
}

void TF_Impressao_Cheque_Brisoma::b_relacaoClick(QObject *) {
    // Here the number range does apply, so an invalid range is refused before the report opens.
    clausula_in_movimento = TrabalhoCheque::Chaves(faixa());
    RelacaoCheques(clausula_in_movimento);
}

// selectedRows follows the order of selection, so the rows are sorted back into grid order:
// selecting 4, 1 and 2 gives the keys of 1, 2 and 4. The keys are read through the grid's model,
// which leaves the current row of Q_Work where it is.
QList<double> TF_Impressao_Cheque_Brisoma::MovimentosSelecionados() const {
    QList<int> linhas;
    for (const QModelIndex &i : DBGrid1->selectionModel()->selectedRows()) linhas << i.row();
    std::sort(linhas.begin(), linhas.end());
    QList<double> chaves;
    for (int linha : linhas)
        chaves << DBGrid1->gridModel()->value(linha, QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO")).toDouble();
    return chaves;
}

void TF_Impressao_Cheque_Brisoma::SpeedButton2Click(QObject *) {
    // Tested before the receipt form is created, so that form opens with at least one cheque
    // selected.
    if (MovimentosSelecionados().isEmpty()) {
        dialogos().information(QStringLiteral("ATENÇÃO: É necessário selecionar os cheques pra emitir o recibo !"));
        return;
    }
    ui::FormForOneUse<TF_Relatorio_Recibo> recibo(new TF_Relatorio_Recibo(this, this));
    recibo->create();
    recibo->showModal();
}

void TF_Impressao_Cheque_Brisoma::B_selecionarClick(QObject *) {
    // Brings the grid's model up to date with the query first, so that the selection covers the
    // rows now on the list.
    DBGrid1->gridModel()->sync();
    DBGrid1->selectAll();
}

// Allowed on an empty list, since this is how cheques come back to it.
void TF_Impressao_Cheque_Brisoma::b_adicionaClick(QObject *) {
    if (FSomenteLeitura) recusa(TrabalhoCheque::kSemPermissao, nullptr);
    DBGrid1->setFocus();
    ui::FormForOneUse<TF_Impressao_Cheque_Adiciona_Brisoma> adiciona(
        new TF_Impressao_Cheque_Adiciona_Brisoma(ui::Application::instance().window(), this));
    adiciona->create();
    adiciona->showModal();
    // Reloaded however the dialog was closed, because rows may have been added before the user
    // cancelled.
    AtualizaLista();
}

// Edits the current row of Q_Work in the shared dialog. The list is not reopened, so the cursor
// keeps its place; the total alone is read again.
void TF_Impressao_Cheque_Brisoma::b_modificaClick(QObject *) {
    if (FSomenteLeitura) recusa(TrabalhoCheque::kSemPermissao, nullptr);
    if (Q_Work.isEmpty()) return;
    FModifica->AlteraRegistro(Q_Work);
    AtualizaTotal();
}

void TF_Impressao_Cheque_Brisoma::b_excluiClick(QObject *) {
    if (FSomenteLeitura) recusa(TrabalhoCheque::kSemPermissao, nullptr);
    DBGrid1->setFocus();
    if (Q_Work.isEmpty()) return;
    // Asked after the empty test, so the question refers to a row that exists.
    if (dialogos().confirm(QStringLiteral("Deseja excluir o registro ?")) != ui::mrYes) return;
    // The key comes from the current row, so it has to be read before AtualizaLista reopens the
    // query and moves the cursor.
    TrabalhoCheque::ExcluiLinha(Q_Work.fieldByName(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO")).asFloat());
    AtualizaLista();
}

// Entry point of the screen. The constructor has already set the same global by the time
// createForm returns; Modal is passed on to decide how the form is shown.
void ExImpressaoChequeBrisoma(bool Modal) {
    F_Impressao_Cheque_Brisoma = ui::Application::instance().createForm<TF_Impressao_Cheque_Brisoma>();
    MostraFormulario(F_Impressao_Cheque_Brisoma, Modal);
}
