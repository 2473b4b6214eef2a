// The month grid a calendar shows, without a display: its weeks, the day of every cell, the
// text under each day with the colour roles, and the marks of the chosen day and today.

#include "lunar/month_grid.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// One month layout: the row count and the Sunday in cell 0 expected for a year, month and
// showBackMonth setting.
struct ShapeCase {
    int year;
    int month;
    bool showBackMonth;
    int rows;
    CivilDate firstShown; // the Sunday in the first cell
    const char* why;
};

// The first cell is the Sunday on or before the 1st, and the rows hold every week the month
// touches. For example, May 2020 begins on a Friday: 5 leading cells plus 31 days makes 36 cells,
// which needs six rows. With showBackMonth set, the grid always has six rows.
TEST(MonthGrid, WeeksStartOnTheSundayBeforeTheFirstDay)
{
    const ShapeCase cases[] = {
        {2015, 2, false, 4, {2015, 2, 1}, "28 days from a Sunday: four rows"},
        {2023, 3, false, 5, {2023, 2, 26}, "begins on a Wednesday"},
        {2020, 5, false, 6, {2020, 4, 26}, "31 days from a Friday: six rows"},
        {2026, 8, false, 6, {2026, 7, 26}, "begins on a Saturday"},
        {2015, 2, true, 6, {2015, 2, 1}, "other months' days shown: always six rows"},
        {1900, 1, false, 5, {1899, 12, 31}, "first month of the range"},
        {2100, 12, true, 6, {2100, 11, 28}, "last month of the range"},
    };
    for (const ShapeCase& c : cases) {
        MonthGrid grid;
        grid.Build(c.year, c.month, c.showBackMonth, FestivalTable::Standard());
        EXPECT_EQ(grid.Rows(), c.rows) << c.why;
        EXPECT_EQ(MonthGrid::RowsOf(c.year, c.month, c.showBackMonth), c.rows) << c.why;
        EXPECT_EQ(grid.FirstShownDay(), c.firstShown) << c.why;
        // Every one of kCells is checked, even past the last used row.
        for (int i = 0; i < MonthGrid::kCells; ++i) {
            const MonthCell& cell = grid.Cell(i);
            ASSERT_EQ(cell.date, c.firstShown.AddDays(i)) << c.why << ", cell " << i;
            EXPECT_EQ(cell.dayOfWeek, i % 7) << c.why << ", cell " << i;
            EXPECT_EQ(cell.otherMonth, cell.date.month != c.month) << c.why << ", cell " << i;
            // A cell is shown only if its date is in range and it belongs to the month, or other
            // months' days are shown. So 1899-12-31 in January 1900 is never shown.
            const bool shown
                = MonthGrid::InRange(cell.date) && (!cell.otherMonth || c.showBackMonth);
            EXPECT_EQ(cell.shown, shown) << c.why << ", cell " << i;
            EXPECT_EQ(cell.lunarText.empty(), !shown) << c.why << ", cell " << i;
        }
    }
}

struct DayCase {
    CivilDate date;
    const char* text;
    MonthCell::Kind kind;
    CellTone dayTone;
    CellTone lunarTone;
    const char* why;
};

