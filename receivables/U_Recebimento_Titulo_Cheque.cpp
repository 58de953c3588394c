/*
 * Settles the work titles with cheques. One grid shows the work rows, the other the cheques whose
 * keys are collected in DetalheCheque->cheques, which is the only list of them the dialog keeps.
 * FormShow passes the settlement context to both detail dialogs and tries the account preset for
 * the settlement type; Edit3Exit resolves the account and passes its key on to the cheque dialog.
 * Handlers that change titles or cheques end in atualiza, which rereads both grids, the totals and
 * the button states. OK settles by the collected keys, and Cancel deletes those cheques.
 */
#include "receivables/U_Recebimento_Titulo_Cheque.h"

#include "frame/C_PesquisaGlobal.h"
#include "frame/U_KAVRA.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"
#include "receivables/CamposBaixa.h"
#include "receivables/ColunaGrade.h"
#include "receivables/RecebimentoDialogos.h"
#include "receivables/U_Recebimento_Titulo_Banco_Detalhe.h"
#include "receivables/U_Recebimento_Titulo_Cheque_Detalhe.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace ui = kavra::ui;
namespace R = RecebimentoTitulo;
using namespace CamposBaixa;

TF_Recebimento_Titulo_Cheque *F_Recebimento_Titulo_Cheque = nullptr;

namespace {
const QString kMoeda = QStringLiteral("##,###,##0.00");
}

