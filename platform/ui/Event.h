#pragma once
#include <QObject>

#include <functional>
#include <type_traits>
#include <utility>

namespace kavra::ui {

// A rebindable event handler, as the legacy published events were: a
// descendant may replace it, keep the old one to call "as inherited", or park
// it (take it off and put it back later). Firing an unassigned event does
// nothing. Handlers are run through Application::guard by whoever fires them.
template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Event>
                                                  && std::is_invocable_v<F &, Args...>>>
    Event(F &&f) : m_handler(std::forward<F>(f)) {}

    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Event>
                                                  && std::is_invocable_v<F &, Args...>>>
    Event &operator=(F &&f) {
        m_handler = Handler(std::forward<F>(f));
        return *this;
    }
    Event &operator=(std::nullptr_t) {
        m_handler = nullptr;
        return *this;
    }

    explicit operator bool() const { return bool(m_handler); }
    bool assigned() const { return bool(m_handler); }

    // Copying keeps the handler: `auto inherited = form->onShow;` then
    // `inherited(sender)` inside the new handler calls the old one.
    Event(const Event &) = default;
    Event &operator=(const Event &) = default;

    // Takes the handler off, leaving the event unassigned.
    Handler take() { return std::exchange(m_handler, nullptr); }
    const Handler &handler() const { return m_handler; }

    void operator()(Args... args) const {
        if (m_handler) {
            Handler keep = m_handler;   // the handler may rebind the event while it runs
            keep(std::forward<Args>(args)...);
        }
    }

private:
    Handler m_handler;
};

// The legacy notify event: the sender is the component that fired it.
using NotifyEvent = Event<QObject *>;

// Modal results and message-box answers share one numbering.
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
};

} // namespace kavra::ui
