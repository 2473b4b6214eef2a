#include "workspace/work_log_list.h"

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
    grid.BeginUpdate();
    grid.ClearCells();
    grid.SetRowCount(2);
    for (int col = 0; col < 5; ++col)
        grid.SetCell(col, 0, Utf8ToGb(kCaptions[col]));
    grid.EndUpdate();
}

void FillWorkLogGrid(StringGrid& grid, const std::vector<TUserInfo>& list, int rows,
    const DateFormat& format, const WorkspaceGridLook& look)
{
    grid.BeginUpdate();
    InitWorkLogGridTitle(grid);
    grid.SetRowCount(rows);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        if (row >= grid.RowCount())
            break;
        const TUserInfo& entry = list[i];
        grid.SetCell(0, row, std::to_string(row));
        grid.SetCell(2, row, entry.title);
        grid.SetCell(3, row, StandardDateTimeText(entry.madeTime, format));
        grid.SetCell(4, row, StandardDateTimeText(entry.dueTime, format));
    }
    grid.EndUpdate();
    ApplyTitleWrap(grid, look);
}

} // namespace kx
