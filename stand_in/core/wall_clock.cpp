/*
 * Converts between civil dates and a day count from 1970-01-01, and builds and splits WallTime
 * seconds on that count. It also formats and parses the text forms used in replies and commands.
 * All arithmetic is Gregorian with no time zone: NowWallTime reads the local clock once, and from
 * then on every value is plain seconds. The loose parser first reduces its text to runs of digits
 * plus an AM/PM flag (ScanNumbers), then picks a field order from how many digits each run has.
 * The compact parsers accept only fixed-width digit strings. Every parsed date is checked with
 * IsValidDate before a time is built from it.
 */
#include "wall_clock.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <vector>

namespace kx::standin {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    // February gets 29 days in leap years. 2024 and 2000 are leap years; 1900 is not, because it
    // divides by 100 but not by 400.
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidDate(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1
        && day <= DaysInMonth(year, month);
}

// Howard Hinnant's days_from_civil / civil_from_days.
std::int64_t DaysFromCivil(const CivilDate& date)
{
    // Years are counted from March, so the leap day falls last and January and February belong to
    // the year before. For 1970-01-01: y 1969, era 4, yoe 369, mp 10, doy 306, doe 135080, and
    // 4*146097+135080-719468 = 0.
    std::int64_t y = date.year - (date.month <= 2 ? 1 : 0);
    // For negative years the era rounds toward minus infinity, so yoe always stays in 0..399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t mp = (date.month + 9) % 12;
    const std::int64_t doy = (153 * mp + 2) / 5 + date.day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CivilDate CivilFromDays(std::int64_t days)
{
    // Shifting by 719468 puts day 0 on 0000-03-01, the start of an era, so the split below works
    // in whole 400-year blocks of 146097 days.
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March. Values 0..9 are March to December, and 10 and 11 are January
    // and February of the next year, which is why the year gets the correction below.
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

int Weekday(std::int64_t days)
{
    // 1970-01-01 was a Thursday.
    std::int64_t w = (days + 4) % 7;
    // % keeps the sign of a negative day count, so 7 is added back. Day -5 gives (-5+4)%7 = -1,
    // which becomes 6, Saturday 1969-12-27.
    return static_cast<int>(w < 0 ? w + 7 : w);
}

WallTime MakeWallTime(const CivilDate& date, int hour, int minute, int second)
{
    return DaysFromCivil(date) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
}

std::int64_t DayNumberOf(WallTime time)
{
    // Division truncates toward zero, so time -1 would land on day 0. Stepping back one gives day
    // -1, which is 1969-12-31.
    std::int64_t d = time / kSecondsPerDay;
    if (time % kSecondsPerDay < 0)
        --d;
    return d;
}

CivilDate DateOf(WallTime time) { return CivilFromDays(DayNumberOf(time)); }

WallTime NowWallTime()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    // The local clock fields are turned into seconds with no offset applied, so a WallTime is
    // local time counted as if it had no zone.
    localtime_r(&now, &local);
    return MakeWallTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}, local.tm_hour,
        local.tm_min, local.tm_sec);
}

namespace {

void SplitTime(WallTime time, CivilDate& date, int& h, int& m, int& s)
{
    std::int64_t day = DayNumberOf(time);
    date = CivilFromDays(day);
    // rest is always in 0..86399 because DayNumberOf rounds down. Hours, minutes and seconds
    // therefore come out non-negative even before 1970.
    std::int64_t rest = time - day * kSecondsPerDay;
    h = static_cast<int>(rest / 3600);
    m = static_cast<int>(rest / 60 % 60);
    s = static_cast<int>(rest % 60);
}

} // namespace

std::string FormatDateTime(WallTime time)
{
    CivilDate d;
    int h, m, s;
    SplitTime(time, d, h, m, s);
    char buf[40];
    std::snprintf(
        buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, h, m, s);
    return buf;
}

std::string FormatLogTime(WallTime time)
{
    std::string text = FormatDateTime(time);
    // Index 10 is the space between date and time in FormatDateTime's fixed layout.
    text[10] = 'T';
    return text;
}

std::string FormatDate(const CivilDate& date)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", date.year, date.month, date.day);
    return buf;
}

