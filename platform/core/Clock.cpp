/*
 * Answers the current time from one replaceable function shared by the whole process, falling back
 * to the system's local time while it is empty.
 */
#include "platform/core/Clock.h"

namespace kavra {
namespace {
Clock::Source &source() {
    static Clock::Source s;
    return s;
}
} // namespace

QDateTime Clock::now() {
    const auto &s = source();
    return s ? s() : QDateTime::currentDateTime();
}

bool Clock::isSystem() { return !source(); }

void Clock::set(Source s) { source() = std::move(s); }

void Clock::setFixed(const QDateTime &at) {
    source() = [at] { return at; };
}

} // namespace kavra
