#pragma once
// Decimal text of extended-precision numbers, as the calculator shows and reads them. Numbers
// are first taken to 18 significant digits (round to nearest), and those digits are then rounded
// half away from zero to what is shown, so 10.005 shows as "10.01" whatever its binary value.
// The text never depends on the user's locale: the decimal separator is always a point.

#include <string>
#include <string_view>

namespace kx {

// Fixed with two decimals, pattern "0.00": a leading "-" for a negative value, no thousands
// separator. A value that rounds to zero shows "0.00".
std::string FormatFixed2(long double value);

// General format with at most `precision` significant digits and no trailing zeros:
// 12.5 → "12.5", 12 → "12", 0.00001 → "0.00001". Numbers with more integer digits than
// `precision`, or below 0.00001, are written with an exponent: "1.5E20", "2E-6".
std::string FormatGeneral(long double value, int precision = 9);

// True for the text of a decimal field or a step on the way to one, as the pattern
// digits [. digits] [E [-] digits] allows with every part optional ("", ".", "12.", "1E", "1E-").
bool IsDecimalFieldText(std::string_view text);

// The number a decimal field holds: digits with at most one point, optionally followed by an
// exponent as FormatGeneral writes it. Text that holds no number (empty, a lone point,
// anything else) reads as 0; a number beyond extended range reads as infinity.
long double ParseDecimalField(std::string_view text);

} // namespace kx
