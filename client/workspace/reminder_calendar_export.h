#pragma once
// The user's reminders (我的提醒) as events of the user's own calendar: each at its reminder
// time with a display alarm, a repeating reminder with its plan as the recurrence (every N
// years ... minutes up to the end of its last day), and a UID from the reminder id.

#include "core/client_state.h"
#include "items/calendar_export.h"

#include <vector>

namespace kx {

std::vector<CalendarEvent> NoticeEvents(const std::vector<TNotice>& notices);

} // namespace kx
