#include "workspace/reminder_calendar_export.h"

#include <cmath>

namespace kx {

std::vector<CalendarEvent> NoticeEvents(const std::vector<TNotice>& notices)
{
    std::vector<CalendarEvent> events;
    events.reserve(notices.size());
    for (const TNotice& notice : notices) {
        CalendarEvent event;
        event.uid = "notice-" + std::to_string(notice.id) + "@kestrix";
        event.summary = GbToUtf8(notice.title);
        event.start = notice.remindTime;
        event.alarm = true;
        if (notice.type >= 0 && notice.type < static_cast<int>(categoryNames.size())) {
            event.description
                = std::string("类别：") + categoryNames[static_cast<std::size_t>(notice.type)];
        }
        if (const std::optional<RepeatUnit> unit = RepeatUnitOfPlan(notice.per)) {
            CalendarRepeat repeat;
            repeat.unit = *unit;
            repeat.every = std::max(1, notice.pernum);
            if (notice.endTime > 0) // up to the end of the last day
                repeat.until = std::floor(notice.endTime) + (86399.0 / 86400.0);
            event.repeat = repeat;
        }
        events.push_back(std::move(event));
    }
    return events;
}

} // namespace kx