TF_Recebimento_Titulo_Cheque::TF_Recebimento_Titulo_Cheque(QWidget *parent) : TFilter(parent) {
    setObjectName(QStringLiteral("F_Recebimento_Titulo_Cheque"));
    setCaption(QStringLiteral("Detalhes Recebimento"));
    // The text of this query is fixed, so atualiza just reopens it; the cheque query gets new text
    // on each refresh because its key list changes.
    Q_Recebimento_Titulo.sql().setText(R::SqlTrabalho());
    auto *corpo = new QWidget(this);
    auto *g = new QGridLayout(corpo);
    // Edit3 points to the field inside the panel, which Conta owns, so it is valid only as long as
    // Conta is.
    Conta = std::make_unique<PainelConta>(g, 0);
    Edit3 = Conta->Edit3;
    DBText1 = NovaEtiqueta(corpo, QStringLiteral("DBText1"), QStringLiteral("-"));
    lbTotalCheque = NovaEtiqueta(corpo, QStringLiteral("lbTotalCheque"), QStringLiteral("0.00"));

    DBGrid1 = new ui::DBGrid(corpo, QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({ColunaLeitura("CODIGO_ESPECIE", "Espécie", 6), ColunaLeitura("NUMERO_TITULO", "Título", 12),
                         ColunaLeitura("VALOR_BRUTO", "Valor", 11, kMoeda), ColunaLeitura("ACRESCIMOS", "Acréscimos", 11, kMoeda),
                         ColunaLeitura("DESCONTOS", "Descontos", 11, kMoeda), ColunaLeitura("VALOR_LIQUIDO", "Líquido", 11, kMoeda)});
    DBGrid1->setDataSource(&DS_Recebimento_Titulo);
    DBGrid1->setReadOnly(true);
    g->addWidget(DBGrid1, 3, 0, 1, 6);
    b_modifica = new ui::SpeedButton(corpo, QStringLiteral("b_modifica"), QStringLiteral("Modifica"));
    b_exclui = new ui::SpeedButton(corpo, QStringLiteral("b_exclui"), QStringLiteral("Exclui"));
    g->addWidget(b_modifica, 4, 0);
    g->addWidget(b_exclui, 4, 1);
    g->addWidget(DBText1, 4, 5, Qt::AlignRight);

    g->addWidget(new QLabel(QStringLiteral("Cheques"), corpo), 5, 0, 1, 6);
    DBGrid2 = new ui::DBGrid(corpo, QStringLiteral("DBGrid2"));
    DBGrid2->setColumns({ColunaLeitura("CODIGO_BANCO", "Banco", 5), ColunaLeitura("CODIGO_AGENCIA", "Agência", 6),
                         ColunaLeitura("NUMERO_CONTA", "Conta", 10), ColunaLeitura("NUMERO_CHEQUE", "Cheque", 8),
                         ColunaLeitura("CLIENTE", "Sacado", 24), ColunaLeitura("VALOR", "Valor", 11, kMoeda)});
    DBGrid2->setDataSource(&DS_Cheque_Pre);
    DBGrid2->setReadOnly(true);
    g->addWidget(DBGrid2, 6, 0, 1, 6);
    SpeedButton1 = new ui::SpeedButton(corpo, QStringLiteral("SpeedButton1"), QStringLiteral("Adiciona"));
    SpeedButton2 = new ui::SpeedButton(corpo, QStringLiteral("SpeedButton2"), QStringLiteral("Modifica"));
    SpeedButton3 = new ui::SpeedButton(corpo, QStringLiteral("SpeedButton3"), QStringLiteral("Exclui"));
    g->addWidget(SpeedButton1, 7, 0);
    g->addWidget(SpeedButton2, 7, 1);
    g->addWidget(SpeedButton3, 7, 2);
    g->addWidget(lbTotalCheque, 7, 5, Qt::AlignRight);
    g->setColumnStretch(5, 1);
    FormLayout->addWidget(corpo, 1);
    resize(640, 520);

    // Both detail dialogs are created once and belong to this form, so the cheque list inside
    // DetalheCheque outlives a single showing of either dialog.
    DetalheTitulo = new TF_Recebimento_Titulo_Banco_Detalhe(this);
    DetalheCheque = new TF_Recebimento_Titulo_Cheque_Detalhe(this);
    QObject::connect(Edit3, &QLineEdit::editingFinished, this, [this] {
        // Typing sets the modified flag and setText clears it, so an account filled in by FormShow
        // is not checked again, with its message, when the user merely passes through the field.
        guard([this] { if (Edit3->isModified()) Edit3Exit(true); });
    });
    Conta->b_conta->onClick = [this](QObject *) { b_contaClick(); };
    b_modifica->onClick = [this](QObject *) { b_modificaClick(); };
    b_exclui->onClick = [this](QObject *) { b_excluiClick(); };
    // The double click goes through the button, so it takes the same path as a press on it.
    DBGrid1->onDblClick = [this](QObject *) { b_modifica->click(); };
    SpeedButton1->onClick = [this](QObject *) { SpeedButton1Click(); };
    SpeedButton2->onClick = [this](QObject *) { SpeedButton2Click(); };
    SpeedButton3->onClick = [this](QObject *) { SpeedButton3Click(); };
    DBGrid2->onDblClick = [this](QObject *) { SpeedButton2->click(); };
    MenuDaGrade(DBGrid1, {{"Modifica", QKeySequence(Qt::Key_Return), b_modifica}, {"Exclui", QKeySequence(u"Ctrl+Del"_qs), b_exclui}});
    MenuDaGrade(DBGrid2, {{"Adiciona", QKeySequence(Qt::Key_Insert), SpeedButton1},
                          {"Modifica", QKeySequence(Qt::Key_Return), SpeedButton2},
                          {"Exclui", QKeySequence(u"Ctrl+Del"_qs), SpeedButton3}});
    B_OK->onClick = [this](QObject *) { B_OKClick(); };
    B_Cancela->onClick = [this](QObject *) { B_CancelaClick(); };
    // F4 has no use on this dialog: it is swallowed.
    onKeyDown = [](QObject *, int &tecla, Qt::KeyboardModifiers) {
        if (tecla == Qt::Key_F4) tecla = 0;
    };
    onShow = [this, inherited = onShow](QObject *s) {
        if (inherited) inherited(s);
        FormShow();
    };
}

// Returns a reference to the cheque dialog's own list, not a copy: changes made there show up here
// at once, and clearing that list empties what a caller holds.
const QList<double> &TF_Recebimento_Titulo_Cheque::Cheques() const { return DetalheCheque->cheques; }

// Must run after any change to titles or cheques, since the rule for adding another cheque depends
// on both counts.
void TF_Recebimento_Titulo_Cheque::atualiza() {
    Q_Recebimento_Titulo.close();
    Q_Recebimento_Titulo.open();
    DBText1->setText(kavra::ptbr::formatFloat(QStringLiteral(",0.00"), R::TotalLiquidoTrabalho()));
    QString chaves;
    // Joins the keys as whole numbers, for example "101,102". With no cheques the text stays empty
    // and the query uses -1 instead, because an empty IN list is not valid SQL.
    for (double ch : Cheques()) chaves += (chaves.isEmpty() ? QString() : QStringLiteral(",")) + QString::number(ch, 'f', 0);
    // Only the cheques of this dialog, keys drawn from the sequence here.
    Q_Cheque_Pre.close();
    // By key, not by day and last sequence: another clerk's cheques of the day are not this settlement's.
    Q_Cheque_Pre.sql().setText(QStringLiteral("SELECT * FROM KAVRA_FIN.V_CHEQUE_PRE\n WHERE SEQUENCIAL_CHEQUE_PRE IN (")
                               + (chaves.isEmpty() ? QStringLiteral("-1") : chaves) + QStringLiteral(")\n ORDER BY SEQUENCIAL_CHEQUE_PRE"));
    Q_Cheque_Pre.open();
    lbTotalCheque->setText(kavra::ptbr::formatFloat(QStringLiteral(",0.00"), R::TotalCheques(Cheques())));
    // Several titles take one cheque; one title any number.
    SpeedButton1->setEnabled(operacao_cheque == u"N" && R::PermiteOutroCheque(R::QuantidadeTrabalho(), int(Cheques().size())));
    // Modifying needs only a cheque to work on; adding and deleting also require operacao_cheque
    // to be "N".
    SpeedButton2->setEnabled(!Cheques().isEmpty());
    SpeedButton3->setEnabled(operacao_cheque == u"N" && !Cheques().isEmpty());
}

// Prepares the dialog for the settlement type: the type supplies the account number and decides
// whether the user may change it.
void TF_Recebimento_Titulo_Cheque::FormShow() {
    b_exclui->setEnabled(operacao_cheque == u"N");
    const R::ContaDoTipo tipo = R::LeContaDoTipo(tipoBaixa);
    Edit3->setText(tipo.numeroConta);
    Edit3->setReadOnly(!tipo.alteraConta);
    Conta->b_conta->setEnabled(tipo.alteraConta);
    // The detail dialogs hold their own copies of these values, so they have to be refreshed on
    // each show, before either dialog is opened.
    DetalheTitulo->empresa = DetalheCheque->empresa = empresa;
    DetalheTitulo->devolucao = devolucao;
    DetalheCheque->tipoBaixa = tipoBaixa;
    // Edit3Exit raises Abort when the preset account is not found. Catching it here lets the form
    // open with contaCorrente at 0, and atualiza still fills the grids.
    try {
        Edit3Exit(false);
    } catch (const kavra::Abort &) {
        // an account still to choose
    }
    atualiza();
}

// comSender controls the message alone; an account that is not found moves the focus and raises
// Abort in both cases.
void TF_Recebimento_Titulo_Cheque::Edit3Exit(bool comSender) {
    const auto conta = R::LeContaCorrente(Edit3->text(), tipoBaixa, empresa);
    // The key is replaced before the check can abort, so after a failed lookup both this form and
    // the cheque dialog hold 0 instead of the previous account.
    contaCorrente = conta ? conta->chave : 0;
    DetalheCheque->contaCorrente = contaCorrente;
    if (!conta) {
        if (comSender)
            ui::Application::instance().dialogs().message(ui::MessageKind::Error, QStringLiteral("Número de Conta Corrente Inválido !"),
                                                          {}, int(ui::Button::Ok));
        Edit3->setFocus();
        throw kavra::Abort();
    }
    Conta->Mostra(*conta);
}

void TF_Recebimento_Titulo_Cheque::b_contaClick() {
    // The returned value only tells whether something was picked; Edit3Exit takes the number from
    // Edit3. A null result leaves the current account in place.
    if (!Conta->Pesquisa(tipoBaixa, empresa).isNull()) Edit3Exit(true);
}

void TF_Recebimento_Titulo_Cheque::SpeedButton1Click() {
    // With no account yet, the check runs with its message, and its Abort keeps the cheque dialog
    // from opening.
    if (contaCorrente == 0) Edit3Exit(true);
    DetalheCheque->mostra_valor = Cheques().isEmpty();
    // Counts the cheque about to be entered: with three titles and no cheque so far, the question
    // is asked for three titles and one cheque, which tells the dialog whether a further one may
    // follow.
    DetalheCheque->permiteOutro = R::PermiteOutroCheque(R::QuantidadeTrabalho(), int(Cheques().size()) + 1);
    DetalheCheque->Adiciona();
    atualiza();
}

void TF_Recebimento_Titulo_Cheque::SpeedButton2Click() {
    if (Q_Cheque_Pre.isEmpty()) return;
    // Outside mode "N" the dialog may not go on to a further cheque, whatever the counts say.
    DetalheCheque->permiteOutro = operacao_cheque == u"N" && R::PermiteOutroCheque(R::QuantidadeTrabalho(), int(Cheques().size()) + 1);
    DetalheCheque->Altera(Q_Cheque_Pre.fieldByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE")).asFloat());
    atualiza();
}

void TF_Recebimento_Titulo_Cheque::SpeedButton3Click() {
    if (Q_Cheque_Pre.isEmpty()) return;
    if (ui::Application::instance().dialogs().confirm(QStringLiteral("Deseja excluir registro?")) != ui::mrYes) return;
    // The key is read before the delete, while the query still stands on the selected row.
    const double cheque = Q_Cheque_Pre.fieldByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE")).asFloat();
    R::ExcluiCheques({cheque});
    // The key leaves the list only after the delete has returned; if the delete throws, the cheque
    // is still listed and Cancel can still remove it. The comparison is exact, which holds for
    // whole-number keys stored as double.
    DetalheCheque->cheques.removeAll(cheque);
    atualiza();
}

void TF_Recebimento_Titulo_Cheque::b_modificaClick() {
    if (Q_Recebimento_Titulo.isEmpty()) return;
    // The result is not needed, as the grids are reread whether or not the user saved.
    DetalheTitulo->AlteraRegistro(Q_Recebimento_Titulo.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).asFloat());
    atualiza();
}

void TF_Recebimento_Titulo_Cheque::b_excluiClick() {
    if (Q_Recebimento_Titulo.isEmpty()) return;
    if (ui::Application::instance().dialogs().confirm(QStringLiteral("Deseja excluir registro?")) != ui::mrYes) return;
    R::ExcluiLinhaTrabalho(Q_Recebimento_Titulo.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).asFloat());
    // Removing a title can also change the cheque buttons: going from two titles to one lifts the
    // limit of a single cheque, so in mode "N" adding becomes possible again.
    atualiza();
}

// Outside mode "N" nothing is settled here and the dialog just closes with OK. If the settlement
// throws, the modal result is not set.
void TF_Recebimento_Titulo_Cheque::B_OKClick() {
    if (operacao_cheque == u"N") R::BaixaPorCheques(Cheques());
    setModalResult(ui::mrOk);
}

void TF_Recebimento_Titulo_Cheque::B_CancelaClick() {
    // The cheques were already stored when they were entered, so cancelling has to delete them.
    // The list is cleared afterwards because Cheques() refers to that same list, and clearing it
    // first would leave nothing to delete.
    R::ExcluiCheques(Cheques());
    DetalheCheque->cheques.clear();
    setModalResult(ui::mrCancel);
}
