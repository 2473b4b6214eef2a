/*
 * Computes reminder occurrences. Weeks, days, hours and minutes step by adding seconds, while
 * months and years step on the civil calendar through AddMonths. NextAfter estimates the
 * occurrence index from the distance to the given time, steps forward until it passes that time,
 * and applies the end bound last.
 */
#include "reminder_plan.h"

#include <algorithm>

namespace kx::standin {
namespace {

WallTime AddMonths(WallTime time, std::int64_t months)
{
    std::int64_t day = DayNumberOf(time);
    WallTime timeOfDay = time - day * kSecondsPerDay;
    CivilDate d = CivilFromDays(day);
    // Counting months as year * 12 + month - 1 carries the year through the division. For example,
    // November 2023 plus 3 months is 24286 + 3 = 24289, which gives year 2024, month 2.
    std::int64_t index = static_cast<std::int64_t>(d.year) * 12 + (d.month - 1) + months;
    int year = static_cast<int>(index / 12);
    int month = static_cast<int>(index % 12) + 1;
    int dom = std::min(d.day, DaysInMonth(year, month));
    return DaysFromCivil({year, month, dom}) * kSecondsPerDay + timeOfDay;
}

} // namespace

ReminderPlan::ReminderPlan(WallTime first, int per, int perNum, std::optional<WallTime> end)
    : m_first(first)
    , m_per(per)
    , m_perNum(std::clamp(perNum, 1, 100000))
    , m_end(end)
{
}

WallTime ReminderPlan::Occurrence(std::int64_t k) const
{
    switch (m_per) {
    case 1:
        // Each occurrence is counted from the first time, not from the previous one, so a clamped
        // day does not carry over.
        return AddMonths(m_first, k * m_perNum * 12);
    case 2:
        return AddMonths(m_first, k * m_perNum);
    case 3:
        return m_first + k * m_perNum * 7 * kSecondsPerDay;
    case 4:
        return m_first + k * m_perNum * kSecondsPerDay;
    case 5:
        return m_first + k * m_perNum * 3600;
    case 6:
        return m_first + k * m_perNum * 60;
    default:
        return m_first;
    }
}

std::optional<WallTime> ReminderPlan::NextAfter(WallTime time) const
{
    std::optional<WallTime> next;
    if (m_first > time) {
        next = m_first;
    } else if (Repeats()) {
        std::int64_t k;
        switch (m_per) {
        case 3:
            k = (time - m_first) / (m_perNum * 7 * kSecondsPerDay);
            break;
        case 4:
            k = (time - m_first) / (m_perNum * kSecondsPerDay);
            break;
        case 5:
            k = (time - m_first) / (m_perNum * 3600LL);
            break;
        case 6:
            k = (time - m_first) / (m_perNum * 60LL);
            break;
        default: {
            CivilDate a = DateOf(m_first), b = DateOf(time);
            std::int64_t months
                = (static_cast<std::int64_t>(b.year) - a.year) * 12 + (b.month - a.month);
            // The estimate is the whole periods between the two months minus one, never below
            // zero; the loop below advances it to the first occurrence after time.
            k = std::max<std::int64_t>(0, months / (m_per == 1 ? 12LL * m_perNum : m_perNum) - 1);
            break;
        }
        }
        while (Occurrence(k) <= time)
            ++k;
        next = Occurrence(k);
    }
    // The end bound applies to a first time in the future as well.
    if (next && m_end && *next > *m_end)
        return std::nullopt;
    return next;
}

} // namespace kx::standin
