#include "platform/ui/Form.h"

#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/OrdemVisual.h"
#include "platform/core/Exception.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace kavra::ui {

Form::Form(QWidget *parent) : QDialog(parent) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Key preview and popup shortcuts see a key before the control does; an
    // application filter also catches controls added after construction.
    qApp->installEventFilter(this);
}

Form::~Form() {
    if (m_modalLoop) m_modalLoop->exit();
    if (qApp) qApp->removeEventFilter(this);
}

bool Form::guard(const std::function<void()> &action) { return Application::instance().guard(action); }

void Form::create() {
    if (m_created) return;
    m_created = true;
    guard([this] { onCreate(this); });
}

void Form::release() {
    if (m_released) return;
    m_released = true;
    guard([this] { onDestroy(this); });
    for (Form *owned : findChildren<Form *>(Qt::FindDirectChildrenOnly)) owned->release();
    delete this;
}

// ---------------------------------------------------------------- showing and closing

// A loop of its own rather than QDialog::exec: a failure that escapes a
// handler Qt runs unguarded unwinds through the loop, and QDialog would keep
// a pointer to its dead loop and crash when the form goes. Here the failure
// is shown as any other and the showing ends as a cancel.
int Form::showModal() {
    // Headless, nothing could ever close it: the job fails instead of hanging.
    if (!Application::instance().dialogs().showsWindows())
        throw Exception(QStringLiteral("A janela \"%1\" não pode ser aberta sem tela.").arg(windowTitle()));
    create();
    m_modalResult = mrNone;
    ++m_modalDepth;
    const bool wasModal = testAttribute(Qt::WA_ShowModal);
    setAttribute(Qt::WA_ShowModal, true);
    QEventLoop loop;
    QEventLoop *outer = std::exchange(m_modalLoop, &loop);
    QPointer<Form> self(this);
    show();
    std::exception_ptr escaped;
    try {
        if (isVisible()) loop.exec(QEventLoop::DialogExec);
    } catch (...) {
        escaped = std::current_exception();
    }
    if (escaped) guard([escaped] { std::rethrow_exception(escaped); });
    if (!self) return mrCancel;   // released while it showed
    m_modalLoop = outer;
    if (escaped && isVisible()) {
        m_closing = true;
        hide();
        m_closing = false;
    }
    setAttribute(Qt::WA_ShowModal, wasModal);
    --m_modalDepth;
    if (m_modalResult == mrNone) m_modalResult = mrCancel;
    return m_modalResult;
}

void Form::setVisible(bool visible) {
    QDialog::setVisible(visible);
    if (!visible && m_modalLoop) m_modalLoop->exit();
}

void Form::setModalResult(int result) {
    m_modalResult = result;
    if (result != mrNone && inModal()) done(result);
}

bool Form::closeQuery(CloseAction &action) {
    bool canClose = true;
    if (!guard([&] { onCloseQuery(this, canClose); }) || !canClose) return false;
    action = CloseAction::Hide;
    if (!guard([&] { onClose(this, action); })) return false;
    return action != CloseAction::None;
}

void Form::done(int result) {
    if (m_closing) {
        QDialog::done(result);
        return;
    }
    CloseAction action = CloseAction::Hide;
    if (!closeQuery(action)) {
        m_modalResult = mrNone;
        return;
    }
    m_modalResult = result;
    m_closing = true;
    QDialog::done(result);
    m_closing = false;
    if (action == CloseAction::Free) QMetaObject::invokeMethod(this, &Form::release, Qt::QueuedConnection);
}

void Form::closeEvent(QCloseEvent *event) {
    if (m_closing) {
        event->accept();
        return;
    }
    // The window's close button and QWidget::close() are the legacy Close:
    // a modal showing ends with Cancel.
    event->ignore();
    done(mrCancel);
}

void Form::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    create();
    guard([this] { onShow(this); });
    // Showing activates at once, so activate follows show as it always did.
    if (QApplication::activeWindow() != this) QApplication::setActiveWindow(this);
}

void Form::changeEvent(QEvent *event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isVisible()) return;
    if (isActiveWindow()) guard([this] { onActivate(this); });
    else guard([this] { onDeactivate(this); });
}

// ---------------------------------------------------------------- keys

