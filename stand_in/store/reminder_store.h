#pragma once
// Reminders: the plan a user set for an item, when its pop-up and SMS fall due next, and the SMS
// outbox. A pop-up is handed out once per occurrence; SMS reminders spend one unit of the user's
// SMS balance each and are written to the outbox (the stand-in has no phone network).

#include "database.h"
#include "records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kx::standin {

// The plan the reminder dialog sends.
struct ReminderSettings {
    WallTime remindTime = 0;
    bool popup = true;
    bool sms = false;
    WallTime beginTime = 0;
    CivilDate endDate;
    int per = 0; // 0 once only; 1 year ... 6 minute
    int perNum = 1;
};

// What a reminder is about and what its pop-up opens.
struct ReminderSubject {
    int type = 0;
    std::int64_t itemId = 0;
    std::string title;
    std::string category; // caption shown in the pop-up, UTF-8
    int kind = 0; // pop-up kind: 5..8 a channel item, 9 an outside page, 0 nothing
    std::string target; // id of the item for kinds 5..8
    std::string link; // address behind the pop-up's link
};

struct DueReminder {
    std::int64_t id = 0;
    ReminderSubject subject;
    WallTime occurrence = 0;
};

class ReminderStore {
public:
    explicit ReminderStore(Database& db, int perUserLimit = 1000)
        : m_db(db)
        , m_limit(perUserLimit)
    {
    }

    std::optional<std::int64_t> Add(std::int64_t uid, const ReminderSubject& subject,
        const ReminderSettings& settings, WallTime now);
    // Replaces the plan of one of the user's reminders.
    bool Update(std::int64_t uid, std::int64_t id, const ReminderSettings& settings, WallTime now);
    std::vector<ReminderRow> List(std::int64_t uid);
    int Delete(std::int64_t uid, const std::vector<std::int64_t>& ids);
    // Deletes the reminders of the given type about the given items (stocks or work-log entries).
    int DeleteForItems(std::int64_t uid, int type, const std::vector<std::int64_t>& itemIds);

    // The earliest pop-up of the user that is due at `now`, stepped on to its next occurrence
    // (or finished) in the same transaction, so that it is handed out once.
    std::optional<DueReminder> ClaimDueCall(std::int64_t uid, WallTime now);

    // Handles up to `batch` SMS reminders due at `now`. Answers how many were handled.
    int DispatchSms(WallTime now, int batch = 100);

    struct OutboxEntry {
        std::int64_t uid = 0;
        std::int64_t reminderId = 0;
        std::string mobile;
        std::string text;
        std::string status; // "sent", "no-balance", "no-mobile"
    };
    std::vector<OutboxEntry> Outbox(std::int64_t uid);

private:
    Database& m_db;
    int m_limit;
};

} // namespace kx::standin
