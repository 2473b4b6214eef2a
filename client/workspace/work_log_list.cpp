#include "workspace/work_log_list.h"

#include "grid/grid_update.h"
#include "grid/item_rows.h"
#include "grid/string_grid.h"
#include "service/date_text.h"
#include "service/gb_qstring.h"
#include "service/reply_text.h"

namespace kx {

WorkLogRead ReadWorkLog(
    std::string_view reply, const std::function<DateTime(std::string_view)>& readDate)
{
    WorkLogRead read;
    const ReplyRecords records(reply);
    read.elements = static_cast<int>(records.Records().size());
    FieldViews f;
    for (std::string_view record : records.Records()) {
        if (record.empty())
            break;
        SplitDelimitedViews(record, '^', f);
        if (f.fields.size() < 5)
            throw ReplyFormatError("'" + std::string(record) + "' is not a valid work-log entry");
        TUserInfo entry;
        entry.id = ReplyInt(f.fields[0]);
        entry.title = UnescapeField(f.fields[1]);
        entry.kind = ReplyInt(f.fields[2]);
        entry.dueTime = readDate(f.fields[3]);
        entry.madeTime = readDate(f.fields[4]);
        read.list.push_back(std::move(entry));
    }
    return read;
}

void InitWorkLogGridTitle(StringGrid& grid)
{
    static const char* const kCaptions[]
        = {"序号", "设置", "信息主题", "计划制定时间", "计划完成时间"};
    GridUpdate update(grid);
    grid.ClearCells();
    grid.SetRowCount(2);
    for (int col = 0; col < 5; ++col)
        grid.SetCell(col, 0, Utf8ToGb(kCaptions[col]));
}

void FillWorkLogGrid(StringGrid& grid, const std::vector<TUserInfo>& list, int rows,
    ItemType sendAs, const DateFormat& format, const WorkspaceGridLook& look)
{
    {
        GridUpdate update(grid);
        InitWorkLogGridTitle(grid);
        grid.SetRowCount(rows);
        FillItemRows(
            grid, list,
            [sendAs](const TUserInfo& entry, bool) {
                return RowItem {.id = entry.id, .type = sendAs, .page = std::nullopt};
            },
            [&](int row, const TUserInfo& entry) {
                grid.SetCell(WorkLogColumn::Number, row, std::to_string(row));
                grid.SetCell(WorkLogColumn::Title, row, entry.title);
                grid.SetCell(
                    WorkLogColumn::MadeTime, row, StandardDateTimeText(entry.madeTime, format));
                grid.SetCell(
                    WorkLogColumn::DueTime, row, StandardDateTimeText(entry.dueTime, format));
            });
    }
    ApplyTitleWrap(grid, look);
}

} // namespace kx
