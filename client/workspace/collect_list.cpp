/*
 * Turns a favourites reply into TCollect entries and shows them in a StringGrid: row 0 holds the
 * five captions and each later row holds one entry, with its item attached through FillItemRows.
 * Reset and Fill both rebuild the grid inside a GridUpdate scope, then apply the title wrapping
 * once it has closed.
 */
#include "workspace/collect_list.h"

#include "core/item_type.h"
#include "grid/grid_update.h"
#include "grid/item_rows.h"
#include "grid/string_grid.h"
#include "items/search_reply.h"
#include "service/date_text.h"
#include "service/gb_qstring.h"
#include "service/reply_text.h"
#include "workspace/workspace_grid_look.h"

#include <algorithm>

namespace kx {

std::vector<TCollect> ReadCollects(
    std::string_view reply, const std::function<DateTime(std::string_view)>& readDate)
{
    std::vector<TCollect> list;
    // For example, "" or "|" gives no entries.
    if (reply.size() < 2)
        return list;
    const ReplyRecords records(reply);
    FieldViews f;
    for (std::string_view record : records.Records()) {
        // An empty record ends the list; records after it are not read.
        if (record.empty())
            break;
        SplitDelimitedViews(record, '^', f);
        // Fields beyond the fourth are accepted and ignored.
        if (f.fields.size() < 4)
            throw ReplyFormatError("'" + std::string(record) + "' is not a valid favourite");
        TCollect entry;
        entry.id = ReplyInt(f.fields[0]);
        entry.type = ReplyInt(f.fields[1]);
        entry.title = UnescapeField(f.fields[2]);
        // The date reader is passed in, so the date format stays the caller's choice.
        entry.time = readDate(UnescapeField(f.fields[3]));
        list.push_back(std::move(entry));
    }
    return list;
}

void InitCollectGridTitle(StringGrid& grid)
{
    static const char* const kCaptions[] = {"序号", "设置", "信息主题", "类型", "发布时间"};
    for (int col = 0; col < 5; ++col)
        grid.SetCell(col, 0, Utf8ToGb(kCaptions[col]));
}

void ResetCollectGrid(StringGrid& grid)
{
    {
        GridUpdate update(grid);
        grid.ClearCells();
        // Two rows: the caption row and one empty item row.
        grid.SetRowCount(2);
        InitCollectGridTitle(grid);
    }
    ApplyTitleWrap(grid, kCollectGridLook);
}

void FillCollectGrid(StringGrid& grid, const std::vector<TCollect>& list, const DateFormat& format)
{
    {
        GridUpdate update(grid);
        grid.ClearCells();
        // Three entries give 4 rows; no entries still give 2, which keeps one empty item row.
        grid.SetRowCount(std::max(static_cast<int>(list.size()) + 1, 2));
        InitCollectGridTitle(grid);
        FillItemRows(
            grid, list,
            [](const TCollect& entry, bool shown) {
                return CollectItem(entry, ItemType::Favourite, shown);
            },
            [&](int row, const TCollect& entry) {
                // The number is the row, so entry 0 reads "1". The Tick column is not written
                // here.
                grid.SetCell(CollectColumn::Number, row, std::to_string(row));
                grid.SetCell(CollectColumn::Title, row, entry.title);
                grid.SetCell(CollectColumn::Category, row, ToGb(CategoryName(entry.type)));
                grid.SetCell(CollectColumn::Time, row, StandardDateTimeText(entry.time, format));
            });
    }
    ApplyTitleWrap(grid, kCollectGridLook);
}

} // namespace kx
