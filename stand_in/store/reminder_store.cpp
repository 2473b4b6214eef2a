/*
 * Keeps users' reminders in the reminders table and drives their delivery. Each row holds its plan
 * (first time, repeat unit and count, last day) and two separate next times. next_call serves
 * pop-ups and next_sms serves messages; each is NULL when its channel is off or finished.
 * ClaimDueCall and DispatchSms each take a due row, act on it, and step its next time forward with
 * ReminderPlan in the same transaction. On PostgreSQL they pass over rows another instance has
 * locked. DispatchSms also charges the account's SMS balance and writes each message it handles to
 * sms_outbox, whatever the outcome.
 */
#include "reminder_store.h"

#include "reminder_plan.h"

namespace kx::standin {
namespace {

// The last second of the day, so the end day itself still belongs to the plan.
WallTime EndOf(const CivilDate& day) { return MakeWallTime(day, 23, 59, 59); }

// A once-only plan (per 0) gets no end; a repeating one ends at 23:59:59 of end_day, which the
// table stores as a day number.
ReminderPlan PlanOf(WallTime first, int per, int perNum, std::int64_t endDay)
{
    return ReminderPlan(first, per, perNum,
        per == 0 ? std::nullopt : std::optional<WallTime>(EndOf(CivilFromDays(endDay))));
}

// NULL marks a channel that is off or finished, which is what the next_call and next_sms IS NOT
// NULL filters rely on.
void BindOptional(Connection::Query& q, int index, bool present, WallTime value)
{
    if (present)
        q.Bind(index, value);
    else
        q.BindNull(index);
}

} // namespace

std::optional<std::int64_t> ReminderStore::Add(std::int64_t uid, const ReminderSubject& subject,
    const ReminderSettings& settings, WallTime now)
{
    auto c = m_db.Acquire();
    Transaction tx(*c);
    {
        auto q = c->Prepare("SELECT count(*) FROM reminders WHERE uid = ?");
        q.Bind(1, uid);
        q.Step();
        if (q.Int(0) >= m_limit)
            return std::nullopt;
    }
    auto q
        = c->Prepare("INSERT INTO reminders(uid, type, item_id, title, category, kind, target, "
                     "link, remind_time, "
                     "popup, sms, begin_time, end_day, per, pernum, next_call, next_sms, stamp) "
                     "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id");
    q.Bind(1, uid)
        .Bind(2, subject.type)
        .Bind(3, subject.itemId)
        .Bind(4, subject.title)
        .Bind(5, subject.category)
        .Bind(6, subject.kind)
        .Bind(7, subject.target)
        .Bind(8, subject.link)
        .Bind(9, settings.remindTime)
        .Bind(10, settings.popup ? 1 : 0)
        .Bind(11, settings.sms ? 1 : 0)
        .Bind(12, settings.beginTime)
        .Bind(13, DaysFromCivil(settings.endDate))
        .Bind(14, settings.per)
        .Bind(15, settings.perNum);
    // Both next times start at remind_time for the channels that are on; from then on next_call
    // and next_sms advance independently.
    BindOptional(q, 16, settings.popup, settings.remindTime);
    BindOptional(q, 17, settings.sms, settings.remindTime);
    q.Bind(18, now);
    q.Step();
    // RETURNING makes the insert yield the new id as a result row, which is read before the
    // statement is finished with Run.
    const std::int64_t id = q.Int(0);
    q.Run();
    tx.Commit();
    return id;
}

bool ReminderStore::Update(
    std::int64_t uid, std::int64_t id, const ReminderSettings& settings, WallTime now)
{
    auto c = m_db.Acquire();
    Transaction tx(*c);
    auto q = c->Prepare(
        "UPDATE reminders SET remind_time = ?, popup = ?, sms = ?, begin_time = ?, end_day = ?, "
        "per = ?, pernum = ?, next_call = ?, next_sms = ?, stamp = ? WHERE uid = ? AND id = ?");
    q.Bind(1, settings.remindTime)
        .Bind(2, settings.popup ? 1 : 0)
        .Bind(3, settings.sms ? 1 : 0)
        .Bind(4, settings.beginTime)
        .Bind(5, DaysFromCivil(settings.endDate))
        .Bind(6, settings.per)
        .Bind(7, settings.perNum);
    // A new plan restarts both channels from its remind_time, wherever they had got to.
    BindOptional(q, 8, settings.popup, settings.remindTime);
    BindOptional(q, 9, settings.sms, settings.remindTime);
    q.Bind(10, now).Bind(11, uid).Bind(12, id);
    q.Run();
    // True only when a row with this id belongs to this uid; another user's id changes nothing and
    // answers false.
    const bool changed = c->Changes() > 0;
    tx.Commit();
    return changed;
}

std::vector<ReminderRow> ReminderStore::List(std::int64_t uid)
{
    std::vector<ReminderRow> rows;
    auto c = m_db.Acquire();
    auto q = c->Prepare(
        "SELECT id, type, remind_time, popup, sms, begin_time, end_day, per, pernum, title, stamp "
        "FROM reminders WHERE uid = ? ORDER BY remind_time, id");
    q.Bind(1, uid);
    while (q.Step()) {
        ReminderRow r;
        r.id = q.Int(0);
        r.type = static_cast<int>(q.Int(1));
        r.remindTime = q.Int(2);
        r.popup = q.Int(3) != 0;
        r.sms = q.Int(4) != 0;
        r.beginTime = q.Int(5);
        r.endDate = CivilFromDays(q.Int(6));
        r.per = static_cast<int>(q.Int(7));
        r.perNum = static_cast<int>(q.Int(8));
        r.title = q.Text(9);
        r.stamp = q.Int(10);
        rows.push_back(std::move(r));
    }
    return rows;
}

int ReminderStore::Delete(std::int64_t uid, const std::vector<std::int64_t>& ids)
{
    if (ids.empty())
        return 0;
    auto c = m_db.Acquire();
    Transaction tx(*c);
    int changed = 0;
    // A duplicate id counts once: for ids {4, 4, 9} with both rows present, the second delete of 4
    // finds nothing and the answer is 2.
    for (std::int64_t id : ids) {
        c->Prepare("DELETE FROM reminders WHERE uid = ? AND id = ?").Bind(1, uid).Bind(2, id).Run();
        changed += c->Changes();
    }
    tx.Commit();
    return changed;
}

int ReminderStore::DeleteForItems(
    std::int64_t uid, int type, const std::vector<std::int64_t>& itemIds)
{
    if (itemIds.empty())
        return 0;
    auto c = m_db.Acquire();
    Transaction tx(*c);
    int changed = 0;
    for (std::int64_t id : itemIds) {
        c->Prepare("DELETE FROM reminders WHERE uid = ? AND type = ? AND item_id = ?")
            .Bind(1, uid)
            .Bind(2, type)
            .Bind(3, id)
            .Run();
        changed += c->Changes();
    }
    tx.Commit();
    return changed;
}

std::optional<DueReminder> ReminderStore::ClaimDueCall(std::int64_t uid, WallTime now)
{
    auto c = m_db.Acquire();
    Transaction tx(*c);
    DueReminder due;
    int per = 0, perNum = 1;
    std::int64_t endDay = 0;
    WallTime first = 0;
    {
        // Ordering by next_call, id with LIMIT 1 picks the oldest due pop-up; SKIP LOCKED passes
        // over a row another instance is claiming instead of waiting for it.
        auto q = c->Prepare("SELECT id, type, item_id, title, category, kind, target, link, "
                            "next_call, remind_time, "
                            "per, pernum, end_day FROM reminders "
                            "WHERE uid = ? AND next_call IS NOT NULL AND next_call <= ? ORDER BY "
                            "next_call, id LIMIT 1"
            + std::string(m_db.LockRowsSkipLocked()));
        q.Bind(1, uid).Bind(2, now);
        // Nothing is due: the transaction is left without a commit.
        if (!q.Step())
            return std::nullopt;
        due.id = q.Int(0);
        due.subject.type = static_cast<int>(q.Int(1));
        due.subject.itemId = q.Int(2);
        due.subject.title = q.Text(3);
        due.subject.category = q.Text(4);
        due.subject.kind = static_cast<int>(q.Int(5));
        due.subject.target = q.Text(6);
        due.subject.link = q.Text(7);
        due.occurrence = q.Int(8);
        first = q.Int(9);
        per = static_cast<int>(q.Int(10));
        perNum = static_cast<int>(q.Int(11));
        endDay = q.Int(12);
    }
    // The next occurrence is computed from now, not from the claimed occurrence; when the plan has
    // none left, next_call becomes NULL and the pop-up no longer comes up.
    auto next = PlanOf(first, per, perNum, endDay).NextAfter(now);
    auto u = c->Prepare("UPDATE reminders SET next_call = ? WHERE id = ?");
    BindOptional(u, 1, next.has_value(), next.value_or(0));
    u.Bind(2, due.id).Run();
    tx.Commit();
    return due;
}

int ReminderStore::DispatchSms(WallTime now, int batch)
{
    struct Due {
        std::int64_t id, uid;
        std::string title, category;
        WallTime occurrence, first;
        int per, perNum;
        std::int64_t endDay;
    };
    std::vector<Due> due;
    auto c = m_db.Acquire();
    {
        // The batch is read outside any transaction and without locks, so each row is checked
        // again below before it is acted on.
        auto q
            = c->Prepare("SELECT id, uid, title, category, next_sms, remind_time, per, pernum, "
                         "end_day FROM reminders "
                         "WHERE next_sms IS NOT NULL AND next_sms <= ? ORDER BY next_sms LIMIT ?");
        q.Bind(1, now).Bind(2, batch);
        while (q.Step())
            due.push_back({q.Int(0), q.Int(1), q.Text(2), q.Text(3), q.Int(4), q.Int(5),
                static_cast<int>(q.Int(6)), static_cast<int>(q.Int(7)), q.Int(8)});
    }
    for (const auto& d : due) {
        // One transaction per reminder, at the gate's background priority, so a skip or a failure
        // touches only that reminder.
        Transaction tx(*c, WriteGate::Priority::Background);
        {
            // Skip a reminder that was changed or deleted since it was read.
            // Another instance's maintenance may hold it: then that one sends it.
            auto q = c->Prepare("SELECT 1 FROM reminders WHERE id = ? AND next_sms = ?"
                + std::string(m_db.LockRowsSkipLocked()));
            q.Bind(1, d.id).Bind(2, d.occurrence);
            // The row is gone, its next_sms has moved, or another instance holds it.
            if (!q.Step())
                continue;
        }
        std::string mobile;
        std::int64_t balance = 0;
        {
            auto q = c->Prepare("SELECT mobile, sms_balance FROM accounts WHERE id = ?"
                + std::string(m_db.LockRows()));
            q.Bind(1, d.uid);
            if (q.Step()) {
                mobile = q.Text(0);
                balance = q.Int(1);
            }
        }
        // A missing account row leaves mobile empty and gives "no-mobile"; only "sent" spends a
        // unit.
        std::string status = mobile.empty() ? "no-mobile" : balance < 1 ? "no-balance" : "sent";
        if (status == "sent")
            c->Prepare("UPDATE accounts SET sms_balance = sms_balance - 1 WHERE id = ?")
                .Bind(1, d.uid)
                .Run();
        std::string text = "【Quorvel提醒】";
        if (!d.category.empty())
            text += d.category + "：";
        // The category and a full-width colon come first when a category is set, then the title
        // and the first 16 characters of the formatted occurrence.
        text += d.title + " " + FormatDateTime(d.occurrence).substr(0, 16);
        c->Prepare("INSERT INTO sms_outbox(uid, reminder_id, mobile, text, created_at, status) "
                   "VALUES(?, ?, ?, ?, ?, ?)")
            .Bind(1, d.uid)
            .Bind(2, d.id)
            .Bind(3, mobile)
            .Bind(4, text)
            .Bind(5, now)
            .Bind(6, status)
            .Run();
        // next_sms advances whatever the status, so a message that could not be sent is not tried
        // again for the same occurrence.
        auto next = PlanOf(d.first, d.per, d.perNum, d.endDay).NextAfter(now);
        auto u = c->Prepare("UPDATE reminders SET next_sms = ? WHERE id = ?");
        BindOptional(u, 1, next.has_value(), next.value_or(0));
        u.Bind(2, d.id).Run();
        tx.Commit();
    }
    // The count covers every row read in the batch, including those skipped above.
    return static_cast<int>(due.size());
}

std::vector<ReminderStore::OutboxEntry> ReminderStore::Outbox(std::int64_t uid)
{
    std::vector<OutboxEntry> rows;
    auto c = m_db.Acquire();
    auto q = c->Prepare(
        "SELECT uid, reminder_id, mobile, text, status FROM sms_outbox WHERE uid = ? ORDER BY id");
    q.Bind(1, uid);
    while (q.Step())
        rows.push_back({q.Int(0), q.Int(1), q.Text(2), q.Text(3), q.Text(4)});
    return rows;
}

} // namespace kx::standin
