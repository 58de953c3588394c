/*
 * Runs a record-edit dialog on a row of the caller's cached query, from opening through saving to
 * the question on leaving. An opening method sets MainTable, prepares the row or the buttons and
 * blocks in showModal; the button handlers save through gravaAction, and closing passes through
 * FormClose. Saves and deletes apply the cache inside a database transaction and clear it only
 * after the commit. The generation flag chooses texts, shortcuts and when the active field's exit
 * runs. A read-only opening keeps the earlier control states in m_saved until NovoRegistro puts
 * them back.
 */
#include "frame/DetailGridProtocol.h"

#include "frame/U_KAVRA.h"
#include "platform/core/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/BaseFormTexts.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Translation.h"

#include <QVBoxLayout>

using namespace kavra;

// NVL turns a missing value into 0 and just 1 denies, so a right the server leaves null counts as
// granted.
void LeDireitosUsuario(bool &NoInsert, bool &NoUpdate, bool &NoDelete) {
    db::Query query(QStringLiteral("Data_Base"));
    query.sql().setText(QStringLiteral(
        "SELECT NVL(kavra.pkg_kavra.get_NO_INSERT,0) NO_INSERT, NVL(kavra.pkg_kavra.get_NO_UPDATE,0) NO_UPDATE, "
        "NVL(kavra.pkg_kavra.get_NO_DELETE,0) NO_DELETE from DUAL"));
    query.open();
    NoInsert = query.fieldByName(u"NO_INSERT"_qs).asInteger() == 1;
    NoUpdate = query.fieldByName(u"NO_UPDATE"_qs).asInteger() == 1;
    NoDelete = query.fieldByName(u"NO_DELETE"_qs).asInteger() == 1;
}

TDetailGridProtocol::TDetailGridProtocol(QWidget *parent, bool generation5) : Form(parent), m_generation5(generation5) {
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setKeyPreview(true);
    FormLayout = new QVBoxLayout(this);
    FormLayout->setContentsMargins(0, 0, 0, 0);
    FormLayout->setSpacing(0);
    ToolBarStrip = new TToolBarStrip(this, FormLayout,
                                     generation5 ? TToolBarStrip::Generation::G5 : TToolBarStrip::Generation::G2);
    if (generation5) ToolBarStrip->addSpace(u"Template_Separator1"_qs, 5);
    B_Novo = ToolBarStrip->addButton(u"B_Novo"_qs, u"&Novo"_qs,
                                     generation5 ? u"Gravar e inserir um registro"_qs : u"Grava e insere um novo registro"_qs);
    B_Grava = ToolBarStrip->addButton(u"B_Grava"_qs, u"&Grava"_qs,
                                      generation5 ? u"Gravar e fechar a tela"_qs : u"Grava e fecha a tela"_qs);
    if (generation5) ToolBarStrip->addDivider(u"Template_Separator2"_qs);
    B_Sair = ToolBarStrip->addButton(u"B_Sair"_qs, u"&Sair"_qs, generation5 ? u"Fechar a janela"_qs : u"Fechar a tela"_qs);

    PopupMenu1 = new ui::PopupMenu(this, u"PopupMenu1"_qs);
    Novo1 = PopupMenu1->addItem(u"Novo1"_qs, u"&Novo"_qs, QKeySequence(Qt::Key_Insert));
    Grava1 = PopupMenu1->addItem(u"Grava1"_qs, u"&Grava"_qs, QKeySequence(u"Ctrl+S"_qs));
    PopupMenu1->addSeparatorItem();
    Sair1 = PopupMenu1->addItem(u"Sair1"_qs, u"&Sair"_qs, QKeySequence(Qt::Key_Escape));
    setPopupMenu(PopupMenu1);
    PopupMenu2 = new ui::PopupMenu(this, u"PopupMenu2"_qs);
    Adiciona1 = PopupMenu2->addItem(u"Adiciona1"_qs, u"&Adiciona"_qs, QKeySequence(Qt::Key_Insert));
    Modifica1 = PopupMenu2->addItem(u"Modifica1"_qs, u"&Modifica"_qs,
                                    generation5 ? QKeySequence(Qt::Key_Return) : QKeySequence(u"Alt+Return"_qs));
    Exclui1 = PopupMenu2->addItem(u"Exclui1"_qs, u"&Exclui"_qs, QKeySequence(u"Ctrl+Del"_qs));

    siLang = new ui::Translation(this, generation5 ? u"siLang_F_DetailGrid5"_qs : u"siLang_F_DetailGrid2"_qs);
    ui::addDetailGridTexts(*siLang);

    B_Novo->onClick = [this](QObject *s) { B_NovoClick(s); };
    B_Grava->onClick = [this](QObject *s) { B_GravaClick(s); };
    B_Sair->onClick = [this](QObject *s) { B_SairClick(s); };
    Novo1->onClick = [this](QObject *s) { Novo1Click(s); };
    Grava1->onClick = [this](QObject *s) { Grava1Click(s); };
    Sair1->onClick = [this](QObject *s) { Sair1Click(s); };
    onCreate = [this](QObject *s) { FormCreate(s); };
    onShow = [this](QObject *s) { FormShow(s); };
    onActivate = [this](QObject *s) { FormActivate(s); };
    onClose = [this](QObject *s, ui::CloseAction &a) { FormClose(s, a); };
    onKeyPress = [this](QObject *s, QChar &k) { FormKeyPress(s, k); };
}

