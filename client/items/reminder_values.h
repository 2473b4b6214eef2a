#pragma once
// The values of the reminder dialog and the notice_add command they make. The dialog
// (TfrmNotice) keeps its controls in step with one of these.

#include "core/client_state.h"
#include "service/date_time.h"
#include "service/service_commands.h"

#include <array>

namespace kx {

struct NoticeForm {
    static constexpr int kUnitCount = 6; // 年 月 周 日 时 分
    static constexpr int kDayUnit = 3; // the fourth entry, "日"

    DateTime remindDate = 0; // the date picker; its date is used
    int hour = 0; // 0..23
    int minute = 0; // 0..59
    bool periodic = false; // "设置周期提醒"
    bool sms = false; // "短信提醒"
    bool popup = true; // "弹出提醒"
    int repeatCount = 1; // "每" n, at least 1
    int unitIndex = kDayUnit; // -1 when no unit is selected
    DateTime endDateTime = 0; // the end picker; only its date counts, as a whole day

    // How every entry point for new reminders presets the dialog: now, once only, pop-up,
    // every 1 day, ending a week from now.
    static NoticeForm ForNewReminder(DateTime now);
    // The dialog preset from an existing reminder, for changing it.
    static NoticeForm FromNotice(const TNotice& notice);

    // The picker's day at the hour and minute of the spinners.
    DateTime ReminderTime() const;
};

enum class NoticeFormCheck {
    Ok,
    NoWay, // neither pop-up nor SMS ticked
    EndBeforeStart, // a periodic reminder whose end date lies before its start date
};

NoticeFormCheck CheckNoticeForm(const NoticeForm& form);

// The repeat plan and times of the notice_add command, in the order the service takes them.
// The repeat fields go whether or not the reminder repeats.
command::NoticePlan BuildNoticePlan(const NoticeForm& form);

} // namespace kx
