#pragma once
#include "platform/core/DateTime.h"

namespace kavra {

// The due-date factor of a boleto barcode: days since 1997-10-07; from day
// 10000 (2025-02-22) on it restarts at 1000 and runs through 9999 again.
// A due date before 1997-10-07 has none and raises kavra::Exception.
int dueDateFactor(DateTime due);

// The due date of a factor (1000 to 9999): of the two cycles that give it, the
// date nearest to Reference; no date (0) for a factor out of that range.
DateTime dueDateOfFactor(int factor, DateTime reference);

// 1997-10-07, day zero of the factor, as a day count.
constexpr int kDueDateFactorBase = 35710;

} // namespace kavra
