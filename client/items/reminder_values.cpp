/*
 * Converts between the dialog's NoticeForm and the service: the presets for a new or stored
 * reminder, the check the OK button runs, and the notice_add plan. DateTime counts days, with the
 * time of day as the fraction, so the std::floor in DateOnly drops the time of day.
 */
#include "items/reminder_values.h"

#include <cmath>
#include <string>

namespace kx {

namespace {

DateTime DateOnly(DateTime value) { return std::floor(value); }

} // namespace

NoticeForm NoticeForm::ForNewReminder(DateTime now)
{
    NoticeForm form;
    form.remindDate = now;
    // Adding 7 days puts the default end at the same time a week later.
    form.endDateTime = now + 7;
    int hour = 0, minute = 0, second = 0, msec = 0;
    // The current hour and minute preset the spinners; the seconds and milliseconds are dropped.
    DecodeTime(now, hour, minute, second, msec);
    form.hour = hour;
    form.minute = minute;
    form.periodic = false;
    form.sms = false;
    form.popup = true;
    form.repeatCount = 1;
    form.unitIndex = kDayUnit;
    return form;
}

NoticeForm NoticeForm::FromNotice(const TNotice& notice)
{
    NoticeForm form;
    form.remindDate = notice.remindTime;
    form.endDateTime = notice.endTime;
    int hour = 0, minute = 0, second = 0, msec = 0;
    DecodeTime(notice.remindTime, hour, minute, second, msec);
    form.hour = hour;
    form.minute = minute;
    // A per of 0 means a one-off reminder; 1..6 map to unit indexes 0..5, and any other value
    // falls back to 日.
    form.periodic = notice.per != 0;
    // Only a value of exactly 1 counts as ticked, for popup and for sms.
    form.popup = notice.popup == 1;
    form.sms = notice.sms == 1;
    form.repeatCount = notice.pernum;
    form.unitIndex = (notice.per >= 1 && notice.per <= kUnitCount) ? notice.per - 1 : kDayUnit;
    return form;
}

DateTime NoticeForm::ReminderTime() const
{
    int year = 0, month = 0, day = 0;
    DecodeDate(DateOnly(remindDate), year, month, day);
    // The seconds are always 0: a picker day with hour 9 and minute 5 gives that day at 09:05:00.
    return EncodeDateTime(year, month, day, hour, minute, 0);
}

NoticeFormCheck CheckNoticeForm(const NoticeForm& form)
{
    if (!form.sms && !form.popup)
        return NoticeFormCheck::NoWay;
    // The end is a date and its whole day counts: a plan may end on the day it starts.
    if (form.periodic && DateOnly(form.endDateTime) < DateOnly(form.ReminderTime()))
        return NoticeFormCheck::EndBeforeStart;
    return NoticeFormCheck::Ok;
}

command::NoticePlan BuildNoticePlan(const NoticeForm& form)
{
    const DateTime reminderTime = form.ReminderTime();
    const std::string stamp = FormatDateTime(reminderTime, "yyyy-MM-dd HH:mm:ss");
    command::NoticePlan plan;
    plan.date = stamp;
    // The parts are not zero-padded, so hour 9 and minute 5 give "9:5:00".
    plan.time = std::to_string(form.hour) + ":" + std::to_string(form.minute) + ":00";
    plan.sms = form.sms;
    plan.popup = form.popup;
    plan.repeat = form.periodic;
    plan.pernum = std::to_string(form.repeatCount);
    plan.per
        = (form.unitIndex >= 0 && form.unitIndex < NoticeForm::kUnitCount) ? form.unitIndex + 1 : 3;
    // date and btime both carry the full start stamp, while etime carries only the end's date.
    plan.btime = stamp;
    plan.etime = FormatDateTime(DateOnly(form.endDateTime), "yyyy-MM-dd");
    return plan;
}

} // namespace kx