// ---------------------------------------------------------------- rights

void TDetailGridProtocol::readRights() { LeDireitosUsuario(NO_Insert, NO_Update, NO_Delete); }

void TDetailGridProtocol::requireRight(bool denied, const QString &message) {
    if (!denied) return;
    ui::Application::instance().dialogs().warning(message);
    throw Abort();
}

QString TDetailGridProtocol::deleteQuestion() const {
    return m_generation5 ? siLang->string(u"IDS_0"_qs) : u"Deseja excluir registro?"_qs;
}

QString TDetailGridProtocol::saveQuestion() const {
    return m_generation5 ? siLang->string(u"IDS_1"_qs) : u"Dados alterados. Deseja gravar o registro?"_qs;
}

// ---------------------------------------------------------------- openings

static void cancelPending(db::Query *table) {
    // Runs once the modal window is gone: a row still in insert or edit is dropped, so the list
    // screen does not get its query back half edited.
    if (table && (table->state() == db::DataSetState::Insert || table->state() == db::DataSetState::Edit))
        table->cancel();
}

void TDetailGridProtocol::NovoRegistro(db::Query &MTable) {
    if (m_generation5) MainTable = &MTable;
    readRights();
    requireRight(NO_Insert, MsgSemPermissaoIncluir);
    // An earlier read-only showing of this same window may have left its buttons disabled and
    // onShow empty; a new record needs them back.
    restoreSavedObjects();
    if (!m_generation5) MainTable = &MTable;
    m_saveObjectsNow = false;
    m_verificarAoSair = false;
    m_novoComoAberto.clear();
    // This only requests the snapshot. FormActivate takes it, after novoAction and the show
    // handler have had their chance to fill defaults.
    m_fotografarNovo = true;
    novoAction();
    showModal();
    cancelPending(MainTable);
}

void TDetailGridProtocol::AlteraRegistro(db::Query &MTable) {
    MainTable = &MTable;
    readRights();
    // saveAndDisable empties onShow and keeps the handler in the first entry of m_saved, so a
    // later opening takes it from there.
    if (!onShow && !m_saved.isEmpty()) onShow = m_saved.first().OnShow;
    // Without the update right the row is still put in edit, but the first activation disables the
    // controls and cancelPending drops the edit at the end.
    m_saveObjectsNow = NO_Update;
    m_verificarAoSair = false;
    Altera();
    showModal();
    cancelPending(MainTable);
}

