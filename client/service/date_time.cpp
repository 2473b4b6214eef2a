/*
 * Implements a date-time held as a double: the whole part counts days from 1899-12-30 and the
 * fraction is the time of day. EncodeDateTime and DecodeDate/DecodeTime convert between fields and
 * this number. FormatDateTime writes the fields through a pattern of letter runs. TryReadDateTime
 * scans text whose date order and separator come from a short-date pattern, and takes a missing or
 * two-digit year from the current one. ParseReplyDate and ServiceDateTimeText read and write the
 * service's fixed year-first form.
 */
#include "service/date_time.h"

#include "text/gb_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <sys/time.h>

namespace kx {
namespace {

constexpr int kDaysTo1899_12_30 = 693594; // 1899-12-30 is day 693594 counting 0001-01-01 as day 1

// This is the Gregorian rule: every fourth year, except centuries not divisible by 400.
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12, because it indexes the table directly; IsValidDate checks the
    // month before it calls here.
    return (m == 2 && IsLeap(y)) ? 29 : days[m - 1];
}

enum class Order { YMD, MDY, DMY };

struct DateShape {
    Order order = Order::YMD;
    char separator = '/';
};

// A run of the same letter counts once, and only the first letter decides the order; the first
// other character after a letter, quote and space excepted, becomes the separator. Example:
// "dd.MM.yyyy" gives the letters "dMy", the order DMY and the separator '.'; "yyyy-MM-dd" gives
// YMD and '-'.
DateShape ShapeOf(std::string_view pattern)
{
    DateShape shape;
    std::string letters;
    for (char c : pattern) {
        if (c == 'y' || c == 'M' || c == 'd') {
            if (letters.empty() || letters.back() != c)
                letters += c;
        } else if (shape.separator == '/' && !letters.empty() && c != '\'' && c != ' ') {
            shape.separator = c;
        }
    }
    if (!letters.empty() && letters[0] == 'M')
        shape.order = Order::MDY;
    else if (!letters.empty() && letters[0] == 'd')
        shape.order = Order::DMY;
    return shape;
}

class Scanner {
public:
    explicit Scanner(std::string_view text)
        : m_text(text)
    {
    }
    void SkipBlanks()
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t'))
            ++m_pos;
    }
    bool AtEnd() const { return m_pos >= m_text.size(); }
    // Accepts one to four digits; longer runs are still consumed but fail, and digits past the
    // ninth stop adding to the value, so the int cannot overflow.
    bool Number(int& value, int& digits)
    {
        SkipBlanks();
        value = 0;
        digits = 0;
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
            if (digits < 9)
                value = value * 10 + (m_text[m_pos] - '0');
            ++digits;
            ++m_pos;
        }
        return digits > 0 && digits <= 4;
    }
    bool Char(char c)
    {
        SkipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // Compares without regard to case against the upper-cased text, so the word passed in must
    // itself be upper case.
    bool Word(std::string_view word)
    {
        SkipBlanks();
        // m_pos never passes the size, so this subtraction cannot wrap.
        if (m_text.size() - m_pos < word.size())
            return false;
        for (std::size_t i = 0; i < word.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(m_text[m_pos + i])) != word[i])
                return false;
        m_pos += word.size();
        return true;
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

// Reads two or three numbers joined by the shape's separator. With two numbers the year is the
// current one and the order is month then day, or day then month for DMY.
bool ScanDate(Scanner& in, const DateShape& shape, int currentYear, DateTime& date)
{
    int n[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int count = 0;
    if (!in.Number(n[0], digits[0]))
        return false;
    count = 1;
    if (!in.Char(shape.separator) || !in.Number(n[1], digits[1]))
        return false;
    count = 2;
    if (in.Char(shape.separator)) {
        if (!in.Number(n[2], digits[2]))
            return false;
        count = 3;
    }
    // yearDigits starts at 4, so a two-number date never goes through the century rule.
    int y = currentYear, m = 0, d = 0, yearDigits = 4;
    if (count == 3) {
        switch (shape.order) {
        case Order::YMD:
            y = n[0], m = n[1], d = n[2], yearDigits = digits[0];
            break;
        case Order::MDY:
            m = n[0], d = n[1], y = n[2], yearDigits = digits[2];
            break;
        case Order::DMY:
            d = n[0], m = n[1], y = n[2], yearDigits = digits[2];
            break;
        }
        // Example: in the current year 2030, "90" first becomes 2090; that is more than 2079, so
        // the year becomes 1990. In the same year, "40" stays 2040.
        if (yearDigits <= 2) {
            // Within 50 years either side of the current year.
            y += currentYear / 100 * 100;
            if (y > currentYear + 49)
                y -= 100;
            else if (y < currentYear - 50)
                y += 100;
        }
    } else if (shape.order == Order::DMY) {
        d = n[0], m = n[1];
    } else {
        m = n[0], d = n[1];
    }
    if (!IsValidDate(y, m, d))
        return false;
    date = EncodeDateTime(y, m, d);
    return true;
}

// Reads an hour, then optional ":minutes", ":seconds" and ".milliseconds", then an optional AM or
// PM.
bool ScanTime(Scanner& in, DateTime& time)
{
    int h = 0, m = 0, s = 0, ms = 0, digits = 0;
    if (!in.Number(h, digits))
        return false;
    if (in.Char(':')) {
        if (!in.Number(m, digits))
            return false;
        if (in.Char(':')) {
            if (!in.Number(s, digits))
                return false;
            // A '.' with no digits after it fails the whole time.
            if (in.Char('.') && !in.Number(ms, digits))
                return false;
        }
    }
    bool pm = false, am = false;
    if (in.Word("AM"))
        am = true;
    else if (in.Word("PM"))
        pm = true;
    if (am || pm) {
        // With AM or PM the hour must be 1 to 12; 12 AM becomes 0 and 1 PM becomes 13.
        if (h == 0 || h > 12)
            return false;
        if (am && h == 12)
            h = 0;
        if (pm && h < 12)
            h += 12;
    }
    if (h > 23 || m > 59 || s > 59 || ms > 999)
        return false;
    // The result is the fraction of a day: 6:00 gives 0.25 and 18:00 gives 0.75.
    time = (h * 3600000.0 + m * 60000.0 + s * 1000.0 + ms) / 86400000.0;
    return true;
}

// The service writes dates year first with "-" between the numbers, times with ":".
const DateFormat kServiceDateFormat {"yyyy-MM-dd", "HH:mm:ss"};

// The service always writes the year with four digits; a field that starts otherwise is no
// date of its own (two numbers alone would be read as a day of the current year).
bool HasFourDigitYear(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    std::size_t digits = 0;
    while (i + digits < text.size() && text[i + digits] >= '0' && text[i + digits] <= '9')
        ++digits;
    // Example: "2024-05-06" passes; " 24-05-06" and "12-05" do not, because the digits before the
    // first '-' are not exactly four.
    return digits == 4 && i + digits < text.size() && text[i + digits] == '-';
}

std::string Pad(int value, int width)
{
    std::string s = std::to_string(value);
    while (static_cast<int>(s.size()) < width)
        s.insert(s.begin(), '0');
    return s;
}

} // namespace

bool IsValidDate(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1
        && day <= DaysInMonth(year, month);
}

DateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec)
{
    int y = year - 1;
    // These are the days in all whole years before this one: 365 each, plus the leap days counted
    // by the 4, 100 and 400 rule.
    long days = y * 365L + y / 4 - y / 100 + y / 400;
    for (int m = 1; m < month; ++m)
        days += DaysInMonth(year, m);
    days += day;
    // Example: for 1900-01-01, y is 1899, the days come to 693135 + 474 − 18 + 4 + 1 = 693596, and
    // taking away 693594 leaves 2.
    double date = static_cast<double>(days - kDaysTo1899_12_30);
    double time = (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + msec) / 86400000.0;
    // Before 1899-12-30 the fraction counts away from zero, as the format defines.
    return date >= 0 ? date + time : date - time;
}

