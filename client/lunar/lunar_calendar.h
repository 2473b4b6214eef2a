#pragma once
// The Chinese lunisolar calendar (农历) for 1900-01-01 to 2100-12-31: months and leap months
// as the observatories publish them, and the 24 solar terms (节气) of every year.

#include "lunar/civil_date.h"

#include <optional>

namespace kx {

struct LunarDate {
    int year = 0; // the lunar year, numbered like the Gregorian year it mostly covers
    int month = 0; // 1 = 正月 ... 12 = 腊月
    bool leap = false; // 闰: the leap month that follows month `month`
    int day = 0; // 1..30

    friend bool operator==(const LunarDate&, const LunarDate&) = default;
};

class LunarCalendar {
public:
    static constexpr CivilDate kFirstDay {1900, 1, 1};
    static constexpr CivilDate kLastDay {2100, 12, 31};

    // Whether the calendar covers this day.
    static bool Covers(const CivilDate& date);

    // The lunar date of a day, or nothing outside 1900-01-01..2100-12-31.
    static std::optional<LunarDate> ToLunar(const CivilDate& date);
    // The day of a lunar date, or nothing when no such date exists in the covered range.
    static std::optional<CivilDate> ToCivil(const LunarDate& date);

    // Leap month of a lunar year 1899..2100 (0 when it has none).
    static int LeapMonth(int lunarYear);
    // Days (29 or 30) of a month of a lunar year 1899..2100, 0 when there is no such month.
    static int MonthLength(int lunarYear, int month, bool leap);
    // The first day (正月初一) of a lunar year 1899..2100.
    static CivilDate NewYear(int lunarYear);

    // Day of month of solar term `index` (0 = 小寒, 1 = 大寒, 2 = 立春 ... 23 = 冬至) in a
    // Gregorian year 1900..2100; term i falls in month i / 2 + 1. Even indexes are the twelve
    // 节 that begin the months of the sexagenary calendar, odd ones the 中气.
    static int SolarTermDay(int year, int index);
    // The solar term that falls on this day, or -1.
    static int SolarTermOn(const CivilDate& date);
};

} // namespace kx
