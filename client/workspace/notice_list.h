#pragma once
// The user's reminders (getinfo_notice): one record per reminder, each followed by "|",
// fields "^": id, type, remindTime, popup, sms, beginTime, endTime, per, pernum, title, stamp.

#include "core/client_state.h"

#include <functional>
#include <string_view>
#include <vector>

namespace kx {

class StringGrid;

// The columns of the reminder grid.
enum class NoticeColumn { Number, Tick, Title, Category, RemindTime, Plan };

struct NoticeRead {
    std::vector<TNotice> list;
    bool malformed = false; // a record had fewer than 6 fields: the list is empty
};

// Reads a reminder list reply. A reply shorter than 3 characters is an empty list; reading
// stops at the first empty record; a record with fewer than 6 fields empties the whole list.
// Fields missing from a shorter record keep their empty values. Throws ReplyFormatError when
// a number field is not a number.
NoticeRead ReadNotices(
    std::string_view reply, const std::function<DateTime(std::string_view)>& readDate);

// "提醒一次" for a reminder that does not repeat; otherwise the period, the step and the ways:
// "<begin>至<end>期间,每2天以弹出和短信方式进行提醒".
GbString PlanText(const TNotice& notice, const DateFormat& format);

// "序号", "设置", "已设提醒列表", "类型", "提醒时间", "提醒规划".
void InitNoticeGridTitle(StringGrid& grid);
// Empties the grid to its captions while a list loads: two rows, or as many item rows as the
// previous list had when that was more than one.
void ResetNoticeGrid(StringGrid& grid, int previousCount);
// Lays the list in: entry i in row i + 1 (number, title, category, remind time, plan text);
// at least the header and one item row. Each entry's row holds it, sent as a reminder (type 7).
void FillNoticeGrid(StringGrid& grid, const std::vector<TNotice>& list, const DateFormat& format);

} // namespace kx
