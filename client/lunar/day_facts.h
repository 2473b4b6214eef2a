#pragma once
// Everything the calendar and the status panes show about one day.

#include "lunar/civil_date.h"
#include "lunar/festival_table.h"
#include "lunar/lunar_calendar.h"

#include <optional>
#include <string>
#include <string_view>

namespace kx {

struct DayFacts {
    CivilDate date;
    int dayOfWeek = 0; // 0 = Sunday
    int isoWeek = 1; // week of the year, ISO 8601

    LunarDate lunar;
    std::string lunarYearName; // "二〇二三年"
    std::string lunarMonthName; // "二月", without the leap marker (see lunar.leap)
    std::string_view lunarDayName; // "初一" ... "三十"

    // Sexagenary cycle positions, 0 = 甲子 ... 59 = 癸亥: the year changes at the lunar new
    // year, the month on each of the twelve 节 solar terms (立春 begins 寅 month), the day
    // runs on without a break.
    int yearCycle = 0;
    int monthCycle = 0;
    int dayCycle = 0;
    std::string yearGanzhi;
    std::string monthGanzhi;
    std::string dayGanzhi;
    std::string_view animal; // of the lunar year: "鼠" ... "猪"

    std::string_view zodiac; // "摩羯座" ... "射手座"
    int solarTerm = -1; // the solar term that falls on this day (LunarCalendar), or -1
    std::string festivals; // FestivalTable::Text

    // "闰" + month name for a leap month, else the month name.
    std::string LunarMonthNameWithLeap() const
    {
        return lunar.leap ? "闰" + lunarMonthName : lunarMonthName;
    }
    std::string_view SolarTermName() const;

    // The facts of a day in 1900-01-01..2100-12-31, or nothing outside.
    static std::optional<DayFacts> For(
        const CivilDate& date, const FestivalTable& festivals = FestivalTable::Standard());
};

} // namespace kx
