#pragma once
// Whole numbers kept as decimal digit text. Bank numbers (nosso-número
// counters and ranges) run to 20 digits, past both a double's exact range
// and a 64-bit integer, so they are compared and counted as text.

#include <QString>
#include <QVariant>

namespace kavra::digits {

// True when the text is one or more decimal digits and nothing else.
bool isDigits(const QString &s);

// The digits without leading zeros ("0" for zero). Blanks around the number
// are dropped; a value that is not a whole number gives an empty text.
QString normalized(const QString &s);

// A database value as digits: text as it stands, whole numbers exactly;
// null, fractions and anything else give an empty text.
QString fromVariant(const QVariant &v);

// <0, 0 or >0 as a is less than, equal to or greater than b (both digits).
int compare(const QString &a, const QString &b);

// a + b, both digits.
QString add(const QString &a, const QString &b);

} // namespace kavra::digits