void Form::keyPressEvent(QKeyEvent *event) {
    // Esc and Enter mean nothing to the form itself: the popup menus and the
    // key-press handlers give them their meaning.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        QWidget::keyPressEvent(event);
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool Form::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress || m_resending || m_released) return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this) return false;
    // Only the first delivery: a key a control ignores travels on to its
    // parents and would be seen again.
    QWidget *target = focusWidget() ? focusWidget() : this;
    if (widget != target) return false;
    return previewKey(widget, static_cast<QKeyEvent *>(event));
}

bool Form::previewKey(QWidget *target, QKeyEvent *event) {
    int key = event->key();
    if (key == Qt::Key_Enter) key = Qt::Key_Return;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (key == 0 || key == Qt::Key_unknown || key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt)
        return false;

    // Tab goes through the controls in the order they are seen, whatever
    // order they were made in; a grid typed into and a memo that keeps its
    // Tabs take the key themselves.
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !(modifiers & (Qt::ControlModifier | Qt::AltModifier))) {
        auto *grid = qobject_cast<QAbstractItemView *>(target);
        auto *plain = qobject_cast<QPlainTextEdit *>(target);
        auto *rich = qobject_cast<QTextEdit *>(target);
        const bool keeps = (grid && grid->tabKeyNavigation()) || (plain && !plain->tabChangesFocus())
                           || (rich && !rich->tabChangesFocus());
        if (!keeps) {
            const bool forward = key == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier);
            if (QWidget *next = nextTabStop(this, target, forward)) {
                next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        }
    }

    // Shortcuts of the popup menus of the control and of its parents, the
    // form's own last.
    const QKeySequence sequence(QKeyCombination(modifiers, Qt::Key(key)));
    for (QWidget *w = target; w; w = w->parentWidget()) {
        PopupMenu *menu = w == this ? m_popupMenu : popupMenuOf(w);
        if (MenuItem *item = menu ? menu->itemForShortcut(sequence) : nullptr) {
            item->click();
            return true;
        }
        if (w == this) break;
    }
    if (!m_keyPreview) return false;

    int down = event->key();
    if (!guard([&] { onKeyDown(this, down, modifiers); }) || down == 0) return true;

    QChar ch;
    if (key == Qt::Key_Return) ch = u'\r';
    else if (key == Qt::Key_Escape) ch = QChar(27);
    else if (key == Qt::Key_Backspace) ch = QChar(8);
    else if (event->text().size() == 1 && !(modifiers & (Qt::ControlModifier | Qt::AltModifier)))
        ch = event->text().at(0);
    if (ch.isNull()) return false;
    const QChar original = ch;
    if (!guard([&] { onKeyPress(this, ch); }) || ch.isNull()) return true;
    if (ch == original) return false;
    // The handler changed the character: the control gets the new one.
    QKeyEvent changed(QEvent::KeyPress, ch == u'\r' ? int(Qt::Key_Return) : ch.toUpper().unicode(), event->modifiers(),
                      ch == u'\r' ? QString() : QString(ch));
    m_resending = true;
    QCoreApplication::sendEvent(target, &changed);
    m_resending = false;
    return true;
}

void Form::applyEnterKey(QChar &key, EnterKey convention) {
    if (key != u'\r') return;
    QWidget *active = focusWidget();
    if (convention != EnterKey::NextControl) {
        if (auto *grid = qobject_cast<DBGrid *>(active)) {
            // Column step; the grid gets the Enter as well.
            const int column = grid->selectedIndex();
            grid->setSelectedIndex(column < grid->columnCount() - 1 ? column + 1 : 0);
            return;
        }
        const bool memo = qobject_cast<QPlainTextEdit *>(active) || qobject_cast<QTextEdit *>(active);
        if (memo && convention == EnterKey::GridStepMemoKeeps) return;
    }
    key = QChar(0);
    selectNext(true);
}

// ---------------------------------------------------------------- focus and components

void Form::selectNext(bool forward) {
    QWidget *from = focusWidget();
    QWidget *next = from ? nextTabStop(this, from, forward) : nullptr;
    if (next) next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    else focusNextPrevChild(forward);
}

void Form::setActiveControl(QWidget *control) {
    if (control) {
        control->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget *active = focusWidget();
    if (!active) return;
    if (!active->hasFocus()) {
        // Not the application's focus (an inactive window): commit by hand.
        if (auto *data = dynamic_cast<DataControl *>(active)) data->exitControl();
    }
    active->clearFocus();
}

QObject *Form::findComponent(const QString &name) const {
    return name.isEmpty() ? nullptr : findChild<QObject *>(name);
}

} // namespace kavra::ui
