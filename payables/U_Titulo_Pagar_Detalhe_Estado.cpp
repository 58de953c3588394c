// The payable detail's control states: approval and rights, origin choices, the exchange-closing panel.
#include "frame/U_KAVRA.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/db/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataControls.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace kavra;
namespace Regras = TituloPagarDetalheRegras;

// Derives each colour from the field's current enabled state, so it has to run after the rules
// that enable or disable these fields; a later change leaves the old colour behind.
void TF_Titulo_Pagar_Detalhe::corPorEstado() {
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit20, DBEdit15, DBEdit1, DBDateEdit1, DBDateEdit2, DBDateEdit3, DBEdit7, DBEdit2, DBEdit4})
        ui::setColor(w, w->isEnabled() ? ui::colors::Window : ui::colors::BtnFace);
}

// Works as a chain of early exits: a new payable opens its fields, an installation without payment
// approval changes nothing, and a status other than A or V opens the fields again. Only A and V
// reach the origin test and the right to change the distribution.
void TF_Titulo_Pagar_Detalhe::regrasDeAprovacao() {
    db::Query &t = titulo();
    const bool replicacao = LeConfiguracao(QStringLiteral("utiliza_replicacao_dados")).toInt() == 1;
    // Under replication the company field stays enabled but read-only, and its button is switched
    // off. The lambda of the same name in AtivaDesativaControle disables the field as well, so the
    // two are not interchangeable.
    auto empresaPorReplicacao = [&] {
        DBEdit20->setEnabled(true);
        ui::setReadOnly(DBEdit20, replicacao);
        Botoes.value(QStringLiteral("b_Empresa"))->setEnabled(!replicacao);
    };
    auto liga = [&](std::initializer_list<QWidget *> ws, bool on) {
        for (QWidget *w : ws) w->setEnabled(on);
    };
    auto botoes = [&](std::initializer_list<const char *> bs, bool on) {
        for (const char *b : bs) Botoes.value(QString::fromLatin1(b))->setEnabled(on);
    };
    if (t.state() == db::DataSetState::Insert) {
        liga({RG_Origem, DBEdit20, DBEdit15, DBEdit1, DBDateEdit2, DBDateEdit3, DBEdit4, DBEdit7, DBEdit2}, true);
        botoes({"b_Empresa", "B_Especie", "b_indice", "b_Fornecedor"}, true);
        return;
    }
    // Any setting other than 1 leaves the controls exactly as earlier rules set them, and
    // altera_distribuicao is not reloaded either.
    if (LeConfiguracao(QStringLiteral("APROVACAO_PAGAMENTO")).toInt() != 1) return;
    const QString situacao = t.fieldByName(QStringLiteral("SITUACAO_APROVACAO")).asString();
    if (situacao != u"A" && situacao != u"V") {
        liga({RG_Origem, DBEdit15, DBEdit1, DBDateEdit2, DBDateEdit3, DBEdit4, DBEdit7, DBEdit2, AdrockDBCalcEdit4, DBComboBox1, DBDateEdit4}, true);
        botoes({"B_Especie", "b_indice", "b_Fornecedor"}, true);
        ui::setColor(DBComboBox1, ui::colors::Window);
        empresaPorReplicacao();
        return;
    }
    // With status A or V the origin decides: anything but P has its main fields locked, while P
    // keeps the listed ones open.
    if (t.fieldByName(QStringLiteral("ORIGEM")).asString() != u"P") {
        liga({DBEdit13, RG_Origem, DBEdit15, DBDateEdit1, DBDateEdit2, DBDateEdit3, DBEdit4, DBEdit7, DBEdit2, AdrockDBCalcEdit4, DBComboBox1,
              DBDateEdit4},
             false);
        botoes({"B_Local", "B_Especie", "b_indice", "b_Fornecedor"}, false);
        ui::setColor(DBComboBox1, ui::colors::Menu);
        // DBEdit1 and the two memos are left out of the lock, so they can still be changed with
        // this status.
        DBEdit1->setEnabled(true);
        ui::setReadOnly(DBMemoObservacao, false);
        ui::setReadOnly(DBMemoPagFor, false);
    } else {
        liga({RG_Origem, DBEdit15, DBEdit1, DBDateEdit2, DBDateEdit3, DBEdit4, DBEdit7}, true);
        botoes({"B_Especie", "b_indice"}, true);
    }
    empresaPorReplicacao();
    // The right comes from the employee row of the connected database user, since USER is
    // evaluated by the server.
    const QVariant altera = AbreConsulta(QStringLiteral("SELECT /*PRG #4044*/ ALTERAR_DISTRIBUICAO FROM KAVRA_RH.FUNCIONARIO WHERE USERNAME = USER"))
                                ->field(0)
                                .value();
    // Without a valid value neither the flag nor the three buttons change; they keep their
    // previous state.
    if (!altera.isValid()) return;
    // Kept in a member because AtivaDesativaControle applies it to the same buttons when it locks
    // the form. A value of 1 gives true and 0 gives false.
    altera_distribuicao = altera.toDouble() != 0;
    liga({b_adiciona, b_modifica, b_exclui}, altera_distribuicao);
}