void TDetailGridProtocol::ConsultaRegistro(db::Query &MTable) {
    MainTable = &MTable;
    const QList<QObject *> actions{B_Grava, B_Novo, Grava1, Novo1};
    QList<bool> before;
    for (QObject *a : actions) {
        auto *widget = qobject_cast<QWidget *>(a);
        before << (widget ? widget->isEnabled() : static_cast<QAction *>(a)->isEnabled());
    }
    auto setEnabled = [](QObject *a, bool on) {
        if (auto *widget = qobject_cast<QWidget *>(a)) widget->setEnabled(on);
        else static_cast<QAction *>(a)->setEnabled(on);
    };
    for (QObject *a : actions) setEnabled(a, false);
    showModal();
    // Generation 5 returns each action to its earlier state; generation 2 enables all four, even
    // one that was disabled before.
    for (int i = 0; i < actions.size(); ++i) setEnabled(actions.at(i), m_generation5 ? before.at(i) : true);
}

// Puts back the states a read-only opening recorded.
void TDetailGridProtocol::restoreSavedObjects() {
    for (int i = 0; i < m_saved.size(); ++i) {
        const TSavedObject &saved = m_saved.at(i);
        // The first entry describes the form and carries just its onShow; controls start at index
        // 1.
        if (i == 0) {
            onShow = saved.OnShow;
            continue;
        }
        QObject *object = saved.SavedObject;
        if (!object) continue;
        if (saved.SavedClass == u"TSpeedButton"_qs) static_cast<QWidget *>(object)->setEnabled(saved.Enabled);
        else if (saved.SavedClass == u"TMenuItem"_qs) static_cast<QAction *>(object)->setEnabled(saved.Enabled);
        else if (saved.SavedClass == u"TDBGrid"_qs) static_cast<ui::DBGrid *>(object)->setReadOnly(saved.ReadOnly);
    }
    m_saved.clear();
}

// The read-only opening: every action but the exit is disabled and every
// grid made read-only, remembering how they were.
void TDetailGridProtocol::saveAndDisable() {
    raise();
    TSavedObject form;
    form.OnShow = onShow;
    onShow = nullptr;
    m_saved = {form};
    for (QObject *object : ui::components(this)) {
        TSavedObject entry;
        entry.SavedObject = object;
        if (auto *button = qobject_cast<ui::SpeedButton *>(object)) {
            if (button == B_Sair) continue;
            entry.SavedClass = u"TSpeedButton"_qs;
            entry.Enabled = button->isEnabled();
            button->setEnabled(false);
        } else if (auto *item = qobject_cast<ui::MenuItem *>(object)) {
            if (item == Sair1) continue;
            entry.SavedClass = u"TMenuItem"_qs;
            entry.Enabled = item->isEnabled();
            item->setEnabled(false);
        } else if (auto *grid = qobject_cast<ui::DBGrid *>(object)) {
            entry.SavedClass = u"TDBGrid"_qs;
            entry.ReadOnly = grid->isReadOnly();
            grid->setReadOnly(true);
        } else {
            continue;
        }
        m_saved << entry;
    }
    // The window is activated again whenever the user comes back to it. A second run would record
    // the disabled states as the originals and lose the real ones.
    m_saveObjectsNow = false;
}

// ---------------------------------------------------------------- record work

void TDetailGridProtocol::insertRecord() { MainTable->insert(); }

void TDetailGridProtocol::Altera() { MainTable->edit(); }

void TDetailGridProtocol::Cancela() { MainTable->cancelUpdates(); }

void TDetailGridProtocol::saveRecord() {
    // Generation 5 runs the exit earlier, in its button handlers or in perguntaAoSair, before
    // gravaAction.
    if (!m_generation5) ExecutaOnExit();
    // Saving what was only looked at writes nothing and runs no save rule:
    // the record goes back to browsing as it was stored.
    if (MainTable->cachedUpdates && MainTable->state() == db::DataSetState::Edit && !AlteracoesAGravar(MainTable)) {
        MainTable->cancel();
        return;
    }
    // Comes before this method starts a transaction, so a refused code leaves the row in edit with
    // nothing to roll back.
    ui::checkCodes(this);
    db::Database *database = MainTable->database();
    if (!database) throw Exception(u"A consulta "_qs + MainTable->name + u" não está ligada a um banco de dados"_qs);
    // A transaction already open is joined, not nested; the commit or rollback below then ends it
    // with everything it held.
    if (!database->inTransaction()) database->startTransaction();
    try {
        MainTable->post();
        MainTable->applyUpdates();
        // Called before the commit, so what a hook writes in this transaction stands or falls with
        // the record, and a hook that throws undoes the save.
        OnCommit(0);
        if (database->inTransaction()) database->commit();
    } catch (...) {
        if (database->inTransaction()) database->rollback();
        // post may already have ended the edit, so the row is reopened for the user to correct and
        // save again.
        Altera();
        throw;
    }
    // The cache is cleared only after the database has committed; until then a failure still needs
    // the pending change for another try.
    MainTable->commitUpdates();
    registroGravado();
}

