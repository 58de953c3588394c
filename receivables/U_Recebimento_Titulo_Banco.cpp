/*
 * Collects the bank side of a settlement (account, history, species, document number and date) and
 * hands it to R::BaixaPorBanco, next to a grid of the title work rows being settled. The
 * constructor builds and wires the widgets once; FormShow then loads the defaults of the
 * settlement type at each show, so tipoBaixa, empresa, operacao and devolucao must be set before
 * the form is shown. The exit handlers turn typed codes into keys and descriptions, and the grid
 * buttons change the work rows and reread them through reabre. B_OKClick repeats the account and
 * document checks before it records anything.
 */
#include "receivables/U_Recebimento_Titulo_Banco.h"

#include "frame/C_PesquisaGlobal.h"
#include "frame/CampoColuna.h"
#include "frame/Recusa.h"
#include "frame/U_KAVRA.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DBGrid.h"
#include "receivables/CamposBaixa.h"
#include "receivables/ColunaGrade.h"
#include "receivables/RecebimentoDialogos.h"
#include "receivables/U_Recebimento_Titulo_Banco_Detalhe.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace ui = kavra::ui;
namespace R = RecebimentoTitulo;
using namespace CamposBaixa;

// Starts null and is not assigned by the constructor, so it stays null until the code that creates
// the form sets it.
TF_Recebimento_Titulo_Banco *F_Recebimento_Titulo_Banco = nullptr;

namespace {

} // namespace

