#pragma once
// For tests: closes every modal form that shows, with OK, and keeps their
// names in the order they showed.
#include "platform/ui/Form.h"

#include <QApplication>
#include <QStringList>
#include <QTimer>

namespace kavra::ui::testing {

class ModalCloser {
public:
    ModalCloser() {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *form = qobject_cast<Form *>(QApplication::activeModalWidget())) {
                m_shown << form->objectName();
                form->setModalResult(mrOk);
            }
        });
        m_timer.start();
    }
    const QStringList &shown() const { return m_shown; }

private:
    QTimer m_timer;
    QStringList m_shown;
};

} // namespace kavra::ui::testing
