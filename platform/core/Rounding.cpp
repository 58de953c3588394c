#include "platform/core/Rounding.h"

#include <charconv>
#include <cmath>

namespace kavra {
namespace {

// Snap to 15 significant digits: the binary noise of a decimal value (0.285
// stored as 0.28499999999999998) must not move a rounding. The text round
// trip without the C library's formatting (the same digits, a few times
// faster): a list rounds an amount for each of a million titles.
double snap(double value) {
    char buf[40];
    const std::to_chars_result written = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    double out = value;
    std::from_chars(buf, written.ptr, out);
    return out;
}

double scaled(double value, int decimals) {
    return snap(snap(value) * std::pow(10.0, decimals));
}

double unscale(double value, int decimals) {
    return snap(value / std::pow(10.0, decimals));
}

} // namespace

double roundHalfAwayFromZero(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    return unscale(std::round(scaled(value, decimals)), decimals);
}

double roundHalfEven(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    const double s = scaled(value, decimals);
    double r = std::nearbyint(s);   // default FE_TONEAREST: ties to even
    return unscale(r, decimals);
}

double truncateTo(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    // A whole number below 15 digits is its own truncation at any number of
    // decimals, with no text round trip (dates without a time, counters).
    if (decimals >= 0 && value == std::trunc(value) && std::fabs(value) < 1e15) return value;
    return unscale(std::trunc(scaled(value, decimals)), decimals);
}

qint64 toCents(double amount) {
    // The snapping moves a value by less than 2e-14 of itself, so it can only
    // change the result near a half cent; elsewhere the plain product rounds
    // the same, with no text round trip.
    const double y = amount * 100.0;
    if (std::fabs(y) < 1e15) {
        const double fraction = std::fabs(y - std::trunc(y));
        if (std::fabs(fraction - 0.5) > 1e-13 * std::fabs(y) + 1e-9) return qint64(std::llround(y));
    }
    return qint64(std::llround(scaled(amount, 2)));
}

} // namespace kavra
