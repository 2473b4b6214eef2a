#pragma once
// When a reminder falls due: once at its first time, or repeatedly every `perNum` units of
// `per` (1 year, 2 month, 3 week, 4 day, 5 hour, 6 minute) from its first time up to the end of
// its last day. Months and years step on the calendar from the first time (31 January, monthly:
// 28/29 February, 31 March, 30 April, ...).

#include "wall_clock.h"

#include <cstdint>
#include <optional>

namespace kx::standin {

class ReminderPlan {
public:
    ReminderPlan(WallTime first, int per, int perNum, std::optional<WallTime> end);

    bool Repeats() const { return m_per >= 1 && m_per <= 6; }
    // Occurrence k (k = 0 is the first time), ignoring the end.
    WallTime Occurrence(std::int64_t k) const;
    // The first occurrence strictly after `time`, or nothing when the plan has ended by then.
    std::optional<WallTime> NextAfter(WallTime time) const;

private:
    WallTime m_first;
    int m_per;
    int m_perNum;
    std::optional<WallTime> m_end;
};

} // namespace kx::standin
