#pragma once
#include "platform/ui/Application.h"

#include <utility>

// A form the module keeps while it is loaded, built the first time it is
// asked for: a job run from the command line never shows the lookups, so it
// never pays for their widgets and fonts. Null before the module loads and
// once it has let the form go.
template <typename T>
class FormaDoModulo {
public:
    // From now on the first use builds the form (the application owns it).
    void Arma() { m_armada = true; }
    // No more building; the form built so far, if any, is the caller's to free.
    T *Desarma() {
        m_armada = false;
        return std::exchange(m_forma, nullptr);
    }

    T *get() const {
        if (!m_forma && m_armada) m_forma = kavra::ui::Application::instance().createForm<T>();
        return m_forma;
    }
    operator T *() const { return get(); }
    T *operator->() const { return get(); }

private:
    mutable T *m_forma = nullptr;
    bool m_armada = false;
};