void DecodeDate(DateTime value, int& year, int& month, int& day)
{
    long days
        = static_cast<long>(std::trunc(value)) + kDaysTo1899_12_30 - 1; // days since 0001-01-01
    int y = 1;
    // A 400-year cycle is 146097 days. The century count is capped at 3 and the year count at 3,
    // so the last, leap, day of a cycle or of a four-year block stays in the final century or
    // year. Example: 693595 days gives 4 cycles, 2 centuries, 24 blocks and 3 years with 0 left
    // over, so 1900-01-01.
    long n400 = days / 146097;
    days %= 146097;
    long n100 = std::min(days / 36524, 3L);
    days -= n100 * 36524;
    long n4 = days / 1461;
    days %= 1461;
    long n1 = std::min(days / 365, 3L);
    days -= n1 * 365;
    y += static_cast<int>(n400 * 400 + n100 * 100 + n4 * 4 + n1);
    int m = 1;
    // The remaining days are counted through the months of the year just found, which already
    // accounts for February in leap years.
    while (days >= DaysInMonth(y, m)) {
        days -= DaysInMonth(y, m);
        ++m;
    }
    year = y;
    month = m;
    day = static_cast<int>(days) + 1;
}

void DecodeTime(DateTime value, int& hour, int& minute, int& second, int& msec)
{
    // fabs makes the fraction of a value before the epoch read as a positive time of day.
    double frac = std::fabs(value - std::trunc(value));
    long total = std::lround(frac * 86400000.0);
    // Rounding can reach a full day, which is clamped to 23:59:59.999.
    if (total >= 86400000L)
        total = 86399999L;
    hour = static_cast<int>(total / 3600000);
    minute = static_cast<int>(total / 60000 % 60);
    second = static_cast<int>(total / 1000 % 60);
    msec = static_cast<int>(total % 1000);
}

