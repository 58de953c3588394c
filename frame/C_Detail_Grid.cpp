/*
 * Runs a modal dialog over a caller's data set in one of three modes: 'N' inserts, 'A' edits and
 * 'C' only displays. The open call stores mode and table, FormActivate puts the data set into the
 * matching state, B_OKClick posts, and FormClose cancels what was not confirmed. The flag press_ok
 * links the last two. The data set is held by pointer and must outlive the modal run.
 */
#include "frame/C_Detail_Grid.h"

#include "platform/core/Exception.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Components.h"

#include <QVBoxLayout>

using namespace kavra;

TF_Detail_Grid::TF_Detail_Grid(QWidget *parent) : Form(parent) {
    setCaption(u"Inserir o nome"_qs);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setKeyPreview(true);
    FormLayout = new QVBoxLayout(this);
    FormLayout->setContentsMargins(0, 0, 0, 0);
    FormLayout->setSpacing(0);
    ToolBarStrip = new TToolBarStrip(this, FormLayout, TToolBarStrip::Generation::G2, QColor(157, 157, 255), 2);
    B_OK = ToolBarStrip->addButton(u"B_OK"_qs, u"&OK"_qs);
    B_Cancela = ToolBarStrip->addButton(u"B_Cancela"_qs, u"&Cancela"_qs);
    B_OK->onClick = [this](QObject *s) { B_OKClick(s); };
    B_Cancela->onClick = [this](QObject *s) { B_CancelaClick(s); };
    onActivate = [this](QObject *s) { FormActivate(s); };
    onClose = [this](QObject *s, ui::CloseAction &a) { FormClose(s, a); };
    onKeyPress = [this](QObject *s, QChar &k) { FormKeyPress(s, k); };
}

void TF_Detail_Grid::open(db::DataSet &table, QChar mode) {
    // Mode and table are set before showModal because FormActivate reads both.
    operation = mode;
    MainTable = &table;
    showModal();
}

void TF_Detail_Grid::NovoRegistro(db::DataSet &CurrentTable) { open(CurrentTable, u'N'); }
void TF_Detail_Grid::AlteraRegistro(db::DataSet &CurrentTable) { open(CurrentTable, u'A'); }
void TF_Detail_Grid::ConsultaRegistro(db::DataSet &CurrentTable) { open(CurrentTable, u'C'); }

void TF_Detail_Grid::focusFirst() {
    // A descendant may leave FirstTabField unset; a disabled or hidden field is passed over too.
    if (FirstTabField && FirstTabField->isEnabled() && FirstTabField->isVisible()) FirstTabField->setFocus();
}

void TF_Detail_Grid::FormActivate(QObject *) {
    // Cleared on activation, so an OK from an earlier run cannot make FormClose keep unconfirmed
    // changes.
    press_ok = false;
    if (!MainTable) {
        // Shown without a data set: nothing to work on; the dialog closes
        // and the caller is told.
        QMetaObject::invokeMethod(this, [this] { setModalResult(ui::mrCancel); }, Qt::QueuedConnection);
        // The cancel above is queued, so it runs once control is back in the event loop; a direct
        // call placed after this throw would never run.
        throw Exception(MsgAtivacaoInvalida);
    }
    if (operation == u'A') {
        MainTable->edit();
        focusFirst();
    } else if (operation == u'N') {
        MainTable->insert();
        focusFirst();
    } else if (operation == u'C') {
        for (QObject *child : children()) {
            auto *control = qobject_cast<QWidget *>(child);
            // Disabling a parent widget disables its children in Qt, so the toolbar panel is
            // skipped to keep its buttons usable.
            if (!control || control->isWindow() || control == ToolBarStrip->Panel_ToolBar || !control->isEnabled())
                continue;
            ObjectField = control;
            ObjectFieldClass = ui::className(control);
            control->setEnabled(false);
        }
        B_OK->setEnabled(true);
    }
}

void TF_Detail_Grid::B_OKClick(QObject *) {
    // Set before close(), because FormClose reads it to decide whether to cancel.
    press_ok = true;
    if (operation == u'A') {
        MainTable->post();
        MainTable->refresh();
        close();
    } else if (operation == u'N') {
        MainTable->post();
        MainTable->refresh();
        // In insert mode the dialog stays open and starts the next record at once, so several can
        // be entered in a row.
        MainTable->insert();
        focusFirst();
    } else if (operation == u'C') {
        close();
    }
}

void TF_Detail_Grid::B_CancelaClick(QObject *) {
    if (MainTable) MainTable->cancel();
    close();
}

// Covers closing by the window button as well. In mode 'N', one OK followed by closing leaves
// press_ok true and the state Insert: the blank next record is cancelled, the posted one stays.
void TF_Detail_Grid::FormClose(QObject *, ui::CloseAction &) {
    if (!MainTable) return;
    // After an OK what the caller left pending stays; only the next record
    // that an OK in insert mode opened is the dialog's own, and goes.
    if (!press_ok || (operation == u'N' && MainTable->state() == db::DataSetState::Insert))
        MainTable->cancel();
}

void TF_Detail_Grid::FormKeyPress(QObject *, QChar &Key) { applyEnterKey(Key, ui::EnterKey::GridStepMemoKeeps); }
