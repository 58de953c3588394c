// The payable detail's cost distribution tab.
#include "frame/C_PesquisaGlobal5.h"
#include "frame/U_KAVRA.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_Detalhe_Custo.h"
#include "platform/core/Exception.h"
#include "platform/db/Database.h"
#include "platform/ui/Application.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace kavra;
namespace Custo = CustoTituloPagarRegras;

namespace {

// Looks the amount up in the table by the payable's key, so an edit still waiting in the dataset
// does not show here. A result that holds no number counts as 0.
double valorArmazenado(db::Query &t) {
    return BuscaValor(QStringLiteral("KAVRA_FIN.TITULO_PAGAR"), QStringLiteral("VALOR"), QStringLiteral("SEQUENCIAL_TITULO_PAGAR"),
                      t.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).value())
        .toDouble();
}

// Exact comparison of the stored amount with the dataset's: 100 stored and 120 being edited gives
// true. Each call costs a lookup, so the click handlers test the dataset state first and let
// short-circuiting skip it.
bool valorMudou(db::Query &t) { return valorArmazenado(t) != t.fieldByName(QStringLiteral("VALOR")).asFloat(); }

// A block of the server on its own transaction (or the caller's).
void executaNaTransacao(db::Query &titulo, const std::function<void()> &acao) {
    db::Database *database = titulo.database();
    // Only the level that started the transaction ends it. Inside a caller's transaction the
    // exception simply travels on, and the caller decides between commit and rollback.
    const bool propria = !database->inTransaction();
    if (propria) database->startTransaction();
    try {
        acao();
        if (propria) database->commit();
    } catch (...) {
        // The transaction may already be over when a commit fails, so it is checked again before
        // rolling back.
        if (propria && database->inTransaction()) database->rollback();
        throw;
    }
}

} // namespace

void TF_Titulo_Pagar_Detalhe::b_adicionaClick() {
    db::Query &t = titulo();
    Custo::VerificaDireito(t, QStringLiteral("adicionar"));
    // With the payable in Browse and its amount unchanged, the click only opens it for editing and
    // narrows the origins; no cost line is inserted. In any other case the payable is saved before
    // the line is added.
    if (t.state() == db::DataSetState::Browse && !valorMudou(t)) {
        t.edit();
        desabilita_origem_avulso();
        return;
    }
    Gravar();
    if (RetornoDevolucao()) {
        // For a goods return the row is inserted here and the dialog is pointed at the query by
        // hand, because this path does not go through NovoRegistro.
        Q_Custo_Titulo_Pagar.insert();
        F_Titulo_Pagar_Detalhe_Custo->MainTable = &Q_Custo_Titulo_Pagar;
        F_Titulo_Pagar_Detalhe_Custo->showModal();
    } else {
        if (t.state() == db::DataSetState::Browse) t.edit();
        F_Titulo_Pagar_Detalhe_Custo->NovoRegistro(Q_Custo_Titulo_Pagar);
    }
    if (t.state() == db::DataSetState::Browse) t.edit();
    desabilita_origem_avulso();
}

void TF_Titulo_Pagar_Detalhe::b_modificaClick() {
    db::Query &t = titulo();
    Custo::VerificaDireito(t, QStringLiteral("alterar"));
    if (!b_modifica->isEnabled() || !Q_Custo_Titulo_Pagar.isActive() || Q_Custo_Titulo_Pagar.isEmpty()) return;
    // A new payable or a changed amount is saved before its cost line is touched. For a new one
    // the amount is not looked up at all.
    if (t.state() == db::DataSetState::Insert || valorMudou(t)) {
        Gravar();
        Q_Custo_Titulo_Pagar.edit();
    }
    if (RetornoDevolucao()) {
        // The save branch above may already have put the line in Edit, so only a line still in
        // Browse is opened.
        if (Q_Custo_Titulo_Pagar.state() == db::DataSetState::Browse) Q_Custo_Titulo_Pagar.edit();
        F_Titulo_Pagar_Detalhe_Custo->MainTable = &Q_Custo_Titulo_Pagar;
        F_Titulo_Pagar_Detalhe_Custo->showModal();
    } else {
        F_Titulo_Pagar_Detalhe_Custo->AlteraRegistro(Q_Custo_Titulo_Pagar);
    }
}

