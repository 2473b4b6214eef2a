#pragma once
// What the frames of a session have chosen: the day their calendars chose last, and the row
// whose content page was opened last. The main window keeps it in its session and the frames
// reach it through PageHost::Session(); list loads read the day when they run.

#include "service/date_time.h"
#include "text/gb_text.h"

#include <cstdint>

namespace kx {

// The day chosen last in a calendar (a channel's, or the month tabs' month). The channel
// lists and the workspace lists load for it.
struct SelectedDay {
    DateTime date = 0;
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
    GbString text; // yyyy-mm-dd
};

struct ChannelSession {
    SelectedDay selected;
    // The grid row whose content page was opened last; -1 after any list load. One value
    // serves every grid: a click on this row of a grid that remembers it opens nothing.
    std::int32_t shownRow = -1;
};

} // namespace kx
