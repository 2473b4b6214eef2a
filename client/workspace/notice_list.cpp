#include "workspace/notice_list.h"

#include "core/item_type.h"
#include "grid/grid_update.h"
#include "grid/item_rows.h"
#include "grid/string_grid.h"
#include "service/date_text.h"
#include "service/gb_qstring.h"
#include "service/reply_text.h"
#include "workspace/workspace_grid_look.h"

#include <algorithm>

namespace kx {

namespace {

constexpr std::size_t kShortestFullRecord = 6;

const char* UnitWord(int per)
{
    switch (per) {
    case 1:
        return "年";
    case 2:
        return "月";
    case 3:
        return "周";
    case 4:
        return "天";
    case 5:
        return "小时";
    case 6:
        return "分钟";
    default:
        return "";
    }
}

} // namespace

NoticeRead ReadNotices(
    std::string_view reply, const std::function<DateTime(std::string_view)>& readDate)
{
    NoticeRead read;
    if (reply.size() < 3)
        return read;
    const ReplyRecords records(reply);
    FieldViews f;
    for (std::string_view record : records.Records()) {
        if (record.empty())
            break;
        SplitDelimitedViews(record, '^', f);
        const std::size_t n = f.fields.size();
        if (n < kShortestFullRecord) {
            read.list.clear();
            read.malformed = true;
            return read;
        }
        auto field = [&f, n](std::size_t i) { return i < n ? f.fields[i] : std::string_view(); };
        auto number = [&](std::size_t i) { return i < n ? ReplyInt(f.fields[i]) : 0; };
        auto date
            = [&](std::size_t i) { return i < n ? readDate(UnescapeField(f.fields[i])) : 0.0; };
        TNotice notice;
        notice.id = number(0);
        notice.type = number(1);
        notice.remindTime = date(2);
        notice.popup = number(3);
        notice.sms = number(4);
        notice.beginTime = date(5);
        notice.endTime = date(6);
        notice.per = number(7);
        notice.pernum = number(8);
        notice.title = UnescapeField(field(9));
        if (n > 10)
            date(10); // the record's stamp: read like the other times, not kept
        read.list.push_back(std::move(notice));
    }
    return read;
}

GbString PlanText(const TNotice& notice, const DateFormat& format)
{
    if (notice.per == 0)
        return Utf8ToGb("提醒一次");
    std::string words = "期间,每" + std::to_string(notice.pernum) + UnitWord(notice.per) + "以";
    if (notice.popup == 1)
        words += "弹出";
    if (notice.popup == 1 && notice.sms == 1)
        words += "和";
    if (notice.sms == 1)
        words += "短信";
    words += "方式进行提醒";
    // The dates are GB2312 display text already.
    return StandardDateTimeText(notice.beginTime, format) + Utf8ToGb("至")
        + StandardDateTimeText(notice.endTime, format) + Utf8ToGb(words);
}

void InitNoticeGridTitle(StringGrid& grid)
{
    static const char* const kCaptions[]
        = {"序号", "设置", "已设提醒列表", "类型", "提醒时间", "提醒规划"};
    for (int col = 0; col < 6; ++col)
        grid.SetCell(col, 0, Utf8ToGb(kCaptions[col]));
}

void ResetNoticeGrid(StringGrid& grid, int previousCount)
{
    {
        GridUpdate update(grid);
        grid.ClearCells();
        grid.SetRowCount(previousCount > 1 ? previousCount + 1 : 2);
        InitNoticeGridTitle(grid);
    }
    ApplyTitleWrap(grid, kNoticeGridLook);
}

void FillNoticeGrid(StringGrid& grid, const std::vector<TNotice>& list, const DateFormat& format)
{
    {
        GridUpdate update(grid);
        grid.ClearCells();
        grid.SetRowCount(std::max(static_cast<int>(list.size()) + 1, 2));
        InitNoticeGridTitle(grid);
        FillItemRows(
            grid, list,
            [](const TNotice& notice, bool) {
                return RowItem {.id = notice.id, .type = ItemType::Notice, .page = std::nullopt};
            },
            [&](int row, const TNotice& notice) {
                grid.SetCell(NoticeColumn::Number, row, std::to_string(row));
                grid.SetCell(NoticeColumn::Title, row, notice.title);
                grid.SetCell(NoticeColumn::Category, row, ToGb(CategoryName(notice.type)));
                grid.SetCell(
                    NoticeColumn::RemindTime, row, StandardDateTimeText(notice.remindTime, format));
                grid.SetCell(NoticeColumn::Plan, row, PlanText(notice, format));
            });
    }
    ApplyTitleWrap(grid, kNoticeGridLook);
}

} // namespace kx
