#pragma once
// The festival lists of a calendar and the festival text of a day.
//
// Three lists of "KEY=name" entries, as a calendar's settings hold them:
//   solar  "MMDD=name"  Gregorian month and day;
//   lunar  "MMDD=name"  lunar month and day, where day 00 is the last day before that month
//                       ("0100=除夕" is the eve of the lunar new year, whether 腊月 has 29 or
//                       30 days);
//   week   "MMWD=name"  month, week of the month (the n-th such weekday, 1 to 4, or 5 for the
//                       last) and weekday (0 = Sunday).
// Entries of another form are skipped; of two entries with the same key the first counts.
// Leap months carry no lunar festivals: 闰二月初二 is not 龙抬头节, and the day before a leap
// month begins is not its day 00.

#include "lunar/civil_date.h"
#include "lunar/lunar_calendar.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

class FestivalTable {
public:
    FestivalTable() = default;
    FestivalTable(const std::vector<std::string>& solar, const std::vector<std::string>& lunar,
        const std::vector<std::string>& week);

    // The lists every calendar of the client starts with, and the table made of them.
    static const std::vector<std::string>& StandardSolarList();
    static const std::vector<std::string>& StandardLunarList();
    static const std::vector<std::string>& StandardWeekList();
    static const FestivalTable& Standard();

    // The festival text of a day: the lunar festival of the next day when that day begins a
    // lunar month (its day 00), then the lunar, solar and week festivals of the day, joined
    // by single spaces; empty when there is none or the day lies outside the calendar.
    std::string Text(const CivilDate& date) const;
    // The same with the lunar dates of the day and of the next day already known; the next
    // day's may be left out when it does not begin a month (and is missing after the range).
    std::string Text(
        const CivilDate& date, const LunarDate& lunar, const std::optional<LunarDate>& next) const;

    // The lunar part of Text: the day 00 festival of the next day, then the day's own.
    std::string LunarText(const LunarDate& lunar, const std::optional<LunarDate>& next) const;

    // Single lookups; empty when none.
    std::string_view Solar(int month, int day) const;
    std::string_view Lunar(int month, int day) const; // day 0..30
    // Week festivals of a Gregorian day, joined by spaces.
    std::string Week(const CivilDate& date) const;

private:
    static void Append(std::string& out, std::string_view part);
    void AppendWeek(std::string& out, const CivilDate& date) const;

    std::string m_solar[12][31];
    std::string m_lunar[12][31];
    std::string m_week[12][5][7]; // [month][week 1..4, 5 = last][weekday]
};

} // namespace kx