// Switches the whole form on AtivaOuDesativa. The open branch returns early; the locked branch
// still lets two things through: the distribution buttons, by altera_distribuicao, and a group of
// document fields, by the list's ALTERA_TITULO_PAGAR.
void TF_Titulo_Pagar_Detalhe::AtivaDesativaControle() {
    const bool replicacao = LeConfiguracao(QStringLiteral("utiliza_replicacao_dados")).toInt() == 1;
    auto empresaPorReplicacao = [&] {
        DBEdit20->setEnabled(!replicacao);
        ui::setReadOnly(DBEdit20, replicacao);
        Botoes.value(QStringLiteral("b_Empresa"))->setEnabled(!replicacao);
    };
    const QList<QWidget *> financeiros{DBEdit4, dbMultaPerc, dbMoraPerc, DBEdit12, DBEdit8, DBEdit9, DBEdit16, DBEdit10, DBEdit11, DBEdit14, dbEdtTaxaBoleto};
    if (AtivaOuDesativa) {
        empresaPorReplicacao();
        DBEdit13->setEnabled(true);
        Botoes.value(QStringLiteral("B_Local"))->setEnabled(true);
        RG_Origem->setReadOnly(false);
        B_Novo->setVisible(true);
        Novo1->setEnabled(true);
        // A goods return enters exactly one payable: no instalments.
        b_parcela->setEnabled(!RetornoDevolucao());
        for (QWidget *w : std::initializer_list<QWidget *>{b_adiciona, b_modifica, b_exclui}) w->setEnabled(true);
        for (kavra::ui::MenuItem *m : {Adiciona1, Modifica1, Exclui1}) m->setEnabled(true);
        for (QWidget *w : financeiros) w->setEnabled(true);
        for (const char *b : {"b_indice", "b_Banco"}) Botoes.value(QString::fromLatin1(b))->setEnabled(true);
        DBEdit1->setEnabled(true);
        ui::setReadOnly(DBMemoObservacao, false);
        ui::setReadOnly(DBMemoPagFor, false);
        return;
    }
    DBEdit13->setEnabled(false);
    Botoes.value(QStringLiteral("B_Local"))->setEnabled(false);
    RG_Origem->setReadOnly(true);
    b_parcela->setEnabled(!RetornoDevolucao());
    // The distribution buttons follow the user's right even on a locked payable, so the result
    // depends on the flag last loaded by regrasDeAprovacao. The matching menu items are switched
    // off regardless.
    for (QWidget *w : std::initializer_list<QWidget *>{b_adiciona, b_modifica, b_exclui}) w->setEnabled(altera_distribuicao);
    for (kavra::ui::MenuItem *m : {Novo1, Adiciona1, Modifica1, Exclui1}) m->setEnabled(false);
    B_Novo->setEnabled(false);
    for (QWidget *w : financeiros) w->setEnabled(false);
    DBEdit11->setEnabled(false);
    for (const char *b : {"b_indice", "b_Banco"}) Botoes.value(QString::fromLatin1(b))->setEnabled(false);
    // The query must be open and its value non-zero. A closed query counts as no permission, and
    // testing isActive first keeps the field from being read in that case.
    const bool altera = m_lista->Q_BloqueiaAlteracaoTitulo.isActive()
                        && m_lista->Q_BloqueiaAlteracaoTitulo.fieldByName(QStringLiteral("ALTERA_TITULO_PAGAR")).asFloat() != 0;
    empresaPorReplicacao();
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit15, DBEdit2, DBDateEdit2, DBDateEdit3, DBEdit7, AdrockDBCalcEdit4, DBComboBox1,
                                                       DBDateEdit4, DBEdit1, dbdtDocumento})
        w->setEnabled(altera);
    for (const char *b : {"B_Especie", "b_Fornecedor"}) Botoes.value(QString::fromLatin1(b))->setEnabled(altera);
    ui::setColor(DBComboBox1, altera ? ui::colors::Window : ui::colors::Menu);
    // DBDateEdit1 is only ever switched off here; with permission it keeps the state it already
    // had instead of being enabled.
    if (!altera) DBDateEdit1->setEnabled(false);
    ui::setReadOnly(DBMemoObservacao, !altera);
    ui::setReadOnly(DBMemoPagFor, true);
}

