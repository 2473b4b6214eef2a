#include "channels/channel_stores.h"

namespace kx {

TDayInfo& ChannelStores::Day(int year, int month, int day)
{
    return m_days[DayKey(year, month, day)];
}

TMonthInfo& ChannelStores::Month(int year, int month) { return m_months[MonthKey(year, month)]; }

const TDayInfo* ChannelStores::FindDay(int year, int month, int day) const
{
    const auto it = m_days.find(DayKey(year, month, day));
    return it == m_days.end() ? nullptr : &it->second;
}

const TMonthInfo* ChannelStores::FindMonth(int year, int month) const
{
    const auto it = m_months.find(MonthKey(year, month));
    return it == m_months.end() ? nullptr : &it->second;
}

void ChannelStores::Clear()
{
    m_days.clear();
    m_months.clear();
}

void ChannelStores::Expire(DateTime now, DateTime& lastRefresh)
{
    for (auto& [key, month] : m_months)
        month.qzxxLoaded = false;
    if (now > lastRefresh) {
        lastRefresh = now;
        for (auto& [key, day] : m_days)
            day.ckzxLoaded = false;
    }
}

} // namespace kx
