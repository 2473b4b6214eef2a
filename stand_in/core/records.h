#pragma once
// Plain records that the stores hand to the reply builders. Texts are UTF-8.

#include "wall_clock.h"

#include <cstdint>
#include <string>

namespace kx::standin {

struct AccountRecord {
    std::int64_t uid = 0;
    std::string name;
    int orgId = 1;
    std::string mobile;
    std::string mail;
    WallTime createdAt = 0;
    int loginCount = 0;
    WallTime lastLogin = 0; // the login before the current one
    CivilDate validUntil;
    std::string region;
    std::string accountCode;
    std::string accountMark;
    int smsQuota = 0;
    int smsBalance = 0;
};

// A published item found by search (types 0, 1, 9) or kept as a favourite.
struct ItemRow {
    std::int64_t id = 0;
    int type = 0;
    std::string title;
    WallTime time = 0;
};

struct StockRow {
    std::int64_t id = 0;
    std::string stockCode;
    std::string info; // as the note editor sent it, line breaks as "huiche"
};

struct WorklogRow {
    std::int64_t id = 0;
    std::string title;
    int kind = 3; // 3 to-do, 4 done
    WallTime due = 0;
    WallTime made = 0;
};

struct ReminderRow {
    std::int64_t id = 0;
    int type = 0;
    WallTime remindTime = 0;
    bool popup = true;
    bool sms = false;
    WallTime beginTime = 0;
    CivilDate endDate;
    int per = 0;
    int perNum = 1;
    std::string title;
    WallTime stamp = 0;
};

} // namespace kx::standin