void TF_Titulo_Pagar_Detalhe::AplicaOrigens(const Regras::EstadoOrigem &Estado) {
    const QList<QRadioButton *> botoes = RG_Origem->findChildren<QRadioButton *>();
    // Buttons and flags are paired by position, so the order of the group's radio buttons must
    // match the order of the rules. The loop stops at the shorter list: with seven buttons and
    // five flags, the last two keep their state.
    for (int i = 0; i < botoes.size() && i < Estado.habilitadas.size(); ++i) botoes[i]->setEnabled(Estado.habilitadas[i]);
    // The rules only take choices away; the group itself is the show rules' to open.
    if (!Estado.grupoHabilitado) RG_Origem->setEnabled(false);
}

// Applies the general origin choices first and then narrows them by origin. The order matters: the
// later steps override what AplicaOrigens enabled, and desabilita_origem_avulso has the last word
// on the radio buttons.
void TF_Titulo_Pagar_Detalhe::regrasDeOrigem() {
    db::Query &t = titulo();
    const QString origem = t.fieldByName(QStringLiteral("ORIGEM")).asString();
    const bool academico = LeConfiguracao(QStringLiteral("utiliza_academico")).toInt() == 1;
    AplicaOrigens(Regras::OrigensHabilitadas(origem, academico, editando(), false));
    if (origem == u"L") {
        // A payroll payable is fixed but for its electronic-payment note.
        for (QWidget *w : m_campos) w->setEnabled(false);
        for (QPushButton *b : Botoes) b->setEnabled(false);
        DBComboBox1->setEnabled(false);
        ui::setReadOnly(DBMemoObservacao, true);
        RG_Origem->setEnabled(false);
        ui::setReadOnly(DBMemoPagFor, false);
    }
    if (origem == u"A") {
        RG_Origem->setEnabled(false);
        DBEdit2->setEnabled(false);
        Botoes.value(QStringLiteral("b_Fornecedor"))->setEnabled(false);
        b_parcela->setEnabled(false);
    }
    // The contract label and field appear only for origin T while CONTRATO_CAMBIO is 0; a T
    // payable with contract 15 hides both.
    const bool contrato = origem == u"T" && t.fieldByName(QStringLiteral("CONTRATO_CAMBIO")).asFloat() == 0;
    LabelContrato->setVisible(contrato);
    DBEdit18->setVisible(contrato);
    LabelDocumento->setVisible(origem == u"C");
    dbdtDocumento->setVisible(origem == u"C");
    desabilita_origem_avulso();
}

void TF_Titulo_Pagar_Detalhe::desabilita_origem_avulso() {
    // Nothing is narrowed while the list window is hidden.
    if (!m_lista->isVisible()) return;
    const QString origem = titulo().fieldByName(QStringLiteral("ORIGEM")).asString();
    if (origem != u"D" && origem != u"P") return;
    const bool academico = LeConfiguracao(QStringLiteral("utiliza_academico")).toInt() == 1;
    // The position of D is asked for instead of fixed, because it depends on whether the academic
    // module is in use.
    const int avulso = Regras::IndiceOrigem(QStringLiteral("D"), academico);
    const QList<QRadioButton *> botoes = RG_Origem->findChildren<QRadioButton *>();
    // Leaves D as the sole choice among the first seven buttons. If D sits at position 3, buttons
    // 0 to 2 and 4 to 6 are disabled; buttons after position 6 are not touched.
    for (int i = 0; i < botoes.size() && i <= 6; ++i) botoes[i]->setEnabled(i == avulso);
}

