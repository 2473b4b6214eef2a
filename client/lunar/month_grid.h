#pragma once
// The month a calendar shows, as a grid of six weeks of seven days from the Sunday on or
// before the month's first day, with no display: which day each cell shows, the text under
// its day number, and the colour roles and marks it is drawn with. LssCalendar paints from it.
//
// The text under a day is its first traditional (lunar) festival, else its solar term, else
// the lunar month's name with "闰" for a leap month on the month's first day, else its first
// other festival, else the lunar day ("初二"). A cell of another month is blank unless days of
// the months before and after are shown; days outside 1900..2100 are always blank.

#include "lunar/civil_date.h"
#include "lunar/festival_table.h"

#include <array>
#include <string>

namespace kx {

// The colour a piece of a cell is drawn in; the control maps each role to a colour.
enum class CellTone {
    Text, // an ordinary day number (the control's text colour)
    Sunday, // a Sunday's day number
    Saturday, // a Saturday's day number
    LunarDay, // a lunar day under the number
    MonthStart, // the name of a lunar month on its first day
    Term, // a solar term
    Festival, // a festival
    OtherMonth, // anything of a day of the month before or after
};

struct MonthCell {
    enum class Kind { Lunar, MonthStart, Term, Festival };

    CivilDate date; // the day of the cell, shown or not
    bool shown = false; // false: the cell stays blank
    bool otherMonth = false; // a day of the month before or after
    int dayOfWeek = 0; // 0 = Sunday
    Kind kind = Kind::Lunar; // what lunarText is
    std::string lunarText; // UTF-8; empty when the cell is blank
    CellTone dayTone = CellTone::Text;
    CellTone lunarTone = CellTone::LunarDay;
    bool selected = false; // the calendar's chosen day
    bool today = false;
};

class MonthGrid {
public:
    static constexpr int kFirstYear = 1900;
    static constexpr int kLastYear = 2100;
    static constexpr int kCells = 42;

    // True for days the calendar can show and choose: 1900-01-01 to 2100-12-31.
    static bool InRange(const CivilDate& date);
    // The weeks the month's days take up (4 to 6), or 6 when the days of the months before
    // and after are shown.
    static int RowsOf(int year, int month, bool showBackMonth);

    // Works out every cell of a month (year 1900..2100) with `festivals`; the marks of the
    // chosen day and today are cleared.
    void Build(int year, int month, bool showBackMonth, const FestivalTable& festivals);
    // Marks the chosen day and today (either may lie outside the month); cheap enough for
    // every paint.
    void Mark(const CivilDate& selected, const CivilDate& today);

    int Year() const { return m_year; }
    int Month() const { return m_month; }
    int Rows() const { return m_rows; }
    CivilDate FirstShownDay() const { return m_cells[0].date; }
    // Cell `index` (row * 7 + weekday), 0..41.
    const MonthCell& Cell(int index) const { return m_cells[static_cast<std::size_t>(index)]; }
    const std::array<MonthCell, kCells>& Cells() const { return m_cells; }

private:
    int m_year = 0;
    int m_month = 0;
    int m_rows = 6;
    std::array<MonthCell, kCells> m_cells {};
};

} // namespace kx
