#pragma once
// The stored channel lists, kept for the run: per day the TZRL and CKZX lists (with the CKZX
// loaded flag), per month the QZXX list (with its loaded flag), and the one JCHG list. Days
// and months are keys of maps, so every date a calendar can show is stored under the same
// rules.

#include "channels/info_item.h"
#include "service/date_time.h"

#include <cstdint>
#include <map>
#include <vector>

namespace kx {

struct TDayInfo {
    std::vector<InfoItem> tzrl;
    std::vector<InfoItem> ckzx;
    bool ckzxLoaded = false;
};

struct TMonthInfo {
    std::vector<InfoItem> qzxx;
    bool qzxxLoaded = false;
};

class ChannelStores {
public:
    // The cell of a day or month, made empty on first use.
    TDayInfo& Day(int year, int month, int day);
    TMonthInfo& Month(int year, int month);
    // The cell if it exists, else nullptr.
    const TDayInfo* FindDay(int year, int month, int day) const;
    const TMonthInfo* FindMonth(int year, int month) const;

    std::vector<InfoItem>& JchgItems() { return m_jchgItems; }
    const std::vector<InfoItem>& JchgItems() const { return m_jchgItems; }

    // Empties every cell: all lists empty, all loaded flags clear.
    void Clear();

    // Marks every month's QZXX list stale, and when `now` is later than `lastRefresh`, sets
    // `lastRefresh` to `now` and marks every day's CKZX list stale. The lists stay.
    void Expire(DateTime now, DateTime& lastRefresh);

private:
    static std::int32_t DayKey(int year, int month, int day)
    {
        return year * 10000 + month * 100 + day;
    }
    static std::int32_t MonthKey(int year, int month) { return year * 100 + month; }

    std::map<std::int32_t, TDayInfo> m_days;
    std::map<std::int32_t, TMonthInfo> m_months;
    std::vector<InfoItem> m_jchgItems;
};

} // namespace kx