// The cases fix an order of precedence for the cell text. A traditional festival beats a solar
// term (春节). A solar term beats a month start (大暑). A month start beats the other festivals. Any
// of these beats the plain lunar day. Only the first of several festivals is used.
TEST(MonthGrid, EachDayShowsItsFirstFact)
{
    using K = MonthCell::Kind;
    using T = CellTone;
    const DayCase cases[] = {
        {{2020, 5, 2}, "初十", K::Lunar, T::Saturday, T::LunarDay, "a plain lunar day"},
        {{2020, 5, 10}, "国际母亲节", K::Festival, T::Sunday, T::Festival,
            "a week festival: the second Sunday of May"},
        {{2023, 3, 12}, "植树节", K::Festival, T::Sunday, T::Festival,
            "the first of three festivals"},
        {{2023, 3, 21}, "春分", K::Term, T::Text, T::Term, "a solar term before a festival"},
        {{2023, 3, 22}, "闰二月", K::MonthStart, T::Text, T::MonthStart,
            "a leap month begins (before the festival of the day)"},
        {{2020, 5, 23}, "闰四月", K::MonthStart, T::Saturday, T::MonthStart,
            "another leap month begins"},
        {{1992, 6, 1}, "五月", K::MonthStart, T::Text, T::MonthStart,
            "a month's first day before a festival"},
        {{1998, 7, 23}, "大暑", K::Term, T::Text, T::Term,
            "a solar term before a month's first day"},
        {{1992, 2, 4}, "春节", K::Festival, T::Text, T::Festival,
            "a traditional festival before a solar term"},
        {{2025, 1, 28}, "除夕", K::Festival, T::Text, T::Festival,
            "the eve: day 00 of the next lunar month"},
    };
    for (const DayCase& c : cases) {
        MonthGrid grid;
        grid.Build(c.date.year, c.date.month, false, FestivalTable::Standard());
        // The cell index is the distance in days from the first shown day.
        const int index = c.date.DayNumber() - grid.FirstShownDay().DayNumber();
        const MonthCell& cell = grid.Cell(index);
        ASSERT_TRUE(cell.shown) << c.why;
        EXPECT_EQ(cell.lunarText, c.text) << c.why;
        EXPECT_EQ(cell.kind, c.kind) << c.why;
        EXPECT_EQ(cell.dayTone, c.dayTone) << c.why;
        EXPECT_EQ(cell.lunarTone, c.lunarTone) << c.why;
    }
}

TEST(MonthGrid, OtherMonthsDaysAreGreyAndFestivalsFollowTheTable)
{
    MonthGrid grid;
    grid.Build(2020, 5, true, FestivalTable::Standard());
    constexpr int kApril26 = 0; // the first cell: 2020-04-26, a Sunday
    // 2020-04-26 plus 14 days is 2020-05-10.
    constexpr int kMay10 = 14;
    const MonthCell& april = grid.Cell(kApril26);
    EXPECT_TRUE(april.shown);
    EXPECT_EQ(april.dayTone, CellTone::OtherMonth);
    EXPECT_EQ(april.lunarTone, CellTone::OtherMonth);

    // A calendar without festival lists shows the lunar day instead.
    grid.Build(2020, 5, false, FestivalTable());
    EXPECT_EQ(grid.Cell(kMay10).date, (CivilDate {2020, 5, 10}));
    EXPECT_EQ(grid.Cell(kMay10).lunarText, "十八");
    EXPECT_EQ(grid.Cell(kMay10).kind, MonthCell::Kind::Lunar);
}

TEST(MonthGrid, MarksTheChosenDayAndTodayInShownCellsOnly)
{
    MonthGrid grid;
    grid.Build(2023, 3, false, FestivalTable::Standard());
    const CivilDate chosen {2023, 3, 22};
    // 2023-02-27 is in a cell that is not shown, so no cell gets the today mark.
    const CivilDate today {2023, 2, 27}; // a blank cell of February
    grid.Mark(chosen, today);
    int selected = 0;
    int todays = 0;
    for (const MonthCell& cell : grid.Cells()) {
        selected += cell.selected;
        todays += cell.today;
        if (cell.selected) {
            EXPECT_EQ(cell.date, chosen);
        }
    }
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(todays, 0);

    // Marking again clears the earlier marks. The chosen day 2023-04-01 has no cell in March, so
    // nothing is selected.
    grid.Mark({2023, 4, 1}, {2023, 3, 22});
    // The first cell is 2023-02-26, and 24 days later is 2023-03-22.
    constexpr int kMarch22 = 24;
    EXPECT_TRUE(grid.Cell(kMarch22).today);
    EXPECT_FALSE(grid.Cell(kMarch22).selected) << "the chosen day moved out of the month";
    grid.Build(2023, 3, false, FestivalTable::Standard());
    EXPECT_FALSE(grid.Cell(kMarch22).today) << "building clears the marks";
}

} // namespace
} // namespace kx
