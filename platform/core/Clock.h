#pragma once
#include <QDateTime>
#include <functional>

namespace kavra {

// The workstation clock. Tests and demos replace it; everything that needs
// "now" asks here.
class Clock {
public:
    using Source = std::function<QDateTime()>;
    static QDateTime now();
    static void set(Source source);   // empty source restores the system clock
    static void setFixed(const QDateTime &at);
    static bool isSystem();           // no source set: the server may keep its own time
};

} // namespace kavra
