#pragma once
#include "platform/ui/Dialogs.h"

#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace kavra::ui {

class Form;

// The module's application object. It owns the forms and singletons it
// creates, gives modal work a parent window, holds the Dialogs service the
// host chose, and is where exceptions raised inside event handlers end up:
// the error form plugs in as the exception hook. kavra::Abort never reaches
// the hook.
class Application {
public:
    static Application &instance();
    // False once the process's static objects were destroyed at exit (a
    // library still loaded then must not reach for them).
    static bool exists();

    Application(const Application &) = delete;
    Application &operator=(const Application &) = delete;

    QString title;

    // --- exceptions
    using ExceptionHook = std::function<void(const std::exception &)>;
    void setExceptionHook(ExceptionHook hook) { m_hook = std::move(hook); }
    const ExceptionHook &exceptionHook() const { return m_hook; }
    // Shows an exception: through the hook, or as an error box without one
    // (also when the hook itself fails: then its own failure is shown).
    void handleException(const std::exception &error) noexcept;
    // How many errors handleException has shown (a headless job that showed
    // one has failed, whatever it goes on to do).
    int errorsShown() const { return m_errorsShown; }
    // Runs `action` so that nothing it throws crosses the event loop: Abort
    // ends it silently, anything else goes to handleException. True when the
    // action ran to its end.
    bool guard(const std::function<void()> &action) noexcept;

    // --- dialogs: Qt windows unless the host installs another implementation
    Dialogs &dialogs();
    void setDialogs(std::unique_ptr<Dialogs> dialogs);

    // --- window handle: the parent of modal work inside the loaded library
    QWidget *window();
    void setWindow(QWidget *window);   // the host's window; nullptr: our own hidden one
    // The parent of a box or dialog about what the clerk is looking at: the
    // modal or active window when there is one, else window(), so a box is
    // never hidden behind the detail it speaks of.
    QWidget *activeWindow();

    // --- ownership
    // A form created and owned by the application (its create event runs).
    template <typename T, typename... Args>
    T *createForm(Args &&...args);
    // Takes over a form made elsewhere.
    void adoptForm(Form *form);
    // Any other object the module keeps for its lifetime.
    template <typename T>
    T *own(std::unique_ptr<T> object) {
        T *raw = object.get();
        m_owned.push_back({nullptr, std::shared_ptr<void>(std::move(object))});
        return raw;
    }
    // Frees what the application owns, newest first; forms run their
    // destroy event. Called when the library unloads.
    void releaseOwned();
    int ownedCount() const { return int(m_owned.size()); }

    // Lets pending window messages run.
    static void processMessages();

private:
    Application();
    void showPlainly(const std::exception &error);
    ~Application();
    struct Owned {
        QPointer<Form> form;
        std::shared_ptr<void> object;
    };
    ExceptionHook m_hook;
    int m_errorsShown = 0;
    std::unique_ptr<Dialogs> m_dialogs;
    QPointer<QWidget> m_window;
    QWidget *m_ownWindow = nullptr;
    std::vector<Owned> m_owned;
};

} // namespace kavra::ui

#include "platform/ui/Form.h"

template <typename T, typename... Args>
T *kavra::ui::Application::createForm(Args &&...args) {
    T *form = new T(window(), std::forward<Args>(args)...);
    adoptForm(form);
    form->create();
    return form;
}