void TF_Titulo_Pagar_Detalhe::habilita_origem_previsao() {
    db::Query &t = titulo();
    const QString situacao = t.fieldByName(QStringLiteral("SITUACAO_APROVACAO")).asString();
    // All three conditions must hold: the payable is in Edit, the button selected in the group is
    // P, and the approval status is N or V. P is read from the radio group and not from the ORIGEM
    // field, so the test follows the choice on screen.
    if (t.state() != db::DataSetState::Edit || RG_Origem->values().value(RG_Origem->itemIndex()) != u"P"
        || (situacao != u"N" && situacao != u"V"))
        return;
    for (QWidget *w : std::initializer_list<QWidget *>{DBDateEdit2, DBDateEdit3, DBEdit7, DBEdit1, DBEdit15}) AbreCampo(w, true);
    Botoes.value(QStringLiteral("B_Especie"))->setEnabled(true);
    ui::setReadOnly(DBMemoObservacao, false);
    ui::setReadOnly(DBMemoPagFor, false);
    for (QWidget *w : std::initializer_list<QWidget *>{b_adiciona, b_modifica, b_exclui}) w->setEnabled(true);
    // The group has to be enabled as well, since in Qt a child widget cannot be used while its
    // parent is disabled. The loop below then leaves D as the one available choice among the first
    // seven.
    RG_Origem->setEnabled(true);
    const int avulso = Regras::IndiceOrigem(QStringLiteral("D"), LeConfiguracao(QStringLiteral("utiliza_academico")).toInt() == 1);
    const QList<QRadioButton *> botoes = RG_Origem->findChildren<QRadioButton *>();
    for (int i = 0; i < botoes.size() && i <= 6; ++i) botoes[i]->setEnabled(i == avulso);
}

void TF_Titulo_Pagar_Detalhe::OrigemPadraoLocalCobranca() {
    db::Query &t = titulo();
    if (t.fieldByName(QStringLiteral("ORIGEM")).asString() != u"M") return;
    // Looks for the current user's default collection place in the payable's company; the user
    // name is compared without regard to case.
    auto q = AbreConsulta(QStringLiteral("SELECT /*PRG #4044*/ P.CODIGO_EMPRESA_LOCAL, E.RAZAO_SOCIAL FROM KAVRA_FIN.PARAMETRO_LOCAL_COBRANCA P, "
                                         "KAVRA_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA_LOCAL AND P.CODIGO_EMPRESA = :EMPRESA "
                                         "AND upper(p.usuario) = upper(USER)"),
                          {{QStringLiteral("EMPRESA"), t.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value()}});
    const bool temParametro = !q->isEmpty();
    // The default is written to a new payable, or to an existing one whose place is still 0. With
    // a default of 8, an existing payable at place 5 keeps 5, while one at 0 receives 8.
    if (temParametro && (t.state() == db::DataSetState::Insert || t.fieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")).asFloat() == 0)) {
        if (t.state() == db::DataSetState::Browse) t.edit();
        t.fieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")).setValue(q->field(0).value());
        t.fieldByName(QStringLiteral("RAZAO_SOCIAL_LOCAL")).setValue(q->field(1).value());
    }
    // Having a default locks the place and its button even when nothing was written above, so an
    // existing payable keeps its own place but cannot be given another here.
    DBEdit13->setEnabled(!temParametro);
    ui::setColor(DBEdit13, temParametro ? ui::colors::Menu : ui::colors::Window);
    Botoes.value(QStringLiteral("B_Local"))->setEnabled(!temParametro);
}

void TF_Titulo_Pagar_Detalhe::RG_OrigemClick() {
    db::Query &t = titulo();
    const int indice = RG_Origem->itemIndex();
    const QString origem = RG_Origem->values().value(indice);
    // Origins M, T and A fix the company. In Edit, replication is a second reason to lock it, and
    // both must be absent for the field to open.
    const bool empresaLivre = !(origem == u"M" || origem == u"T" || origem == u"A");
    DBEdit20->setEnabled(empresaLivre);
    if (t.state() == db::DataSetState::Edit) {
        const bool replicacao = LeConfiguracao(QStringLiteral("utiliza_replicacao_dados")).toInt() == 1;
        DBEdit20->setEnabled(!replicacao && empresaLivre);
        ui::setReadOnly(DBEdit20, replicacao);
    }
    // The button copies the field's final state, so it must come after both assignments above.
    Botoes.value(QStringLiteral("b_Empresa"))->setEnabled(DBEdit20->isEnabled());
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit2, DBEdit20})
        ui::setColor(w, w->isEnabled() ? ui::colors::Window : ui::colors::BtnFace);
    // Both calls read ORIGEM from the dataset, while `origem` here comes from the radio group;
    // they agree only once the choice has reached the field.
    OrigemPadraoLocalCobranca();
    regrasDeOrigem();
    // Leaving the invoice origins unlinks the payable's invoices, when the user agrees.
    if (indice <= 2 || t.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).isNull()) return;
    const int resposta = ui::Application::instance().dialogs().message(
        ui::MessageKind::Warning, QStringLiteral("As notas relacionadas ao título serão excluidas!\rConfirma a exclusão?"), {},
        ui::Button::Yes | ui::Button::No);
    if (resposta != ui::mrYes) {
        // A refusal puts the earlier choice back and returns before any statement runs, so the
        // invoices stay linked.
        RG_Origem->setItemIndex(oldOrigem);
        RG_Origem->setFocus();
        return;
    }
    const QVariant chave = t.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).value();
    db::Database *database = t.database();
    // Clearing the link and deleting the due dates succeed or fail together. A transaction already
    // opened by the caller is left for the caller to finish.
    const bool propria = !database->inTransaction();
    if (propria) database->startTransaction();
    try {
        db::Query q(QStringLiteral("Data_Base"));
        q.sql().setText(QStringLiteral("UPDATE /*PRG #4044*/ KAVRA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = NULL "
                                       "WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"));
        q.paramByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setValue(chave);
        q.execSql();
        q.sql().setText(QStringLiteral("DELETE /*PRG #4044*/ FROM KAVRA_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"));
        q.paramByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setValue(chave);
        q.execSql();
        if (propria) database->commit();
    } catch (...) {
        if (propria) database->rollback();
        throw;
    }
    // The UPDATE changed only the table, so the dataset's own copy is cleared too, and only after
    // both statements have succeeded.
    t.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).clear();
}

