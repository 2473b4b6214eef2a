// Which drawing each channel and search grid cell gets; the byte-length wrap rules.
#include "channels/cell_styles.h"

#include "grid/string_grid.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

GbString Chinese(int characters)
{
    GbString text;
    for (int i = 0; i < characters; ++i)
        text += "\xD6\xD0"; // 中
    return text;
}

TEST(CellStyles, ChannelTitlesWrapAfter46Bytes)
{
    StringGrid grid(5, 0);
    grid.SetRowCount(4);
    grid.SetCell(3, 0, Chinese(23));           // 46 bytes
    grid.SetCell(3, 1, Chinese(23) + "x");     // 47 bytes
    grid.SetCell(3, 2, std::string(47, 'a'));  // 47 bytes of ASCII
    grid.SetCell(3, 3, Chinese(40));
    const int none = -1;
    EXPECT_EQ(ChannelCellStyle(grid, 3, 0, none), CellStyle::Plain);
    EXPECT_EQ(ChannelCellStyle(grid, 3, 1, none), CellStyle::Wrapped);
    EXPECT_EQ(ChannelCellStyle(grid, 3, 2, none), CellStyle::Wrapped);
    // the highlighted row's title is one line, however long
    EXPECT_EQ(ChannelCellStyle(grid, 3, 3, 3), CellStyle::Highlighted);
    EXPECT_EQ(ChannelCellStyle(grid, 2, 3, 3), CellStyle::Picture);
    EXPECT_EQ(ChannelCellStyle(grid, 1, 0, none), CellStyle::Tick);
    EXPECT_EQ(ChannelCellStyle(grid, 0, 0, none), CellStyle::Number);
    EXPECT_EQ(ChannelCellStyle(grid, 4, 0, none), CellStyle::Plain);
}

TEST(CellStyles, SearchTitlesWrapAfter36Bytes)
{
    StringGrid grid(5, 1);
    grid.SetRowCount(3);
    grid.SetCell(2, 1, Chinese(18));
    grid.SetCell(2, 2, Chinese(18) + "1");
    EXPECT_EQ(SearchCellStyle(grid, 2, 1), CellStyle::Plain);
    EXPECT_EQ(SearchCellStyle(grid, 2, 2), CellStyle::Wrapped);
    EXPECT_EQ(SearchCellStyle(grid, 1, 1), CellStyle::Tick);
    EXPECT_EQ(SearchCellStyle(grid, 1, 0), CellStyle::Plain) << "the header's tick caption";
    EXPECT_EQ(SearchCellStyle(grid, 0, 2), CellStyle::Number);
}

} // namespace
} // namespace kx
