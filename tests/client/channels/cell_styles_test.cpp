// Which drawing each channel and search grid cell gets; the byte-length wrap rules.
#include "channels/cell_styles.h"
#include "grid/string_grid.h"
#include "items/search_reply.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// Builds a GB-encoded string from n copies of one two-byte character, so Chinese(n) is 2n bytes
// long. The wrap limits below are counted in bytes, not in characters.
GbString Chinese(int characters)
{
    GbString text;
    for (int i = 0; i < characters; ++i)
        text += "\xD6\xD0"; // 中
    return text;
}

// Row 0 holds exactly 46 bytes and stays Plain. Rows 1 and 2 hold 47 bytes, one mixed and one all
// ASCII, and both wrap. So 46 bytes is the longest title drawn on one line.
TEST(CellStyles, ChannelTitlesWrapAfter46Bytes)
{
    StringGrid grid(5, 0);
    grid.SetRowCount(4);
    grid.SetCell(ChannelColumn::Title, 0, Chinese(23)); // 46 bytes
    grid.SetCell(ChannelColumn::Title, 1, Chinese(23) + "x"); // 47 bytes
    grid.SetCell(ChannelColumn::Title, 2, std::string(47, 'a')); // 47 bytes of ASCII
    grid.SetCell(ChannelColumn::Title, 3, Chinese(40));
    // The last argument is the highlighted row, and -1 means no row is highlighted.
    const int none = -1;
    EXPECT_EQ(ChannelCellStyle(grid, 3, 0, none), CellKind::Plain);
    EXPECT_EQ(ChannelCellStyle(grid, 3, 1, none), CellKind::Wrapped);
    EXPECT_EQ(ChannelCellStyle(grid, 3, 2, none), CellKind::Wrapped);
    // the highlighted row's title is one line, however long
    EXPECT_EQ(ChannelCellStyle(grid, 3, 3, 3), CellKind::Highlighted);
    // Column 2 of the highlighted row is still drawn as a picture, so the highlight only changes
    // the title cell's kind.
    EXPECT_EQ(ChannelCellStyle(grid, 2, 3, 3), CellKind::Picture);
    EXPECT_EQ(ChannelCellStyle(grid, 1, 0, none), CellKind::Tick);
    EXPECT_EQ(ChannelCellStyle(grid, 0, 0, none), CellKind::Number);
    EXPECT_EQ(ChannelCellStyle(grid, 4, 0, none), CellKind::Plain);
}

// For search titles, 18 two-byte characters make 36 bytes and stay Plain, and one more ASCII byte
// wraps. Row 0 of column 1 is Plain while data rows there are Tick.
TEST(CellStyles, SearchTitlesWrapAfter36Bytes)
{
    StringGrid grid(5, 1);
    grid.SetRowCount(3);
    grid.SetCell(SearchColumn::Title, 1, Chinese(18));
    grid.SetCell(SearchColumn::Title, 2, Chinese(18) + "1");
    EXPECT_EQ(SearchCellStyle(grid, 2, 1), CellKind::Plain);
    EXPECT_EQ(SearchCellStyle(grid, 2, 2), CellKind::Wrapped);
    EXPECT_EQ(SearchCellStyle(grid, 1, 1), CellKind::Tick);
    EXPECT_EQ(SearchCellStyle(grid, 1, 0), CellKind::Plain) << "the header's tick caption";
    EXPECT_EQ(SearchCellStyle(grid, 0, 2), CellKind::Number);
}

} // namespace
} // namespace kx
