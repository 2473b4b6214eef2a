#include "channels/investment_calendar_export.h"

#include "channels/channel_feed.h"
#include "service/channel_addresses.h"

#include <cstdio>

namespace kx {

namespace {

constexpr std::size_t kDatePosition = 1;
constexpr std::size_t kTitlePosition = 2;
constexpr std::size_t kStockPosition = 4;
constexpr std::size_t kCodePosition = 6;

std::string At(const std::vector<std::string>& values, std::size_t position)
{
    return position < values.size() ? values[position] : std::string();
}

// "YYYY-MM-DD" with an optional " HH:MM[:SS]" (or "T"); false when it is no valid time.
bool ReadItemTime(const std::string& text, DateTime& value, bool& allDay)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char separator = 0;
    const int read = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d", &year, &month, &day,
        &separator, &hour, &minute, &second);
    if (read < 3 || !IsValidDate(year, month, day))
        return false;
    allDay = read < 6;
    if (!allDay && (hour > 23 || minute > 59 || second > 59))
        return false;
    if (allDay)
        hour = minute = second = 0;
    value = EncodeDateTime(year, month, day, hour, minute, second);
    return true;
}

} // namespace

bool TzrlFeedEvents(std::string_view xml, std::string_view host, std::vector<CalendarEvent>& events)
{
    std::vector<std::vector<std::string>> rows;
    if (!ReadFeedRows(xml, rows))
        return false;
    for (const std::vector<std::string>& values : rows) {
        const std::optional<std::int32_t> id = StrictDecimal(At(values, 0));
        CalendarEvent event;
        if (!id || !ReadItemTime(At(values, kDatePosition), event.start, event.allDay))
            continue;
        event.uid = "tzrl-" + std::to_string(*id) + "@kestrix";
        event.summary = At(values, kTitlePosition);
        const std::string stock = At(values, kStockPosition);
        const std::string code = At(values, kCodePosition);
        if (!stock.empty() || !code.empty()) {
            event.description = "股票：" + stock;
            if (!code.empty())
                event.description += stock.empty() ? code : "（" + code + "）";
            event.description += "\n";
        }
        // The feed's number beside the title names no category a reader knows: the channel
        // is the category.
        event.description += "类别：投资日历";
        event.url = ContentPageUrl(host, ChannelKind::tzrl, *id);
        events.push_back(std::move(event));
    }
    return true;
}

std::vector<CalendarEvent> TzrlMonthEvents(
    const FeedFetch& fetch, std::string_view host, int year, int month, int& daysRead)
{
    std::vector<CalendarEvent> events;
    daysRead = 0;
    std::string body;
    for (int day = 1; IsValidDate(year, month, day); ++day) {
        if (fetch(FeedUrl(host, ChannelKind::tzrl, year, month, day), body)
            && TzrlFeedEvents(body, host, events))
            ++daysRead;
    }
    return events;
}

} // namespace kx