void TF_Titulo_Pagar_Detalhe::b_excluiClick() {
    db::Query &t = titulo();
    Custo::VerificaDireito(t, QStringLiteral("excluir"));
    if (!Q_Custo_Titulo_Pagar.isActive() || Q_Custo_Titulo_Pagar.isEmpty()) return;
    if (RetornoDevolucao()) {
        // Deleted at once: a deletion left in the cache would come back with the next reopening.
        executaNaTransacao(t, [this] {
            Q_Custo_Titulo_Pagar.remove();
            Q_Custo_Titulo_Pagar.applyUpdates();
        });
        // Reached only when the deletion and any commit of its own went through; an exception
        // above skips it and leaves the cached updates unconfirmed.
        Q_Custo_Titulo_Pagar.commitUpdates();
    } else {
        F_Titulo_Pagar_Detalhe_Custo->ExcluiRegistro(Q_Custo_Titulo_Pagar);
    }
    // The total is reopened first so that the warning reflects the distribution without the
    // deleted line.
    AbreTotalCusto();
    // An empty total is passed as a null value plus a false flag, which keeps "no total row"
    // distinct from a total of 0.
    const QString aviso = Custo::AvisoADistribuir(Q_Total_Custo.isEmpty() ? QVariant() : Q_Total_Custo.fieldByName(QStringLiteral("A_DISTRIBUIR")).value(),
                                                  t.fieldByName(QStringLiteral("VALOR")).asFloat(), !Q_Total_Custo.isEmpty());
    if (!aviso.isEmpty()) ui::Application::instance().dialogs().message(ui::MessageKind::Warning, aviso, {}, int(ui::Button::Ok));
}

void TF_Titulo_Pagar_Detalhe::SpeedButton4Click() {
    Edit2->setFocus();
    std::unique_ptr<TF_PesquisaGlobal5> propria;
    TF_PesquisaGlobal5 *dialogo = F_PesquisaGlobal5;
    // Without a shared search dialog a temporary one is created; `propria` owns it and destroys it
    // when the method returns.
    if (!dialogo) dialogo = (propria = std::make_unique<TF_PesquisaGlobal5>(this)).get();
    const QVariant escolhido = dialogo->Open(QStringLiteral("SELECT ID_TABELA_RATEIO \"Tabela\", DESCRICAO \"Descrição\" FROM KAVRA_GER.TABELA_RATEIO"), 1,
                                             2, 1, pgWordSearch, {});
    if (escolhido.isNull()) return;
    Edit2->setText(escolhido.toString());
    // The question names the chosen table.
    LabelTabela->setText(BuscaValor(QStringLiteral("KAVRA_GER.TABELA_RATEIO"), QStringLiteral("DESCRICAO"), QStringLiteral("ID_TABELA_RATEIO"), escolhido)
                             .toString());
}

void TF_Titulo_Pagar_Detalhe::SpeedButton5Click() {
    db::Query &t = titulo();
    Custo::VerificaDireito(t, QStringLiteral("adicionar"));
    const bool liquidado = !t.fieldByName(QStringLiteral("DATA_BAIXA")).isNull();
    // Saving is skipped when the amount is unchanged and the payable is either in Browse or, if in
    // Edit, already has a DATA_BAIXA. An unpaid payable in Edit is therefore saved, and a new one
    // is saved in every case.
    const bool semGravar = t.state() != db::DataSetState::Insert && !valorMudou(t) && (t.state() != db::DataSetState::Edit || liquidado);
    if (!semGravar) {
        if (RetornoDevolucao()) Gravar();
        else {
            TF_DetailGrid2::Grava();
            t.edit();
        }
    }
    if (Edit2->text().trimmed().isEmpty()) return;
    if (ui::Application::instance().dialogs().confirm(u"Deseja incluir a Distribuição Financeira com base na Tabela "_qs + LabelTabela->text() + u"?"_qs,
                                                      ui::Button::Yes | ui::Button::No)
        != ui::mrYes)
        return;
    bool numero = false;
    const double tabela = Edit2->text().trimmed().toDouble(&numero);
    if (!numero) throw Exception(u"'"_qs + Edit2->text() + u"' não é um valor numérico válido"_qs);
    executaNaTransacao(t, [&] {
        db::Query bloco(QStringLiteral("Data_Base"));
        bloco.sql().setText(QStringLiteral("BEGIN KAVRA_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_CUSTO_TITULO_PAGAR(:p_id_tabela_rateio, "
                                           ":p_sequencial_titulo_pagar); END;"));
        bloco.paramByName(QStringLiteral("p_id_tabela_rateio")).setAsFloat(tabela);
        // The block receives only two keys, the table's and the payable's; the amount on screen is
        // not passed, which is why pending changes are saved earlier.
        bloco.paramByName(QStringLiteral("p_sequencial_titulo_pagar")).setValue(t.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).value());
        bloco.execSql();
    });
    // The block writes on the server without going through this dataset, so the query is closed
    // and reopened to fetch the lines before the total is recalculated.
    Q_Custo_Titulo_Pagar.close();
    Q_Custo_Titulo_Pagar.open();
    AbreTotalCusto();
}
