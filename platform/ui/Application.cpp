/*
 * Keeps the one application object, which shows exceptions, hands out the dialog service and
 * parent windows, and frees the forms and objects given to it. Errors from guarded actions go
 * through handleException to the hook, or to a dialog box when there is no hook. releaseOwned has
 * to run before process exit if forms are to be released, because the destructor leaves them
 * alone.
 */
#include "platform/ui/Application.h"

#include "platform/core/Exception.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

namespace kavra::ui {

Application &Application::instance() {
    static Application app;
    return app;
}

namespace {
// Plain and constant-initialised, so it can still be read after the
// process's static objects are gone.
bool g_alive = false;
} // namespace

Application::Application() { g_alive = true; }

// The library's unload (releaseOwned) frees the forms; at process exit Qt
// may already be gone, so widgets left here are left alone.
Application::~Application() {
    // Lowered first, so destructors run by the next line already see exists() return false.
    g_alive = false;
    for (Owned &owned : m_owned) owned.object.reset();
}

bool Application::exists() { return g_alive; }

void Application::handleException(const std::exception &error) noexcept {
    if (dynamic_cast<const Abort *>(&error)) return;
    // Counted before anything is shown, so an error whose display fails is counted as well; an
    // Abort has already left.
    ++m_errorsShown;
    try {
        if (m_hook) {
            try {
                m_hook(error);
                return;
            } catch (const Abort &) {
                return;
            } catch (const std::exception &second) {
                // The hook itself failed: that failure is shown by the default means.
                showPlainly(second);
                return;
            }
        }
        showPlainly(error);
    } catch (...) {
        // Reached when the hook throws something other than a std::exception, or the dialog itself
        // throws. Letting it out of a noexcept function would end the process.
        qWarning("kavra: an exception could not be shown: %s", error.what());
    }
}

void Application::showPlainly(const std::exception &error) {
    const auto *ours = dynamic_cast<const Exception *>(&error);
    const QString text = ours ? ours->message() : QString::fromUtf8(error.what());
    dialogs().message(MessageKind::Error, text, title, int(Button::Ok));
}

bool Application::guard(const std::function<void()> &action) noexcept {
    try {
        action();
        return true;
    } catch (const Abort &) {
    } catch (const std::exception &e) {
        handleException(e);
    } catch (...) {
        handleException(Exception(QStringLiteral("Erro desconhecido")));
    }
    return false;
}

Dialogs &Application::dialogs() {
    if (!m_dialogs) m_dialogs = std::make_unique<QtDialogs>();
    return *m_dialogs;
}

void Application::setDialogs(std::unique_ptr<Dialogs> dialogs) { m_dialogs = std::move(dialogs); }

QWidget *Application::window() {
    // m_window is a QPointer: once the host's window is destroyed it reads as null and the hidden
    // widget takes over.
    if (m_window) return m_window;
    if (!m_ownWindow) {
        m_ownWindow = new QWidget;
        m_ownWindow->setObjectName(QStringLiteral("Application"));
    }
    return m_ownWindow;
}

void Application::setWindow(QWidget *window) { m_window = window; }

QWidget *Application::activeWindow() {
    if (QWidget *modal = QApplication::activeModalWidget()) return modal;
    if (QWidget *active = QApplication::activeWindow()) return active;
    return window();
}

void Application::adoptForm(Form *form) { m_owned.push_back({form, nullptr}); }

void Application::releaseOwned() {
    while (!m_owned.empty()) {
        // Taken off the list before it is freed, so a destroy handler that adds or releases
        // objects works on a consistent list. form is null if the form was deleted elsewhere.
        Owned last = std::move(m_owned.back());
        m_owned.pop_back();
        if (last.form) last.form->release();
        last.object.reset();
    }
}

void Application::processMessages() { QCoreApplication::processEvents(); }

} // namespace kavra::ui
