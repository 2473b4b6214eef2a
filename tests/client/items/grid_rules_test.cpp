// The tick column, the items the rows hold and the selection text.
#include "grid/check_column.h"
#include "grid/item_rows.h"
#include "grid/string_grid.h"
#include "items/search_reply.h"
#include "items/ticked_selection.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(TickColumn, ToggleOnlyItemRowsOfColumnOne)
{
    StringGrid grid(5, 1);
    grid.SetRowCount(3);
    grid.SetCell(kCheckColumn, 0, Utf8ToGb("提醒"));
    struct Click {
        int col;
        int row;
        const char* after; // UTF-8 text of the clicked row's tick cell afterwards
    };
    const Click clicks[] = {
        {1, 1, "是"}, {1, 1, "否"}, {1, 1, "是"}, // ticks, unticks, ticks again
        {2, 2, ""}, // another column
        {1, 0, "提醒"}, // the header
        {1, 3, ""}, // past the last row
    };
    for (const Click& c : clicks) {
        ToggleCheck(c.col, c.row, grid);
        EXPECT_EQ(GbToUtf8(grid.Cell(kCheckColumn, c.row)), c.after) << c.col << "," << c.row;
    }
    EXPECT_TRUE(IsTicked(grid, 1));
    EXPECT_FALSE(IsTicked(grid, 0));
    EXPECT_EQ(TickedRows(grid), std::vector<int> {1});
}

TEST(TickedSelection, RowsMapToItemsByTheGridsHeaderRule)
{
    const std::vector<TCollect> list
        = {{11, 1, "", "a", 0, false}, {22, 0, "", "b", 0, false}, {33, 9, "", "c", 0, false}};
    struct Case {
        int fixedRows;
        std::vector<int> tickedRows;
        std::optional<int> type;
        const char* selection;
    };
    const Case cases[] = {
        // channel grid: row r shows item r
        {0, {0}, 1, "type=1%26infoid=11"},
        {0, {0, 2}, 0, "type=0%26infoid=11,33"},
        // header grid: row r shows item r - 1
        {1, {1}, 6, "type=6%26infoid=11"},
        {1, {1, 3}, 6, "type=6%26infoid=11,33"},
        // search results go with their own type
        {1, {2}, std::nullopt, "type=0%26infoid=22"},
        {1, {3}, std::nullopt, "type=9%26infoid=33"},
        // a ticked row without an item is skipped; nothing ticked gives no selection
        {0, {3, 4}, 1, ""},
        {1, {}, 6, ""},
    };
    for (const Case& c : cases) {
        StringGrid grid(5, c.fixedRows);
        grid.SetRowCount(6);
        FillItemRows(
            grid, list,
            [&](const TCollect& entry, bool) {
                const std::optional<ItemType> sendAs
                    = c.type ? std::optional(static_cast<ItemType>(*c.type)) : std::nullopt;
                return CollectItem(entry, sendAs, true);
            },
            [](int, const TCollect&) {});
        for (int row : c.tickedRows)
            ToggleCheck(kCheckColumn, row, grid);
        const TickedSelection selection = CollectTicked(grid);
        EXPECT_EQ(selection.SelectionText(), c.selection);
    }
}

TEST(StringGrid, KeepsAtLeastOneRowBelowTheHeader)
{
    StringGrid channel(5, 0);
    channel.SetRowCount(0);
    EXPECT_EQ(channel.RowCount(), 1);
    StringGrid search(5, 1);
    search.SetRowCount(1);
    EXPECT_EQ(search.RowCount(), 2);
    EXPECT_EQ(search.rowCount(), 1);
    search.SetCell(SearchColumn::Title, 0, Utf8ToGb("信息主题"));
    EXPECT_EQ(search.headerData(2, Qt::Horizontal).toString(), QStringLiteral("信息主题"));
    search.SetCurrentRow(1);
    search.SetRowCount(0);
    EXPECT_EQ(search.CurrentRow(), 1);
}

} // namespace
} // namespace kx
