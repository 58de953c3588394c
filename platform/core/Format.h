#pragma once
#include "platform/core/DateTime.h"
#include <QString>
#include <optional>

namespace kavra {

// Brazilian Portuguese formatting with the masks the system uses: decimal
// comma, thousands point, dates day first.
namespace ptbr {

constexpr QChar kDecimalSeparator = u',';
constexpr QChar kThousandSeparator = u'.';

// Number masks: "0.00", "#,##0.00", "000000", "#0.##", with optional
// "positive;negative;zero" sections and quoted literals. In a mask "." is the
// decimal point and "," asks for thousand grouping; the output uses the
// Brazilian characters. Rounding is half away from zero.
QString formatFloat(const QString &mask, double value);

// Date masks: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz am/pm,
// "/" and ":" separators and quoted literals ("dd/mm/yyyy", "ddmmyyyy").
// An "m" right after an hour is minutes.
QString formatDateTime(const QString &mask, DateTime value);

// Shortcuts for the two everyday masks.
QString formatDate(DateTime value);          // dd/mm/yyyy
QString formatMoney(double value);           // #,##0.00

// Parsing what a user types: "1.234,56", "1234,5", "-3"; dates "dd/mm/yyyy",
// "dd/mm/yy" (two-digit years pivot at 50), optionally followed by "hh:nn[:ss]".
std::optional<double> parseFloat(const QString &text);
std::optional<DateTime> parseDateTime(const QString &text);

QString monthName(int month);        // "Janeiro" .. "Dezembro"
QString shortMonthName(int month);   // "jan" .. "dez"
QString dayName(int dayOfWeek);      // 1 = Monday .. 7 = Sunday: "segunda-feira" ..
QString shortDayName(int dayOfWeek); // "seg" ..

} // namespace ptbr
} // namespace kavra
