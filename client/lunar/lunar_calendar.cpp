#include "lunar/lunar_calendar.h"

#include "lunar/lunar_tables.h"

namespace kx {

namespace {

using namespace lunar_tables;

std::uint32_t YearWord(int lunarYear) { return kYears[lunarYear - kFirstYear]; }
int LeapOf(std::uint32_t word) { return static_cast<int>((word >> 13) & 0xF); }
int MonthCount(std::uint32_t word) { return LeapOf(word) ? 13 : 12; }
int LengthAt(std::uint32_t word, int position) { return ((word >> position) & 1) ? 30 : 29; }
bool KnownYear(int lunarYear)
{
    return lunarYear >= kFirstYear && lunarYear < kFirstYear + kYearCount;
}

int NewYearDayNumber(int lunarYear)
{
    const std::uint32_t word = YearWord(lunarYear);
    return CivilDate {lunarYear, 1, 1}.DayNumber() + static_cast<int>((word >> 17) & 0x3F);
}

// Position (0..12) of a month inside its year's month sequence, or -1.
int PositionOf(std::uint32_t word, int month, bool leap)
{
    const int leapMonth = LeapOf(word);
    if (month < 1 || month > 12 || (leap && leapMonth != month))
        return -1;
    if (leapMonth == 0 || month < leapMonth || (month == leapMonth && !leap))
        return month - 1;
    return month; // the leap month itself, or a month after it
}

} // namespace

bool LunarCalendar::Covers(const CivilDate& date)
{
    return date.IsValid() && date >= kFirstDay && date <= kLastDay;
}

std::optional<LunarDate> LunarCalendar::ToLunar(const CivilDate& date)
{
    if (!Covers(date))
        return std::nullopt;
    const int n = date.DayNumber();
    int year = date.year;
    int start = NewYearDayNumber(year);
    if (n < start) {
        --year;
        start = NewYearDayNumber(year);
    }
    const std::uint32_t word = YearWord(year);
    const int leapMonth = LeapOf(word);
    int offset = n - start;
    for (int position = 0; position < MonthCount(word); ++position) {
        const int length = LengthAt(word, position);
        if (offset < length) {
            LunarDate result;
            result.year = year;
            result.leap = leapMonth != 0 && position == leapMonth;
            result.month = (leapMonth != 0 && position >= leapMonth) ? position : position + 1;
            result.day = offset + 1;
            return result;
        }
        offset -= length;
    }
    return std::nullopt; // not reached: every covered day lies inside its year
}

std::optional<CivilDate> LunarCalendar::ToCivil(const LunarDate& date)
{
    if (!KnownYear(date.year))
        return std::nullopt;
    const std::uint32_t word = YearWord(date.year);
    const int position = PositionOf(word, date.month, date.leap);
    if (position < 0 || date.day < 1 || date.day > LengthAt(word, position))
        return std::nullopt;
    int n = NewYearDayNumber(date.year);
    for (int i = 0; i < position; ++i)
        n += LengthAt(word, i);
    const CivilDate result = CivilDate::FromDayNumber(n + date.day - 1);
    if (!Covers(result))
        return std::nullopt;
    return result;
}

int LunarCalendar::LeapMonth(int lunarYear)
{
    return KnownYear(lunarYear) ? LeapOf(YearWord(lunarYear)) : 0;
}

int LunarCalendar::MonthLength(int lunarYear, int month, bool leap)
{
    if (!KnownYear(lunarYear))
        return 0;
    const std::uint32_t word = YearWord(lunarYear);
    const int position = PositionOf(word, month, leap);
    return position < 0 ? 0 : LengthAt(word, position);
}

CivilDate LunarCalendar::NewYear(int lunarYear)
{
    if (!KnownYear(lunarYear))
        return {};
    return CivilDate::FromDayNumber(NewYearDayNumber(lunarYear));
}

int LunarCalendar::SolarTermDay(int year, int index)
{
    if (year < kFirstTermYear || year >= kFirstTermYear + kTermYearCount || index < 0 || index > 23)
        return 0;
    const std::uint64_t word = kTerms[year - kFirstTermYear];
    return kTermBase[index] + static_cast<int>((word >> (2 * index)) & 3);
}

int LunarCalendar::SolarTermOn(const CivilDate& date)
{
    if (!Covers(date))
        return -1;
    const int first = (date.month - 1) * 2;
    for (int index = first; index < first + 2; ++index) {
        if (SolarTermDay(date.year, index) == date.day)
            return index;
    }
    return -1;
}

} // namespace kx
