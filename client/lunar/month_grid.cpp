#include "lunar/month_grid.h"

#include "lunar/day_facts.h"
#include "lunar/lunar_calendar.h"

#include <string_view>

namespace kx {

namespace {

// The text under a day and what it is, from the day's facts.
void DescribeDay(MonthCell& cell, const DayFacts& facts, const FestivalTable& festivals)
{
    std::optional<LunarDate> next;
    if (facts.lunar.day >= 29)
        next = LunarCalendar::ToLunar(facts.date.AddDays(1));
    const std::string lunarFestival = festivals.LunarText(facts.lunar, next);
    // Traditional festivals first, then the solar term, the lunar month's first day, other
    // festivals, and the lunar day.
    std::string_view festival
        = lunarFestival.empty() ? std::string_view(facts.festivals) : lunarFestival;
    festival = festival.substr(0, festival.find(' '));
    if (!lunarFestival.empty()) {
        cell.lunarText = festival;
        cell.kind = MonthCell::Kind::Festival;
    } else if (facts.solarTerm >= 0) {
        cell.lunarText = facts.SolarTermName();
        cell.kind = MonthCell::Kind::Term;
    } else if (facts.lunar.day == 1) {
        cell.lunarText = facts.LunarMonthNameWithLeap();
        cell.kind = MonthCell::Kind::MonthStart;
    } else if (!festival.empty()) {
        cell.lunarText = festival;
        cell.kind = MonthCell::Kind::Festival;
    } else {
        cell.lunarText = facts.lunarDayName;
        cell.kind = MonthCell::Kind::Lunar;
    }
}

CellTone DayTone(const MonthCell& cell)
{
    if (cell.otherMonth)
        return CellTone::OtherMonth;
    return cell.dayOfWeek == 0 ? CellTone::Sunday
        : cell.dayOfWeek == 6  ? CellTone::Saturday
                               : CellTone::Text;
}

CellTone LunarTone(const MonthCell& cell)
{
    if (cell.otherMonth)
        return CellTone::OtherMonth;
    switch (cell.kind) {
    case MonthCell::Kind::Festival:
        return CellTone::Festival;
    case MonthCell::Kind::Term:
        return CellTone::Term;
    case MonthCell::Kind::MonthStart:
        return CellTone::MonthStart;
    case MonthCell::Kind::Lunar:
        break;
    }
    return CellTone::LunarDay;
}

} // namespace

bool MonthGrid::InRange(const CivilDate& date)
{
    return date.IsValid() && date.year >= kFirstYear && date.year <= kLastYear;
}

int MonthGrid::RowsOf(int year, int month, bool showBackMonth)
{
    if (showBackMonth)
        return 6;
    const CivilDate first {year, month, 1};
    return (first.DayOfWeek() + CivilDate::DaysInMonth(year, month) + 6) / 7;
}

void MonthGrid::Build(int year, int month, bool showBackMonth, const FestivalTable& festivals)
{
    m_year = year;
    m_month = month;
    m_rows = RowsOf(year, month, showBackMonth);
    const CivilDate first {year, month, 1};
    const int firstShown = first.DayNumber() - first.DayOfWeek();
    for (int i = 0; i < kCells; ++i) {
        MonthCell& cell = m_cells[static_cast<std::size_t>(i)];
        cell = MonthCell {};
        cell.date = CivilDate::FromDayNumber(firstShown + i);
        cell.dayOfWeek = i % 7;
        cell.otherMonth = cell.date.month != month;
        cell.shown = InRange(cell.date) && (!cell.otherMonth || showBackMonth);
        if (!cell.shown)
            continue;
        if (const auto facts = DayFacts::For(cell.date, festivals))
            DescribeDay(cell, *facts, festivals);
        cell.dayTone = DayTone(cell);
        cell.lunarTone = LunarTone(cell);
    }
}

void MonthGrid::Mark(const CivilDate& selected, const CivilDate& today)
{
    for (MonthCell& cell : m_cells) {
        cell.selected = cell.shown && cell.date == selected;
        cell.today = cell.shown && cell.date == today;
    }
}

} // namespace kx