namespace {

struct Number {
    int value;
    int digits;
};

// Pulls the runs of digits out of a text, with a flag for a trailing "PM"/"AM" marker
// (also the Chinese "下午"/"上午" in UTF-8 or GBK, which arrive as bytes we only compare).
void ScanNumbers(std::string_view text, std::vector<Number>& numbers, int& meridiem)
{
    meridiem = 0;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isdigit(c)) {
            int value = 0, digits = 0;
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
                // Only the first nine digits are added up, which keeps value within int. digits
                // still counts the whole run, and the field-order choice below depends on that
                // count.
                if (digits < 9)
                    value = value * 10 + (text[i] - '0');
                ++digits;
                ++i;
            }
            numbers.push_back({value, digits});
            continue;
        }
        // For the Latin markers the one that comes last in the text wins. The checks after the
        // loop then let an afternoon marker override everything, while a morning marker only sets
        // the flag when none was found.
        if ((c == 'P' || c == 'p') && i + 1 < text.size()
            && (text[i + 1] == 'M' || text[i + 1] == 'm'))
            meridiem = 2;
        if ((c == 'A' || c == 'a') && i + 1 < text.size()
            && (text[i + 1] == 'M' || text[i + 1] == 'm'))
            meridiem = 1;
        ++i;
    }
    // "下午" in GBK (CF C2 CE E7) and UTF-8 (E4 B8 8B E5 8D 88); "上午" GBK (C9 CF CE E7).
    if (text.find("\xCF\xC2\xCE\xE7") != std::string_view::npos
        || text.find("\xE4\xB8\x8B\xE5\x8D\x88") != std::string_view::npos)
        meridiem = 2;
    else if (text.find("\xC9\xCF\xCE\xE7") != std::string_view::npos
        || text.find("\xE4\xB8\x8A\xE5\x8D\x88") != std::string_view::npos)
        meridiem = meridiem ? meridiem : 1;
}

// Years of one or two digits count from 2000: 26 gives 2026 and 5 gives 2005.
int FullYear(const Number& n) { return n.digits <= 2 ? 2000 + n.value : n.value; }

} // namespace

std::optional<WallTime> ParseLooseDateTime(std::string_view text)
{
    std::vector<Number> n;
    int meridiem = 0;
    ScanNumbers(text, n, meridiem);
    // Fewer than three runs cannot hold day, month and year, and more than seven are refused.
    if (n.size() < 3 || n.size() > 7)
        return std::nullopt;
    int year, month, day;
    // A first run of four digits fixes the order year, month, day: "2026/5/1 9:30" gives 2026, 5,
    // 1, hour 9, minute 30.
    if (n[0].digits == 4) { // Y M D
        year = n[0].value;
        month = n[1].value;
        day = n[2].value;
    } else if (n[2].digits == 4 || n[2].digits <= 2) { // M D Y or D M Y
        year = FullYear(n[2]);
        // A first number above 12 cannot be a month, so "25/12/2026" is 25 December. When both
        // readings fit, a dotted date without a slash is day first ("01.05.2026" is 1 May), and a
        // slash date is month first ("5/1/2026" is 1 May).
        if (n[0].value > 12) {
            day = n[0].value;
            month = n[1].value;
        } else if (text.find('.') != std::string_view::npos
            && text.find('/') == std::string_view::npos) {
            day = n[0].value; // dotted dates are day first
            month = n[1].value;
        } else {
            month = n[0].value;
            day = n[1].value;
        }
    } else {
        return std::nullopt;
    }
    if (!IsValidDate(year, month, day))
        return std::nullopt;
    int hour = n.size() > 3 ? n[3].value : 0;
    int minute = n.size() > 4 ? n[4].value : 0;
    int second = n.size() > 5 ? n[5].value : 0;
    // PM adds twelve to hours below 12, and AM turns 12 into 0. "5/1/2026 9:30:00 PM" becomes
    // 21:30 and "12:15 AM" becomes 00:15.
    if (meridiem == 2 && hour < 12)
        hour += 12;
    else if (meridiem == 1 && hour == 12)
        hour = 0;
    // The ranges are checked after the AM/PM shift, so "13:00 PM" stays 13 and passes, while
    // "25:00" is refused.
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return MakeWallTime({year, month, day}, hour, minute, second);
}

namespace {

bool AllDigits(std::string_view text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    // An empty text does not count as all digits.
    return !text.empty();
}

int ToInt(std::string_view digits)
{
    int v = 0;
    for (char c : digits)
        v = v * 10 + (c - '0');
    return v;
}

} // namespace

std::optional<CivilDate> ParseCompactDay(std::string_view text)
{
    // Exactly eight digits, split 4-2-2. "20260501" gives 2026-05-01, while "20260230" is refused
    // by IsValidDate.
    if (text.size() != 8 || !AllDigits(text))
        return std::nullopt;
    CivilDate d {ToInt(text.substr(0, 4)), ToInt(text.substr(4, 2)), ToInt(text.substr(6, 2))};
    if (!IsValidDate(d.year, d.month, d.day))
        return std::nullopt;
    return d;
}

std::optional<CivilDate> ParseCompactMonth(std::string_view text)
{
    if (text.size() != 6 || !AllDigits(text))
        return std::nullopt;
    // The day is fixed at 1, so IsValidDate checks only the year and month. "202613" is refused
    // and "202605" gives 2026-05-01.
    CivilDate d {ToInt(text.substr(0, 4)), ToInt(text.substr(4, 2)), 1};
    if (!IsValidDate(d.year, d.month, d.day))
        return std::nullopt;
    return d;
}

} // namespace kx::standin
