// The rows of an item grid follow their titles' length (TitleWrap) without any painting.
#include "grid/string_grid.h"

#include <gtest/gtest.h>

#include <vector>

namespace kx {
namespace {

std::vector<int> Heights(const StringGrid& grid)
{
    std::vector<int> heights;
    for (int row = 0; row < grid.RowCount(); ++row)
        heights.push_back(grid.RowHeight(row));
    return heights;
}

// The grids of these cases: the title in column 1, another text in column 2.
constexpr int kTitle = 1;
constexpr int kOther = 2;

TEST(TitleWrap, RowsFollowTheirTitlesThroughFillsAndEdits)
{
    StringGrid grid(3, 1);
    grid.SetDefaultRowHeight(20);
    grid.SetTitleWrap({kTitle, 4, 40});
    grid.SetCell(kTitle, 0, "a long caption"); // the header row is never an item row

    grid.BeginUpdate();
    grid.SetRowCount(4);
    grid.SetCell(kTitle, 1, "abcd");
    grid.SetCell(kTitle, 2, "abcde");
    grid.SetCell(kOther, 3, "abcdefgh"); // not the title column
    grid.EndUpdate();
    EXPECT_EQ(Heights(grid), (std::vector<int> {20, 20, 40, 20})) << "after a fill";

    grid.SetCell(kTitle, 1, "abcdef");
    grid.SetCell(kTitle, 2, "ab");
    EXPECT_EQ(Heights(grid), (std::vector<int> {20, 40, 20, 20})) << "after single edits";

    grid.SetDefaultRowHeight(25);
    EXPECT_EQ(Heights(grid), (std::vector<int> {25, 40, 25, 25})) << "after a new default height";

    grid.ClearCells();
    EXPECT_EQ(Heights(grid), (std::vector<int> {25, 25, 25, 25})) << "after clearing";
}

TEST(TitleWrap, WithoutARuleRowsKeepTheHeightsTheyAreGiven)
{
    StringGrid grid(3, 0);
    grid.SetRowCount(2);
    grid.SetRowHeight(1, 33);
    grid.SetCell(kTitle, 1, std::string(100, 'x'));
    grid.ClearCells();
    EXPECT_EQ(grid.RowHeight(1), 33);

    // A one-time application sets the heights and leaves later edits alone.
    grid.ApplyTitleWrap({kTitle, 4, 50});
    EXPECT_EQ(grid.RowHeight(1), StringGrid::kDefaultRowHeight);
    grid.SetCell(kTitle, 1, "abcdef");
    EXPECT_EQ(grid.RowHeight(1), StringGrid::kDefaultRowHeight);
}

} // namespace
} // namespace kx