// With ask false no dialog is shown and the caller's answer decides; anything other than mrYes
// leaves the row alone. The right is checked first, so a user without it is not asked.
void TDetailGridProtocol::deleteRecord(db::Query &MTable, bool ask, int answer) {
    readRights();
    requireRight(NO_Delete, MsgSemPermissaoExcluir);
    if (ask) answer = ui::Application::instance().dialogs().confirm(deleteQuestion(), ui::Button::Yes | ui::Button::No);
    if (answer != ui::mrYes) return;
    MainTable = &MTable;
    db::Database *database = MainTable->database();
    if (!database) throw Exception(u"A consulta "_qs + MainTable->name + u" não está ligada a um banco de dados"_qs);
    if (!database->inTransaction()) database->startTransaction();
    try {
        MainTable->remove();
        MainTable->applyUpdates();
        OnCommit(1);
        if (database->inTransaction()) database->commit();
    } catch (...) {
        if (database->inTransaction()) database->rollback();
        // Unlike a failed save, a failed delete discards the cached change, which takes back the
        // removal.
        Cancela();
        throw;
    }
    MainTable->commitUpdates();
}

// Makes the field being typed in finish before a save, then gives it the focus back. Generation 2
// does this for DBEdit fields alone, generation 5 for whatever control is active.
void TDetailGridProtocol::ExecutaOnExit() {
    QWidget *active = activeControl();
    auto *edit = qobject_cast<ui::DBEdit *>(active);
    if (!m_generation5 && !edit) return;
    if (!active) return;
    // The handler is taken off first so that losing focus does not run it, then called directly,
    // where its exception reaches the caller. It is put back on both paths; otherwise the field
    // would lose its rule after one save.
    ui::NotifyEvent::Handler handler = edit ? edit->onExit.take() : nullptr;
    try {
        setActiveControl(nullptr);
        if (handler) handler(edit);
    } catch (...) {
        if (edit) edit->onExit = handler;
        if (active->isEnabled() && active->isVisible() && active->focusPolicy() != Qt::NoFocus) active->setFocus();
        throw;
    }
    if (edit) edit->onExit = handler;
    if (active->isEnabled() && active->isVisible() && active->focusPolicy() != Qt::NoFocus) active->setFocus();
}

// ---------------------------------------------------------------- handlers

void TDetailGridProtocol::B_NovoClick(QObject *Sender) {
    // "Save and new" opens a new record as well.
    readRights();
    requireRight(NO_Insert, MsgSemPermissaoIncluir);
    if (m_generation5) ExecutaOnExit();
    gravaAction();
    novoAction();
    // The window is already visible, so showing it does not fire again; this call sets up the
    // fresh record as a first opening would.
    onShow(Sender);
}

void TDetailGridProtocol::B_GravaClick(QObject *) {
    if (m_generation5) ExecutaOnExit();
    gravaAction();
    // Reached only when gravaAction did not throw. Closing still goes through FormClose, where the
    // leaving rules check the save just made.
    close();
}

void TDetailGridProtocol::B_SairClick(QObject *) { close(); }

void TDetailGridProtocol::Novo1Click(QObject *) { B_Novo->click(); }

void TDetailGridProtocol::Grava1Click(QObject *) { B_Grava->click(); }