// Uses local wall-clock time, with milliseconds taken from the microseconds.
DateTime NowDateTime()
{
    timeval tv {};
    gettimeofday(&tv, nullptr);
    std::tm local {};
    localtime_r(&tv.tv_sec, &local);
    return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
        local.tm_min, local.tm_sec, static_cast<int>(tv.tv_usec / 1000));
}

// The date is required and the time optional; any text left after them fails. The current year
// comes from now.
bool TryReadDateTime(
    std::string_view text, const DateFormat& format, DateTime now, DateTime& result)
{
    int cy, cm, cd;
    DecodeDate(now, cy, cm, cd);
    Scanner in(text);
    DateTime date = 0, time = 0;
    if (!ScanDate(in, ShapeOf(format.shortDate), cy, date))
        return false;
    in.SkipBlanks();
    if (!in.AtEnd()) {
        if (!ScanTime(in, time))
            return false;
        in.SkipBlanks();
        if (!in.AtEnd())
            return false;
    }
    // The date and time are combined with the same sign rule EncodeDateTime uses, so values before
    // the epoch take the time away from the date.
    result = date >= 0 ? date + time : date - time;
    return true;
}

// Each run of one letter is one field. "y" or "yy" gives two digits and more gives four; "z"
// always gives three digits. "h" is a twelve-hour clock only when the pattern holds an A or an a
// anywhere. An A or a directly followed by P or p writes AM/PM, in the matching case, and uses up
// those two letters. Quoted text is copied without its quotes, and an unclosed quote runs to the
// end; any other character is copied as it is.
std::string FormatDateTime(DateTime value, std::string_view pattern)
{
    int y, mo, d, h, mi, s, ms;
    DecodeDate(value, y, mo, d);
    DecodeTime(value, h, mi, s, ms);
    std::string out;
    for (std::size_t i = 0; i < pattern.size();) {
        char c = pattern[i];
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        switch (c) {
        case 'y':
            out += run <= 2 ? Pad(y % 100, 2) : Pad(y, 4);
            break;
        case 'M':
            out += Pad(mo, run >= 2 ? 2 : 1);
            break;
        case 'd':
            out += Pad(d, run >= 2 ? 2 : 1);
            break;
        case 'H':
            out += Pad(h, run >= 2 ? 2 : 1);
            break;
        case 'h': {
            bool twelve = pattern.find_first_of("Aa") != std::string_view::npos;
            int hh = twelve ? (h % 12 == 0 ? 12 : h % 12) : h;
            out += Pad(hh, run >= 2 ? 2 : 1);
            break;
        }
        case 'm':
            out += Pad(mi, run >= 2 ? 2 : 1);
            break;
        case 's':
            out += Pad(s, run >= 2 ? 2 : 1);
            break;
        case 'z':
            out += Pad(ms, 3);
            break;
        case 'A':
        case 'a':
            if (i + 1 < pattern.size() && (pattern[i + 1] == 'P' || pattern[i + 1] == 'p')) {
                out += h < 12 ? (c == 'A' ? "AM" : "am") : (c == 'A' ? "PM" : "pm");
                i += 2;
                continue;
            }
            out.append(run, c);
            break;
        case '\'': {
            std::size_t close = pattern.find('\'', i + 1);
            if (close == std::string_view::npos)
                close = pattern.size();
            out.append(pattern.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        default:
            out.append(run, c);
            break;
        }
        i += run;
    }
    return out;
}

DateTime ParseReplyDate(std::string_view field, DateTime now)
{
    // Each "kong" in the field becomes a space before the field is read.
    const std::string text = ReplaceAll(field, "kong", " ");
    DateTime result;
    // A field that cannot be read falls back to now, so the caller always gets a value.
    if (TryReadDateTime(text, kServiceDateFormat, now, result) && HasFourDigitYear(text))
        return result;
    return now;
}

std::string ServiceDateTimeText(DateTime value)
{
    // This is the service's fixed form, whatever the desktop's own patterns are.
    return FormatDateTime(value, "yyyy-MM-dd HH:mm:ss");
}

} // namespace kx
