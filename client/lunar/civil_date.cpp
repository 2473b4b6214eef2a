#include "lunar/civil_date.h"

#include <cstdio>

namespace kx {

namespace {

// Days from 0000-03-01 of the proleptic Gregorian calendar, shifted so that 1900-01-01 is 0.
constexpr int kEpochShift = 693901;

int FloorDiv(int a, int b) { return (a >= 0) ? a / b : -((-a + b - 1) / b); }

} // namespace

int CivilDate::DayNumber() const
{
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = FloorDiv(y, 400);
    const int yoe = y - era * 400;
    const int mp = (month + 9) % 12; // March = 0
    const int doy = (153 * mp + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - kEpochShift;
}

CivilDate CivilDate::FromDayNumber(int dayNumber)
{
    const int z = dayNumber + kEpochShift;
    const int era = FloorDiv(z, 146097);
    const int doe = z - era * 146097;
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    CivilDate d;
    d.day = doy - (153 * mp + 2) / 5 + 1;
    d.month = mp < 10 ? mp + 3 : mp - 9;
    d.year = yoe + era * 400 + (d.month <= 2 ? 1 : 0);
    return d;
}

int CivilDate::DayOfWeek() const
{
    // 1900-01-01 was a Monday.
    const int w = (DayNumber() + 1) % 7;
    return w < 0 ? w + 7 : w;
}

int CivilDate::DayOfYear() const { return DayNumber() - CivilDate {year, 1, 1}.DayNumber() + 1; }

int CivilDate::IsoWeek() const
{
    const int isoWeekday = (DayOfWeek() + 6) % 7 + 1; // Monday = 1 ... Sunday = 7
    const int week = (DayOfYear() - isoWeekday + 10) / 7;
    if (week < 1) {
        // The last week of the previous year.
        const CivilDate dec31 {year - 1, 12, 31};
        return dec31.IsoWeek();
    }
    if (week == 53) {
        // A week 53 needs its Thursday in this year: when December 31 is a Monday to
        // Wednesday, these days belong to week 1 of the next year.
        const int dec31Weekday = (CivilDate {year, 12, 31}.DayOfWeek() + 6) % 7 + 1;
        if (dec31Weekday < 4)
            return 1;
    }
    return week;
}

bool CivilDate::IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int CivilDate::DaysInMonth(int y, int m)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12)
        return 0;
    return (m == 2 && IsLeapYear(y)) ? 29 : kDays[m - 1];
}

bool CivilDate::IsValid() const
{
    return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

std::string CivilDate::ToString() const
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

std::optional<CivilDate> CivilDate::Parse(std::string_view text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    auto number = [&](std::size_t from, std::size_t count, int& out) {
        out = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    CivilDate d;
    if (!number(0, 4, d.year) || !number(5, 2, d.month) || !number(8, 2, d.day) || !d.IsValid())
        return std::nullopt;
    return d;
}

} // namespace kx