void TDetailGridProtocol::Sair1Click(QObject *) { B_Sair->click(); }

void TDetailGridProtocol::FormCreate(QObject *) {
    // Assigned here, so a handler set before FormCreate runs is replaced by these empty ones.
    OnCommit = [](int) {};
    OnCancel = [](int) {};
    if (m_generation5 && !FirstTabField) FirstTabField = focusWidget();
}

void TDetailGridProtocol::FormShow(QObject *) {
    if (!FirstTabField) return;
    if (FirstTabField->isEnabled() && FirstTabField->isVisible() && FirstTabField->focusPolicy() != Qt::NoFocus)
        FirstTabField->setFocus();
}

static QVariantList valoresDoRegistro(db::Query &query) {
    QVariantList valores;
    for (int i = 0; i < query.fieldCount(); ++i) valores << query.field(i).value();
    return valores;
}

void TDetailGridProtocol::FormActivate(QObject *) {
    // The flag is cleared once the snapshot is taken; otherwise returning from another window
    // would take typed values for defaults.
    if (m_fotografarNovo && MainTable && MainTable->state() == db::DataSetState::Insert) {
        m_novoComoAberto = valoresDoRegistro(*MainTable);
        m_fotografarNovo = false;
    }
    if (m_saveObjectsNow) saveAndDisable();
}

void TDetailGridProtocol::FormClose(QObject *, ui::CloseAction &Action) {
    // The question comes first because answering Yes can save, which arms the rules that
    // verificaAoSair then runs. If it sets Action to None, the rules are skipped and remain due
    // for the next close.
    perguntaAoSair(Action);
    verificaAoSair(Action);
}

void TDetailGridProtocol::verificaAoSair(ui::CloseAction &Action) {
    if (Action == ui::CloseAction::None || !m_verificarAoSair || !VerificaAoSair) return;
    // Cleared before the rules run: a first close that throws keeps the window open, the second
    // finds the flag false and leaves. A new save sets it again.
    m_verificarAoSair = false;
    try {
        VerificaAoSair();
    } catch (...) {
        Action = ui::CloseAction::None;
        throw;
    }
}

// Changed data: save, discard or stay. A field whose exit refuses what was
// typed counts as changed, so "No" still drops it and leaves.
void TDetailGridProtocol::perguntaAoSair(ui::CloseAction &Action) {
    if (!MainTable || !MainTable->isActive()) return;
    // Whoever may not save this record is never asked: an insert needs the
    // insert right, a change the update right.
    const bool inserting = MainTable->updateStatus() == db::RowStatus::Inserted;
    if (inserting ? NO_Insert : NO_Update) return;
    const db::DataSetState state = MainTable->state();
    bool recusado = false;
    // A refusal is caught by guard here, not passed on, so the question still appears and lets the
    // user drop the refused text.
    if (m_generation5 && (state == db::DataSetState::Insert || state == db::DataSetState::Edit))
        recusado = !ui::Application::instance().guard([this] { ExecutaOnExit(); });
    if (!MainTable->cachedUpdates || (!recusado && !AlteracoesAGravar(MainTable))) return;
    // A new record whose values equal the snapshot closes without a question, and cancelPending
    // removes it afterwards. After a refused exit this shortcut is skipped, since the typed text
    // may not have reached the fields.
    if (!recusado && MainTable->state() == db::DataSetState::Insert && !m_novoComoAberto.isEmpty()
        && valoresDoRegistro(*MainTable) == m_novoComoAberto)
        return;
    const int answer = ui::Application::instance().dialogs().confirm(
        saveQuestion(), ui::Button::Yes | ui::Button::No | ui::Button::Cancel);
    if (answer == ui::mrYes) {
        try {
            gravaAction();
        } catch (...) {
            Action = ui::CloseAction::None;
            throw;
        }
    } else if (answer == ui::mrNo) {
        Cancela();
    } else {
        Action = ui::CloseAction::None;
    }
}

void TDetailGridProtocol::FormKeyPress(QObject *, QChar &Key) { applyEnterKey(Key, ui::EnterKey::GridStepMemoKeeps); }
