#include "lunar/day_facts.h"

#include "lunar/lunar_names.h"

namespace kx {

namespace {

int Cycle(int value)
{
    const int r = value % 60;
    return r < 0 ? r + 60 : r;
}

// 1900-01-01 was a 甲戌 day; the 子 month that held it was 丙子; 甲子 years are 4 + 60k.
constexpr int kFirstDayCycle = 10;
constexpr int kFirstMonthCycle = 12;

} // namespace

std::string_view DayFacts::SolarTermName() const { return LunarNames::SolarTerm(solarTerm); }

std::optional<DayFacts> DayFacts::For(const CivilDate& date, const FestivalTable& festivals)
{
    const std::optional<LunarDate> lunar = LunarCalendar::ToLunar(date);
    if (!lunar)
        return std::nullopt;
    DayFacts f;
    f.date = date;
    const int dayNumber = date.DayNumber();
    f.dayOfWeek = date.DayOfWeek();
    f.isoWeek = date.IsoWeek();
    f.lunar = *lunar;
    f.lunarYearName = LunarNames::Year(lunar->year);
    f.lunarMonthName = LunarNames::Month(lunar->month);
    f.lunarDayName = LunarNames::Day(lunar->day);

    f.yearCycle = Cycle(lunar->year - 4);
    // Months of the sexagenary calendar begun in this Gregorian year: one per 节 passed.
    const int jieOfMonth = LunarCalendar::SolarTermDay(date.year, 2 * (date.month - 1));
    const int monthsBegun = (date.month - 1) + (date.day >= jieOfMonth ? 1 : 0);
    f.monthCycle = Cycle(kFirstMonthCycle + 12 * (date.year - 1900) + monthsBegun);
    f.dayCycle = Cycle(kFirstDayCycle + dayNumber);
    f.yearGanzhi = LunarNames::Sexagenary(f.yearCycle);
    f.monthGanzhi = LunarNames::Sexagenary(f.monthCycle);
    f.dayGanzhi = LunarNames::Sexagenary(f.dayCycle);
    f.animal = LunarNames::Animal(f.yearCycle % 12);

    f.zodiac = LunarNames::Zodiac(date.month, date.day);
    f.solarTerm = LunarCalendar::SolarTermOn(date);
    // Only the last day of a month needs the next day's lunar date (for its day 00).
    std::optional<LunarDate> next;
    if (lunar->day >= 29)
        next = LunarCalendar::ToLunar(CivilDate::FromDayNumber(dayNumber + 1));
    f.festivals = festivals.Text(date, *lunar, next);
    return f;
}

} // namespace kx
