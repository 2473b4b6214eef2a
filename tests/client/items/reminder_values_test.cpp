// The reminder dialog's values, checks and the notice_add command they make.
#include "items/reminder_values.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(NoticeForm, NewRemindersStartOnceOnlyByPopupEveryDayForAWeek)
{
    // DateTime steps in days, as the week-long default end of now + 7 shows.
    const DateTime now = EncodeDateTime(2012, 3, 5, 9, 7, 30);
    const NoticeForm form = NoticeForm::ForNewReminder(now);
    EXPECT_EQ(form.remindDate, now);
    EXPECT_EQ(form.hour, 9);
    EXPECT_EQ(form.minute, 7);
    EXPECT_FALSE(form.periodic);
    EXPECT_FALSE(form.sms);
    EXPECT_TRUE(form.popup);
    EXPECT_EQ(form.repeatCount, 1);
    EXPECT_EQ(form.unitIndex, 3);
    EXPECT_EQ(form.endDateTime, now + 7);
    // ReminderTime is built from the date, hour and minute, so the 30 seconds are dropped:
    // 09:07:30 becomes 09:07:00.
    EXPECT_EQ(form.ReminderTime(), EncodeDateTime(2012, 3, 5, 9, 7, 0));
}

// A once-only plan sends lv=0 but still sends pernum=1 and per=4, which come from repeatCount 1
// and unitIndex 3. etime carries only the date, 7 days after 2012-03-05.
TEST(NoticeForm, OnceOnlyPlanStillCarriesTheRepeatFields)
{
    NoticeForm form = NoticeForm::ForNewReminder(EncodeDateTime(2012, 3, 5, 9, 7, 30));
    const ServiceCommand command
        = command::AddNotice(42, "type=1%26infoid=7,8", BuildNoticePlan(form));
    EXPECT_EQ(command.text,
        "shttp.notice_add?uid=42%26type=1%26infoid=7,8%26date=2012-03-05 09:07:00"
        "%26time=9:7:00%26issms=0%26iscall=1%26lv=0%26pernum=1%26per=4"
        "%26btime=2012-03-05 09:07:00%26etime=2012-03-12");
    EXPECT_TRUE(command.spacesAsPercent20);

    form.periodic = true;
    form.sms = true;
    form.popup = false;
    form.repeatCount = 2;
    // In these cases, unitIndex 3 sends per=4, and unitIndex -1 sends per=3.
    form.unitIndex = -1; // nothing selected sends 3
    const command::NoticePlan plan = BuildNoticePlan(form);
    EXPECT_TRUE(plan.repeat);
    EXPECT_EQ(plan.per, 3);
    EXPECT_EQ(plan.pernum, "2");
}

// Popup and SMS both off is refused as NoWay. Either one of them is enough.
TEST(NoticeForm, Checks)
{
    NoticeForm form = NoticeForm::ForNewReminder(EncodeDateTime(2012, 3, 5, 9, 0, 0));
    EXPECT_EQ(CheckNoticeForm(form), NoticeFormCheck::Ok);
    form.popup = false;
    EXPECT_EQ(CheckNoticeForm(form), NoticeFormCheck::NoWay);
    form.sms = true;
    EXPECT_EQ(CheckNoticeForm(form), NoticeFormCheck::Ok);

    // an end date before the start date refuses a periodic reminder only
    form.endDateTime = EncodeDateTime(2012, 3, 4, 23, 59, 0);
    EXPECT_EQ(CheckNoticeForm(form), NoticeFormCheck::Ok);
    form.periodic = true;
    EXPECT_EQ(CheckNoticeForm(form), NoticeFormCheck::EndBeforeStart);
}

// Three starts are checked against the same day's end: 00:02 against 00:00, 23:59 against 08:00,
// and equal times. All are accepted, and etime is 2012-03-05 each time, because the end is
// compared by day.
TEST(NoticeForm, APlanMayEndOnTheDayItStarts)
{
    // The end is a date and its day counts whole, whatever time of day the picker carries.
    struct Case {
        int startHour, startMinute;
        DateTime end;
    };
    const Case cases[] = {
        {0, 2, EncodeDateTime(2012, 3, 5, 0, 0, 0)},
        {23, 59, EncodeDateTime(2012, 3, 5, 8, 0, 0)},
        {9, 0, EncodeDateTime(2012, 3, 5, 9, 0, 0)},
    };
    for (const Case& c : cases) {
        NoticeForm form = NoticeForm::ForNewReminder(EncodeDateTime(2012, 3, 5, 8, 0, 0));
        form.periodic = true;
        form.hour = c.startHour;
        form.minute = c.startMinute;
        form.endDateTime = c.end;
        EXPECT_EQ(CheckNoticeForm(form), NoticeFormCheck::Ok)
            << c.startHour << ":" << c.startMinute;
        EXPECT_EQ(BuildNoticePlan(form).etime, "2012-03-05");
    }
}

// A nonzero per makes the form periodic, with per 2 giving unitIndex 1. The integer popup and sms
// values become booleans.
TEST(NoticeForm, FromAnExistingReminder)
{
    TNotice notice;
    notice.remindTime = EncodeDateTime(2013, 1, 2, 14, 45, 0);
    notice.endTime = EncodeDateTime(2013, 2, 1);
    notice.per = 2;
    notice.pernum = 3;
    notice.popup = 0;
    notice.sms = 1;
    NoticeForm form = NoticeForm::FromNotice(notice);
    EXPECT_TRUE(form.periodic);
    EXPECT_EQ(form.unitIndex, 1);
    EXPECT_EQ(form.hour, 14);
    EXPECT_EQ(form.minute, 45);
    EXPECT_FALSE(form.popup);
    EXPECT_TRUE(form.sms);
    EXPECT_EQ(form.repeatCount, 3);

    // per 0 gives a once-only form with unitIndex 3, the same as a new reminder.
    notice.per = 0;
    form = NoticeForm::FromNotice(notice);
    EXPECT_FALSE(form.periodic);
    EXPECT_EQ(form.unitIndex, 3);
}

} // namespace
} // namespace kx
