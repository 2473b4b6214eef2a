#pragma once
// The investment calendar (投资日历) as events of the user's own calendar: each item on its day
// (at its time when the feed gives one), the title as the summary, the stock and category in the
// description, the content page as the link, and a UID from the item id, so that exporting the
// same month again updates the events instead of adding them twice.

#include "items/calendar_export.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

// The events of one day's feed (positions: 0 id, 1 date, 2 title, 3 category, 4 stock,
// 6 stock code). False when the feed cannot be read; items without a readable date are left out.
bool TzrlFeedEvents(
    std::string_view xml, std::string_view host, std::vector<CalendarEvent>& events);

// Reads a day's feed into `body`; false when it cannot be had.
using FeedFetch = std::function<bool(const std::string& url, std::string& body)>;

// The events of every day of a month, each day's feed read with `fetch`. `daysRead` counts the
// days whose feed could be read.
std::vector<CalendarEvent> TzrlMonthEvents(
    const FeedFetch& fetch, std::string_view host, int year, int month, int& daysRead);

} // namespace kx
