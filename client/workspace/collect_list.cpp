#include "workspace/collect_list.h"

#include "grid/item_type.h"
#include "grid/string_grid.h"
#include "grid/workspace_grid_look.h"
#include "service/date_text.h"
#include "service/gb_qstring.h"
#include "service/reply_text.h"

#include <algorithm>

namespace kx {

std::vector<TCollect> ReadCollects(
    std::string_view reply, const std::function<DateTime(std::string_view)>& readDate)
{
    std::vector<TCollect> list;
    if (reply.size() < 2)
        return list;
    const ReplyRecords records(reply);
    FieldViews f;
    for (std::string_view record : records.Records()) {
        if (record.empty())
            break;
        SplitDelimitedViews(record, '^', f);
        if (f.fields.size() < 4)
            throw ReplyFormatError("'" + std::string(record) + "' is not a valid favourite");
        TCollect entry;
        entry.id = ReplyInt(f.fields[0]);
        entry.type = ReplyInt(f.fields[1]);
        entry.title = UnescapeField(f.fields[2]);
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
    grid.BeginUpdate();
    grid.ClearCells();
    grid.SetRowCount(2);
    InitCollectGridTitle(grid);
    grid.EndUpdate();
    ApplyTitleWrap(grid, kCollectGridLook);
}

void FillCollectGrid(StringGrid& grid, const std::vector<TCollect>& list, const DateFormat& format)
{
    grid.BeginUpdate();
    grid.ClearCells();
    grid.SetRowCount(std::max(static_cast<int>(list.size()) + 1, 2));
    InitCollectGridTitle(grid);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const TCollect& entry = list[i];
        const int row = static_cast<int>(i) + 1;
        grid.SetCell(0, row, std::to_string(row));
        grid.SetCell(2, row, entry.title);
        grid.SetCell(3, row, ToGb(CategoryName(entry.type)));
        grid.SetCell(4, row, StandardDateTimeText(entry.time, format));
    }
    grid.EndUpdate();
    ApplyTitleWrap(grid, kCollectGridLook);
}

} // namespace kx