// Builds the layout and connects the handlers. The work query only receives its SQL here; reabre
// opens it once the form is shown.
TF_Recebimento_Titulo_Banco::TF_Recebimento_Titulo_Banco(QWidget *parent) : TFilter(parent) {
    setObjectName(QStringLiteral("F_Recebimento_Titulo_Banco"));
    setCaption(QStringLiteral("Recebimento Título"));
    Q_Work_Recebimento.name = QStringLiteral("Q_Work_Recebimento");
    Q_Work_Recebimento.sql().setText(R::SqlTrabalho());

    auto *corpo = new QWidget(this);
    auto *g = new QGridLayout(corpo);
    DBGrid1 = new ui::DBGrid(corpo, QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({ColunaLeitura("CODIGO_ESPECIE", "Espécie", 6), ColunaLeitura("NUMERO_TITULO", "Título", 12),
                         ColunaLeitura("VALOR_BRUTO", "Bruto", 11, QStringLiteral("##,###,##0.00")),
                         ColunaLeitura("ACRESCIMOS", "Acréscimos", 11, QStringLiteral("##,###,##0.00")),
                         ColunaLeitura("DESCONTOS", "Descontos", 11, QStringLiteral("##,###,##0.00")),
                         ColunaLeitura("VALOR_LIQUIDO", "Líquido", 11, QStringLiteral("##,###,##0.00"))});
    DBGrid1->setDataSource(&DS_Recebimento_Titulo);
    DBGrid1->setReadOnly(true);
    g->addWidget(new QLabel(QStringLiteral("Títulos Selecionados"), corpo), 0, 0, 1, 6);
    g->addWidget(DBGrid1, 1, 0, 1, 6);
    b_modifica = new ui::SpeedButton(corpo, QStringLiteral("b_modifica"), QStringLiteral("Modifica"));
    b_exclui = new ui::SpeedButton(corpo, QStringLiteral("b_exclui"), QStringLiteral("Exclui"));
    g->addWidget(b_modifica, 2, 0);
    g->addWidget(b_exclui, 2, 1);

    Conta = std::make_unique<PainelConta>(g, 3);
    // Edit3 is the account panel's own field under a second name, so the handlers here and the
    // panel work on the same widget.
    Edit3 = Conta->Edit3;
    const auto etiqueta = [corpo](const char *nome) { return NovaEtiqueta(corpo, QString::fromLatin1(nome), QStringLiteral("-")); };
    const auto campo = [corpo](const char *nome) { return NovoCampo(corpo, QString::fromLatin1(nome)); };
    Edit5 = campo("Edit5");
    b_historico = BotaoPesquisa(Edit5, QStringLiteral("b_historico"));
    Label13 = etiqueta("Label13");
    Edit6 = campo("Edit6");
    b_especie = BotaoPesquisa(Edit6, QStringLiteral("b_especie"));
    Edit7 = campo("Edit7");
    Edit7->setText(QStringLiteral("-"));
    DateEdit1 = NovaData(corpo, QStringLiteral("DateEdit1"));
    Label9 = etiqueta("Label9");
    Label14 = etiqueta("Label14");

    Rotulo(g, 6, 0, QStringLiteral("Histórico"), Edit5);
    g->addWidget(Edit5, 6, 1);
    g->addWidget(b_historico, 6, 2);
    g->addWidget(Label13, 6, 3, 1, 3);
    Rotulo(g, 7, 0, QStringLiteral("Espécie"), Edit6);
    g->addWidget(Edit6, 7, 1);
    g->addWidget(b_especie, 7, 2);
    Rotulo(g, 8, 0, QStringLiteral("Documento"), Edit7);
    g->addWidget(Edit7, 8, 1);
    Rotulo(g, 8, 3, QStringLiteral("Data"), DateEdit1);
    g->addWidget(DateEdit1, 8, 4);
    Rotulo(g, 9, 0, QStringLiteral("Total"), Label9);
    g->addWidget(Label9, 9, 1);
    g->addWidget(Label14, 9, 3, 1, 3);
    g->setColumnStretch(5, 1);
    FormLayout->addWidget(corpo, 1);
    resize(620, 480);

    Detalhe = new TF_Recebimento_Titulo_Banco_Detalhe(this);
    // editingFinished fires on Enter as well as on loss of focus, so a handler bound here can run
    // more than once for the same text and must tolerate that.
    const auto liga = [this](QLineEdit *e, std::function<void()> f) {
        QObject::connect(e, &QLineEdit::editingFinished, this, [f] { guard(f); });
    };
    // Refused before the exits below fill what the codes stand for.
    ExigeCadastro(Edit5, QStringLiteral("Histórico"), QStringLiteral("KAVRA_FIN.HISTORICO_BANCARIO"), QStringLiteral("CODIGO_HISTORICO_BANCARIO"));
    ExigeCadastro(Edit6, QStringLiteral("Espécie"), QStringLiteral("KAVRA_FIN.ESPECIE_MOVIMENTO"), QStringLiteral("CODIGO_ESPECIE_MOVIMENTO"));
    // setText clears the modified flag, so an account filled in by FormShow is not checked when
    // the clerk merely tabs through the field; B_OKClick checks it in any case.
    liga(Edit3, [this] { if (Edit3->isModified()) Edit3Exit(); });
    liga(Edit5, [this] { Edit5Exit(true); });
    liga(Edit7, [this] { Edit7Exit(); });
    Conta->b_conta->onClick = [this](QObject *) { b_contaClick(); };
    b_historico->onClick = [this](QObject *) { b_historicoClick(); };
    b_especie->onClick = [this](QObject *) { b_especieClick(); };
    b_modifica->onClick = [this](QObject *) { b_modificaClick(); };
    b_exclui->onClick = [this](QObject *) { b_excluiClick(); };
    DBGrid1->onDblClick = [this](QObject *) { b_modifica->click(); };
    MenuDaGrade(DBGrid1, {{"&Modifica", QKeySequence(Qt::Key_Return), b_modifica}, {"&Exclui", QKeySequence(u"Ctrl+Del"_qs), b_exclui}});
    B_OK->onClick = [this](QObject *) { B_OKClick(); };
    // The handler already in onShow is captured before being replaced and runs first; without that
    // copy its work would be lost.
    onShow = [this, inherited = onShow](QObject *s) {
        if (inherited) inherited(s);
        FormShow();
    };
}

// Closing and reopening makes the grid show the current work rows, and the total is refreshed with
// it. The reopened query does not keep the selected row, so a caller that needs it must locate it
// again.
void TF_Recebimento_Titulo_Banco::reabre() {
    Q_Work_Recebimento.close();
    Q_Work_Recebimento.open();
    Total();
}

void TF_Recebimento_Titulo_Banco::Total() {
    Label9->setText(kavra::ptbr::formatFloat(QStringLiteral("#,###,###,##0.00"), R::TotalLiquidoTrabalho()));
}

// Prepares the form for each showing: document number first, then account and history from the
// settlement type, then the work rows.
void TF_Recebimento_Titulo_Banco::FormShow() {
    m_documentoSequencial = LeConfiguracao(QStringLiteral("gera_doc_sequencial_bancario")).toInt() == 1;
    if (m_documentoSequencial) {
        seq_movimento_bancario = ProximoSequencial(QStringLiteral("kavra_fin.sq_movimento_bancario"));
        // The number is held as a double, so the 'f', 0 format matters: 1234567 prints in full,
        // where the default format would give 1.23457e+06.
        Edit7->setText(QString::number(seq_movimento_bancario, 'f', 0));
    }
    for (QWidget *w : std::initializer_list<QWidget *>{Edit3, Edit6, DateEdit1, b_especie, b_exclui}) w->setEnabled(operacao == u"N");
    const R::ContaDoTipo tipo = R::LeContaDoTipo(tipoBaixa);
    Edit3->setText(tipo.numeroConta);
    Edit3->setReadOnly(!tipo.alteraConta);
    Conta->b_conta->setEnabled(tipo.alteraConta);
    Edit5->setText(tipo.historico);
    // Passing false keeps an empty default history from raising an error message while the form is
    // still opening.
    Edit5Exit(false);
    Edit5->setReadOnly(!tipo.alteraHistorico);
    b_historico->setEnabled(tipo.alteraHistorico);
    // The detail form was created in the constructor, before these values were known, so they are
    // copied to it at each show.
    Detalhe->empresa = empresa;
    Detalhe->devolucao = devolucao;
    reabre();
}

// Resolves the typed account into seq_conta, the key used by the document check and the recorded
// movement. Recusa must not return, since the lines after it dereference conta; that is also why
// focus is moved first.
void TF_Recebimento_Titulo_Banco::Edit3Exit() {
    const auto conta = R::LeContaCorrente(Edit3->text(), tipoBaixa, empresa);
    if (!conta) {
        Edit3->setFocus();
        Recusa(kavra::ui::MessageKind::Error, QStringLiteral("Número de Conta Corrente Inválido !"));
    }
    seq_conta = conta->chave;
    Conta->Mostra(*conta);
}

// Fills in what the history implies: its description, its species and whether the species may be
// changed. An empty code leaves the species as it was, with a message only when comSender is true.
// An unknown code clears and locks the species without a message, so B_OKClick then stops at the
// empty field.
void TF_Recebimento_Titulo_Banco::Edit5Exit(bool comSender) {
    if (Edit5->text().trimmed().isEmpty()) {
        if (comSender)
            ui::Application::instance().dialogs().message(ui::MessageKind::Error, QStringLiteral("Histórico Inexistente !"), {},
                                                          int(ui::Button::Ok));
        Label13->setText(QStringLiteral("-"));
        Edit5->setFocus();
        return;
    }
    const auto historico = R::LeHistorico(Edit5->text());
    Label13->setText(historico ? historico->descricao : QString());
    Edit6->setText(historico ? historico->especie : QString());
    const bool altera = historico && historico->alteraEspecie;
    Edit6->setReadOnly(!altera);
    b_especie->setEnabled(altera);
}

// Looks for the same document number under the current account and species, only when sequential
// numbering is on. It reads seq_conta, so Edit3Exit has to run first.
void TF_Recebimento_Titulo_Banco::Edit7Exit() {
    if (!m_documentoSequencial) return;
    if (R::DocumentoRepetido(seq_conta, Edit7->text(), Edit6->text())) {
        Edit7->setFocus();
        Recusa(kavra::ui::MessageKind::Error, QStringLiteral("ATENÇÃO: Já existe este nº de documento para esta espécie e conta bancária !"));
    }
}

// Text set by code does not emit editingFinished, so the exit handler is called directly after a
// choice; a null result means nothing was chosen.
void TF_Recebimento_Titulo_Banco::b_contaClick() {
    if (!Conta->Pesquisa(tipoBaixa, empresa).isNull()) Edit3Exit();
}

// The final argument 2 matches the position of the code in the SELECT, which is why the result is
// converted to a number and written to Edit5, not shown as a description.
void TF_Recebimento_Titulo_Banco::b_historicoClick() {
    Edit5->setFocus();
    const QVariant h = PesquisaGlobal(QStringLiteral("SELECT H.DESCRICAO \"Descrição\", H.CODIGO_HISTORICO_BANCARIO \"Código\"\n"
                                                     "  FROM KAVRA_FIN.HISTORICO_BANCARIO H WHERE H.DESCRICAO LIKE :WordSearch ORDER BY 1"),
                                      2);
    if (h.isNull()) return;
    Edit5->setText(QString::number(h.toDouble(), 'f', 0));
    Edit5Exit(true);
}

// Offers only species of type 'C'. The species is the first column here, hence the argument 1, and
// it is kept as text.
void TF_Recebimento_Titulo_Banco::b_especieClick() {
    Edit6->setFocus();
    const QVariant e = PesquisaGlobal(QStringLiteral("SELECT E.CODIGO_ESPECIE_MOVIMENTO \"Espécie\", E.TIPO \"Tipo\"\n"
                                                     "  FROM KAVRA_FIN.ESPECIE_MOVIMENTO E WHERE E.TIPO = 'C' ORDER BY 1"),
                                      1);
    if (!e.isNull()) Edit6->setText(e.toString());
}

// The title key is read before the detail form opens because reabre loses the current row; locate
// then uses it to return to the edited title.
void TF_Recebimento_Titulo_Banco::b_modificaClick() {
    if (!Q_Work_Recebimento.isActive() || Q_Work_Recebimento.isEmpty()) return;
    const double titulo = Q_Work_Recebimento.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).asFloat();
    Detalhe->AlteraRegistro(titulo);
    reabre();
    Q_Work_Recebimento.locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), titulo);
}

