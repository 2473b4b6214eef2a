#include "decimal_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <locale.h>
#include <stdlib.h>

namespace kx {

namespace {

constexpr int kSignificantDigits = 18;

// A finite, non-zero number as decimal digits d1 d2 d3 ... with the point after
// `pointPos` digits: value = 0.d1d2d3... × 10^pointPos.
struct DecimalDigits {
    bool negative = false;
    std::string digits;
    int pointPos = 0;
};

DecimalDigits ToDecimal18(long double value)
{
    char buf[64];
    const auto res = std::to_chars(
        buf, buf + sizeof buf, value, std::chars_format::scientific, kSignificantDigits - 1);
    const std::string_view text(buf, res.ptr - buf); // "-d.ddd...e+XX"
    DecimalDigits d;
    std::size_t i = 0;
    if (text[i] == '-') {
        d.negative = true;
        ++i;
    }
    const std::size_t e = text.find('e');
    for (; i < e; ++i) {
        if (text[i] != '.')
            d.digits += text[i];
    }
    int exponent = 0;
    const char* expBegin = text.data() + e + 1;
    if (*expBegin == '+')
        ++expBegin;
    std::from_chars(expBegin, text.data() + text.size(), exponent);
    d.pointPos = exponent + 1;
    return d;
}

// Keeps the first `keep` digits, rounding half away from zero on the next one. A carry out
// of the first digit moves the point. `keep` may be 0 or negative (nothing kept).
void RoundHalfAway(DecimalDigits& d, int keep)
{
    if (keep >= static_cast<int>(d.digits.size()))
        return;
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (!up)
        return;
    int i = keep - 1;
    for (; i >= 0 && d.digits[i] == '9'; --i)
        d.digits[i] = '0';
    if (i >= 0) {
        ++d.digits[i];
    } else {
        d.digits.insert(d.digits.begin(), '1');
        ++d.pointPos;
    }
}

bool AllZero(const std::string& digits)
{
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::string FormatFixed2(long double value)
{
    if (value == 0 || !std::isfinite(value))
        return "0.00";
    DecimalDigits d = ToDecimal18(value);
    RoundHalfAway(d, d.pointPos + 2);
    if (d.digits.empty() || AllZero(d.digits))
        return "0.00";

    const int n = static_cast<int>(d.digits.size());
    auto digitAt = [&](int index) { return index >= 0 && index < n ? d.digits[index] : '0'; };
    std::string integer = "0";
    if (d.pointPos > 0) {
        integer.clear();
        for (int i = 0; i < d.pointPos; ++i)
            integer += digitAt(i);
    }
    const std::string fraction {digitAt(d.pointPos), digitAt(d.pointPos + 1)};
    return (d.negative ? "-" : "") + integer + "." + fraction;
}

std::string FormatGeneral(long double value, int precision)
{
    if (value == 0 || !std::isfinite(value))
        return "0";
    DecimalDigits d = ToDecimal18(value);
    RoundHalfAway(d, precision);
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();

    std::string out = d.negative ? "-" : "";
    const int n = static_cast<int>(d.digits.size());
    if (d.pointPos > precision || d.pointPos < -4) {
        out += d.digits[0];
        if (n > 1)
            out += "." + d.digits.substr(1);
        return out + "E" + std::to_string(d.pointPos - 1);
    }
    if (d.pointPos <= 0)
        return out + "0." + std::string(-d.pointPos, '0') + d.digits;
    if (n <= d.pointPos)
        return out + d.digits + std::string(d.pointPos - n, '0');
    return out + d.digits.substr(0, d.pointPos) + "." + d.digits.substr(d.pointPos);
}

bool IsDecimalFieldText(std::string_view text)
{
    std::size_t i = 0;
    auto skipDigits = [&] {
        while (i < text.size() && IsDigit(text[i]))
            ++i;
    };
    skipDigits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        skipDigits();
    }
    if (i < text.size() && text[i] == 'E') {
        ++i;
        if (i < text.size() && text[i] == '-')
            ++i;
        skipDigits();
    }
    return i == text.size();
}

long double ParseDecimalField(std::string_view text)
{
    // digits [. digits] [E [-|+] digits], with at least one mantissa digit
    std::size_t i = 0, mantissaDigits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
        ++mantissaDigits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return 0;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '-' || text[j] == '+'))
            ++j;
        const std::size_t expStart = j;
        while (j < text.size() && IsDigit(text[j]))
            ++j;
        if (j == expStart)
            return 0;
        i = j;
    }
    if (i != text.size())
        return 0;

    // strtold in the "C" locale: correctly rounded, 0 below and infinity above the range.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t {});
    const std::string copy(text);
    return strtold_l(copy.c_str(), nullptr, cLocale);
}

} // namespace kx
