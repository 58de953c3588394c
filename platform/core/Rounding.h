#pragma once
#include <QtGlobal>

namespace kavra {

// Every conversion of money or keys to a fixed number of decimals goes
// through one of these, so the rule in use is named at the call.
// Values are first snapped to 15 significant digits, so 1.005 (stored as
// 1.00499999...) rounds as the user typed it.

// Half away from zero: the database's ROUND and the print masks.
double roundHalfAwayFromZero(double value, int decimals = 0);
// Half to even ("banker's"): the legacy Round() of amounts.
double roundHalfEven(double value, int decimals = 0);
// Toward zero: truncation, the legacy Trunc() and the database's TRUNC.
double truncateTo(double value, int decimals = 0);

// Whole cents for bank files and totals, half away from zero.
qint64 toCents(double amount);

} // namespace kavra
