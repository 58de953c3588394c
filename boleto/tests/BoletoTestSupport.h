#pragma once
// What the boleto tests share: readable failure output, exact error texts
// and a fixed clock.
#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"

#include <QString>
#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE
namespace kavra {
inline void PrintTo(DateTime d, std::ostream *os) { *os << d.date().toString(Qt::ISODate).toStdString(); }
} // namespace kavra

// Expects a kavra::Exception carrying exactly this text.
template <class F>
void esperaErro(F &&f, const QString &texto) {
    try {
        f();
        ADD_FAILURE() << "no exception, expected: " << texto.toStdString();
    } catch (const kavra::Exception &e) {
        EXPECT_EQ(e.message(), texto);
    }
}

struct RelogioFixo {
    explicit RelogioFixo(QDate dia) { kavra::Clock::setFixed(QDateTime(dia, QTime(10, 0))); }
    ~RelogioFixo() { kavra::Clock::set({}); }
};
