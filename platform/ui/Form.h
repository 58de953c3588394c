#pragma once
#include "platform/ui/Components.h"
#include "platform/ui/Event.h"

#include <QDialog>
#include <QEventLoop>

#include <functional>
#include <memory>

namespace kavra::ui {

enum class CloseAction { None, Hide, Free, Minimize };

// How the Enter key moves through a form (the bases' key-press handlers
// choose one):
//  GridStepOrNext: a grid steps to its next column, anything else (memos
//      too) moves to the next control;
//  GridStepMemoKeeps: as above, but a memo receives the Enter;
//  NextControl: every control moves to the next one.
enum class EnterKey { GridStepOrNext, GridStepMemoKeeps, NextControl };

// The base window: a dialog with the legacy event order (create, show,
// activate, close query, close, destroy), key preview, popup-menu shortcuts
// and modal results. Every event runs inside Application::guard.
class Form : public QDialog {
    Q_OBJECT
public:
    explicit Form(QWidget *parent = nullptr);
    ~Form() override;

    // Runs the create event once; Application::createForm calls it after
    // construction, so a descendant's constructor can bind handlers first.
    void create();
    // Runs the destroy event, releases the forms this form owns, and deletes it.
    void release();

    NotifyEvent onCreate, onShow, onActivate, onDeactivate, onDestroy;
    Event<QObject *, bool &> onCloseQuery;           // canClose
    Event<QObject *, CloseAction &> onClose;
    Event<QObject *, int &, Qt::KeyboardModifiers> onKeyDown;   // key 0: consumed
    Event<QObject *, QChar &> onKeyPress;            // QChar(0): consumed; u'\r' is Enter

    // With key preview the form sees the keys of its controls first.
    bool keyPreview() const { return m_keyPreview; }
    void setKeyPreview(bool on) { m_keyPreview = on; }
    PopupMenu *popupMenu() const { return m_popupMenu; }
    void setPopupMenu(PopupMenu *menu) { m_popupMenu = menu; }

    QString caption() const { return windowTitle(); }
    void setCaption(const QString &caption) { setWindowTitle(caption); }

    // --- modal work
    int showModal();   // the modal result
    bool inModal() const { return m_modalDepth > 0; }
    int modalResult() const { return m_modalResult; }
    // A non-zero result ends a modal showing (if the close query allows).
    void setModalResult(int result);
    void done(int result) override;
    void setVisible(bool visible) override;

    // --- focus
    QWidget *activeControl() const { return focusWidget(); }
    // nullptr clears the focus: a data control being edited commits its text
    // to its field and runs its exit handler.
    void setActiveControl(QWidget *control);
    void selectNext(bool forward = true);   // the next control in tab order
    // The Enter conventions: call from a key-press handler with its key.
    void applyEnterKey(QChar &key, EnterKey convention);

    // --- components
    QObject *findComponent(const QString &name) const;
    template <typename T>
    T *component(const QString &name) const { return qobject_cast<T *>(findComponent(name)); }

    // Runs an action with the guard (for handlers bound to plain Qt signals).
    static bool guard(const std::function<void()> &action);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool closeQuery(CloseAction &action);
    bool previewKey(QWidget *target, QKeyEvent *event);
    bool m_created = false;
    bool m_released = false;
    bool m_keyPreview = false;
    bool m_closing = false;
    bool m_resending = false;
    int m_modalDepth = 0;
    QEventLoop *m_modalLoop = nullptr;   // of the innermost modal showing
    int m_modalResult = mrNone;
    PopupMenu *m_popupMenu = nullptr;
};

// A form made for one use, released when the scope ends (also by an exception).
struct ReleaseForm {
    void operator()(Form *form) const {
        if (form) form->release();
    }
};
template <typename T>
using FormForOneUse = std::unique_ptr<T, ReleaseForm>;

} // namespace kavra::ui