// Removes the title from the work rows only after a yes; with no open query or no rows it does
// nothing.
void TF_Recebimento_Titulo_Banco::b_excluiClick() {
    if (!Q_Work_Recebimento.isActive() || Q_Work_Recebimento.isEmpty()) return;
    if (ui::Application::instance().dialogs().confirm(QStringLiteral("Deseja excluir registro?")) != ui::mrYes) return;
    R::ExcluiLinhaTrabalho(Q_Work_Recebimento.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).asFloat());
    reabre();
}

// Validates everything again, since a prefilled field may never have fired its exit handler. The
// order counts: Edit3Exit sets seq_conta, which Edit7Exit then uses to look for a repeated
// document.
void TF_Recebimento_Titulo_Banco::B_OKClick() {
    ui::checkCodes(this);
    Edit3Exit();
    Edit7Exit();
    const bool vazio = Edit3->text().trimmed().isEmpty() || Edit6->text().trimmed().isEmpty() || Edit5->text().trimmed().isEmpty();
    bool inteiro = false;
    const int historico = Edit5->text().trimmed().toInt(&inteiro);
    // A history that is no whole number is refused here, before anything is written.
    if (vazio || !inteiro) Recusa(kavra::ui::MessageKind::Error, QStringLiteral("Falta Dados !"));
    R::Movimento m;
    // The key is the number drawn in FormShow when sequential numbering is on, and 0 otherwise.
    m.chave = m_documentoSequencial ? seq_movimento_bancario : 0;
    m.contaCorrente = seq_conta;
    m.historico = historico;
    m.especie = Edit6->text().trimmed();
    m.documento = Edit7->text();
    m.data = Data(DateEdit1);
    // Recorded before the modal result is set, so an exception here leaves the form without mrOk
    // and the caller does not take the settlement as done.
    R::BaixaPorBanco(m);
    setModalResult(ui::mrOk);
}