void TF_Titulo_Pagar_Detalhe::painelCambio() {
    db::Query &t = titulo();
    const QVariant nacional = LeConfiguracao(QStringLiteral("MOEDA_NACIONAL"));
    const QVariant estrangeira = LeConfiguracao(QStringLiteral("MOEDA_ESTRANGEIRA1"));
    const QVariant indice = t.fieldByName(QStringLiteral("CODIGO_INDICE")).value();
    // True for a currency that is neither the national nor the first foreign one. With national 1
    // and foreign 2, index 3 shows both the day's rate and the closing panel, index 2 shows the
    // panel alone, and index 1 shows neither. A null index is ruled out before any comparison.
    const bool outraMoeda = !indice.isNull() && indice.toDouble() != nacional.toDouble() && indice.toDouble() != estrangeira.toDouble();
    LabelCotacaoDia->setVisible(outraMoeda);
    LabelCotacaoDia->setText(u"Cotação Dia "_qs + t.fieldByName(QStringLiteral("COTACAO_DIA")).asString());
    const bool visivel = !nacional.isNull() && !indice.isNull() && indice.toDouble() != nacional.toDouble();
    PanelFechamentoCambio->setVisible(visivel);
    if (visivel) return;
    // A payable in the national currency has no exchange closing.
    if (t.fieldByName(QStringLiteral("DATA_FECHAMENTO_CAMBIO")).isNull() && t.fieldByName(QStringLiteral("VALOR_FECHAMENTO_CAMBIO")).asFloat() == 0)
        return;
    // In Browse, clearing the closing data needs an edit, which is started only if the form is
    // open for changes; a locked payable keeps its data. In Insert or Edit the fields are cleared
    // directly.
    if (t.state() == db::DataSetState::Browse) {
        if (!AtivaOuDesativa) return;
        t.edit();
    }
    t.fieldByName(QStringLiteral("DATA_FECHAMENTO_CAMBIO")).clear();
    // A null date and a 0 amount are exactly what the test above looks for, so the next call
    // returns early without opening another edit.
    t.fieldByName(QStringLiteral("VALOR_FECHAMENTO_CAMBIO")).setAsFloat(0);
}
