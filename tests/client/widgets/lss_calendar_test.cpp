// LssCalendar: the Date / OnChange rules, year and month clamping, the day queries with the
// calendar's own festival lists, mouse and keyboard navigation, and its starting settings.

#include "widgets/lss_calendar.h"

#include <QApplication>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>

using kx::LssCalendar;

// Each slot builds its own LssCalendar, so no date, size or list change carries from one slot into
// the next.
class LssCalendarTest : public QObject {
    Q_OBJECT

private:
    // The centre of the cell showing `date`, found through the control's own hit test.
    static QPoint PointOf(const LssCalendar& calendar, const QDate& date)
    {
        // Scanning row by row, in steps of 3 pixels, finds the first point that DayAt maps to the
        // date, which lies near the cell's top-left corner. The +8 moves inward from there, so
        // this relies on cells being larger than about 8 pixels at the sizes used here.
        for (int y = 0; y < calendar.height(); y += 3) {
            for (int x = 0; x < calendar.width(); x += 3) {
                if (calendar.DayAt({x, y}) == date)
                    return {x + 8, y + 8};
            }
        }
        // (-1, -1) means the day has no cell at all; callers test x() < 0 for this, for example
        // for a previous-month day while ShowBackMonth is off.
        return {-1, -1};
    }

private slots:
    void startsWithTheDesignTimeSettings()
    {
        LssCalendar calendar;
        QCOMPARE(calendar.Date(), QDate(2010, 1, 1));
        QCOMPARE(calendar.LunarCalStyle(), LssCalendar::csNone);
        QCOMPARE(calendar.FtvCalStyle(), LssCalendar::csNone);
        QVERIFY(!calendar.ShowBackMonth());
        QVERIFY(calendar.ShowHint());
        QVERIFY(calendar.SmoothText());
        QCOMPARE(calendar.VerticalScale(), 4.0);
        QCOMPARE(calendar.HorizonScale(), 2.5);
        QCOMPARE(calendar.SundayColor(), QColor(0xCA, 0, 0));
        QCOMPARE(calendar.SaturdayColor(), QColor(0xCA, 0, 0));
        QVERIFY(calendar.TitleFont().bold());
        QCOMPARE(calendar.TitleFont().families().value(0), QStringLiteral("宋体"));
        // The three festival lists come filled by default, so adding or removing a built-in entry
        // changes these counts.
        QCOMPARE(calendar.SolarFestivals().size(), 99);
        QCOMPARE(calendar.LunarFestivals().size(), 13);
        QCOMPARE(calendar.WeekFestivals().size(), 12);
    }

    // Each row gives the argument to SetDate, the date expected afterwards and the number of
    // OnChange signals. A rejected date leaves the 2010-01-01 default in place and fires nothing,
    // and so does setting the day already held.
    void dateChangesFireOnChangeOnlyForAnotherDayInRange_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDate>("expected");
        QTest::addColumn<int>("fired");
        QTest::newRow("same day") << QDate(2010, 1, 1) << QDate(2010, 1, 1) << 0;
        QTest::newRow("another day") << QDate(2023, 3, 22) << QDate(2023, 3, 22) << 1;
        QTest::newRow("first day") << QDate(1900, 1, 1) << QDate(1900, 1, 1) << 1;
        QTest::newRow("last day") << QDate(2100, 12, 31) << QDate(2100, 12, 31) << 1;
        // The accepted range is 1900-01-01 to 2100-12-31 inclusive; one day past either edge is
        // rejected.
        QTest::newRow("before 1900") << QDate(1899, 12, 31) << QDate(2010, 1, 1) << 0;
        QTest::newRow("after 2100") << QDate(2101, 1, 1) << QDate(2010, 1, 1) << 0;
        QTest::newRow("no date") << QDate() << QDate(2010, 1, 1) << 0;
    }

    void dateChangesFireOnChangeOnlyForAnotherDayInRange()
    {
        QFETCH(QDate, date);
        QFETCH(QDate, expected);
        QFETCH(int, fired);
        LssCalendar calendar;
        QSignalSpy spy(&calendar, &LssCalendar::OnChange);
        calendar.SetDate(date);
        QCOMPARE(calendar.Date(), expected);
        QCOMPARE(spy.count(), fired);
        // Year() and Month() are checked as well, so they must follow Date() even when SetDate
        // rejected its argument.
        QCOMPARE(calendar.Year(), expected.year());
        QCOMPARE(calendar.Month(), expected.month());
    }

    void aHandlerMayMoveTheDateAgain()
    {
        // A handler that moves the date on (as the channel frames' earliest-date guard does)
        // sees each new day once, and the last move wins.
        LssCalendar calendar;
        QList<QDate> seen;
        connect(&calendar, &LssCalendar::OnChange, &calendar, [&] {
            seen << calendar.Date();
            // Trace: SetDate(2009-12-01) fires, and the handler sees December 2009 and moves on 30
            // days to 2009-12-31. That fires again, and the handler, still in December, moves on
            // to 2010-01-30. In January the handler stops. The three entries show that the date is
            // stored before OnChange is emitted and that nested changes are not lost.
            if (calendar.Year() == 2009 && calendar.Month() == 12)
                calendar.SetDate(calendar.Date().addDays(30));
        });
        calendar.SetDate(QDate(2009, 12, 1));
        QCOMPARE(
            seen, (QList<QDate> {QDate(2009, 12, 1), QDate(2009, 12, 31), QDate(2010, 1, 30)}));
        QCOMPARE(calendar.Date(), QDate(2010, 1, 30));
    }

    // Year is clamped to 1900..2100 and month to 1..12, then the day is cut to the length of the
    // target month; every row therefore changes the date.
    void setYearAndMonthClamp_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("value");
        QTest::addColumn<QDate>("expected");
        // February 2013 has 28 days, so the 29th becomes the 28th.
        QTest::newRow("leap day to a common year")
            << QDate(2012, 2, 29) << "year" << 2013 << QDate(2013, 2, 28);
        // 1800 clamps to 1900, which is not a leap year (divisible by 100 but not by 400), so 29
        // becomes 28 here too.
        QTest::newRow("year below range")
            << QDate(2012, 2, 29) << "year" << 1800 << QDate(1900, 2, 28);
        QTest::newRow("year above range")
            << QDate(2012, 5, 31) << "year" << 3000 << QDate(2100, 5, 31);
        QTest::newRow("day kept") << QDate(2010, 1, 30) << "month" << 3 << QDate(2010, 3, 30);
        // April has 30 days, so January 31st lands on April 30th.
        QTest::newRow("31st to April") << QDate(2010, 1, 31) << "month" << 4 << QDate(2010, 4, 30);
        QTest::newRow("31st to February")
            << QDate(2012, 3, 31) << "month" << 2 << QDate(2012, 2, 29);
        QTest::newRow("month 0") << QDate(2010, 5, 15) << "month" << 0 << QDate(2010, 1, 15);
        QTest::newRow("month 13") << QDate(2010, 5, 15) << "month" << 13 << QDate(2010, 12, 15);
    }

    void setYearAndMonthClamp()
    {
        QFETCH(QDate, start);
        QFETCH(QString, what);
        QFETCH(int, value);
        QFETCH(QDate, expected);
        LssCalendar calendar;
        calendar.SetDate(start);
        // The spy is attached after SetDate(start), so only the signal from the year or month
        // setter is counted.
        QSignalSpy spy(&calendar, &LssCalendar::OnChange);
        if (what == QLatin1String("year"))
            calendar.SetYear(value);
        else
            calendar.SetMonth(value);
        QCOMPARE(calendar.Date(), expected);
        QCOMPARE(spy.count(), 1);
    }

    void settingTheSameYearOrMonthChangesNothing()
    {
        LssCalendar calendar;
        calendar.SetDate(QDate(2100, 12, 31));
        QSignalSpy spy(&calendar, &LssCalendar::OnChange);
        // Clamping comes before the comparison: 2500 clamps to 2100, the year already held, and 99
        // clamps to 12, so none of the four calls counts as a change.
        calendar.SetYear(2100);
        calendar.SetYear(2500);
        calendar.SetMonth(12);
        calendar.SetMonth(99);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(calendar.Date(), QDate(2100, 12, 31));
    }

    void answersTheDayQueries()
    {
        LssCalendar calendar;
        const QDate day(2023, 3, 22); // 闰二月初一
        QCOMPARE(calendar.WeekOfYear(day), 12);
        QCOMPARE(calendar.ZodiacName(day), QStringLiteral("白羊座"));
        const auto lunar = calendar.Lunar(day);
        QVERIFY(
            lunar && lunar->leap && lunar->month == 2 && lunar->day == 1 && lunar->year == 2023);
        QCOMPARE(calendar.LunarYearName(day), QStringLiteral("二〇二三年"));
        QCOMPARE(calendar.LunarMonthName(day), QStringLiteral("二月"));
        QCOMPARE(calendar.LunarDayName(day), QStringLiteral("初一"));
        QCOMPARE(calendar.YearGanzhi(day), QStringLiteral("癸卯"));
        QCOMPARE(calendar.MonthGanzhi(day), QStringLiteral("乙卯"));
        QCOMPARE(calendar.DayGanzhi(day), QStringLiteral("己卯"));
        QCOMPARE(calendar.Animal(day), QStringLiteral("兔"));
        QCOMPARE(calendar.FestivalText(day), QStringLiteral("世界水日"));
        QCOMPARE(calendar.FestivalText(QDate(2025, 1, 28)), QStringLiteral("除夕"));
        // Days outside 1900..2100 give empty festival text, and WeekOfYear gives 0 for them.
        QCOMPARE(calendar.FestivalText(QDate(2101, 1, 1)), QString());
        QCOMPARE(calendar.WeekOfYear(QDate(1899, 12, 31)), 0);
    }

    void festivalTextFollowsTheCalendarsOwnLists()
    {
        LssCalendar calendar;
        // Each setter replaces the built-in list, so only these three entries apply afterwards.
        calendar.SetSolarFestivals({QStringLiteral("0322=水日")});
        calendar.SetLunarFestivals({QStringLiteral("0201=二月朔")});
        calendar.SetWeekFestivals({QStringLiteral("0343=第四个星期三")});
        // 2023-03-22 is the fourth Wednesday of March 2023 (Wednesdays fall on the 1st, 8th, 15th
        // and 22nd), which matches the week entry. Solar and week matches are joined with a space,
        // solar first. The lunar entry does not match here, because this day is the first of the
        // leap second month.
        QCOMPARE(calendar.FestivalText(QDate(2023, 3, 22)), QStringLiteral("水日 第四个星期三"));
        // 2023-02-20 is the first day of the ordinary second lunar month, so the 0201 entry
        // matches.
        QCOMPARE(calendar.FestivalText(QDate(2023, 2, 20)), QStringLiteral("二月朔"));
        // No new entry matches this day, and the replaced built-in lists no longer count.
        QCOMPARE(calendar.FestivalText(QDate(2023, 1, 22)), QString());
    }

    void mouseAndKeysNavigate()
    {
        LssCalendar calendar;
        // A fixed size keeps the header buttons at the fixed points clicked below.
        calendar.resize(420, 260);
        // The 31st makes every later month step cut the day.
        calendar.SetDate(QDate(2010, 3, 31));
        QSignalSpy spy(&calendar, &LssCalendar::OnChange);

        const QPoint day = PointOf(calendar, QDate(2010, 3, 9));
        QVERIFY(day.x() >= 0);
        QTest::mouseClick(&calendar, Qt::LeftButton, {}, day);
        QCOMPARE(calendar.Date(), QDate(2010, 3, 9));
        // A blank cell of the first row (before March 1st, a Monday) does nothing.
        QVERIFY(PointOf(calendar, QDate(2010, 2, 28)).x() < 0);

        calendar.SetDate(QDate(2010, 3, 31));
        spy.clear();
        // February 2010 has 28 days, so March 31st becomes February 28th.
        QTest::mouseClick(&calendar, Qt::LeftButton, {}, QPoint(48, 10)); // ‹ previous month
        QCOMPARE(calendar.Date(), QDate(2010, 2, 28));
        QTest::mouseClick(&calendar, Qt::LeftButton, {}, QPoint(12, 10)); // « previous year
        QCOMPARE(calendar.Date(), QDate(2009, 2, 28));
        QTest::mouseClick(
            &calendar, Qt::LeftButton, {}, QPoint(calendar.width() - 12, 10)); // » next year
        QCOMPARE(calendar.Date(), QDate(2010, 2, 28));
        // The spy was cleared after the earlier day click, so it counts exactly the three header
        // clicks.
        QCOMPARE(spy.count(), 3);

        // PageDown moves one month on and keeps the day: 2010-02-28 becomes 2010-03-28.
        QTest::keyClick(&calendar, Qt::Key_PageDown);
        QCOMPARE(calendar.Date(), QDate(2010, 3, 28));
        QTest::keyClick(&calendar, Qt::Key_Right);
        QTest::keyClick(&calendar, Qt::Key_Down);
        // Right adds one day (03-29) and Down adds seven (04-05).
        QCOMPARE(calendar.Date(), QDate(2010, 4, 5));
        QTest::keyClick(&calendar, Qt::Key_End);
        QCOMPARE(calendar.Date(), QDate(2010, 4, 30));
        // Ctrl+PageUp moves back a year and keeps the month and day.
        QTest::keyClick(&calendar, Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(calendar.Date(), QDate(2009, 4, 30));

        calendar.SetDate(QDate(2100, 12, 31));
        spy.clear();
        // At the last day of the range, both the next month and the next day would fall past
        // 2100-12-31, so both keys are ignored and nothing fires.
        QTest::keyClick(&calendar, Qt::Key_PageDown);
        QTest::keyClick(&calendar, Qt::Key_Right);
        QCOMPARE(calendar.Date(), QDate(2100, 12, 31));
        QCOMPARE(spy.count(), 0);
    }

    void adjacentMonthDaysOnlyWithShowBackMonth()
    {
        LssCalendar calendar;
        calendar.resize(420, 260);
        calendar.SetDate(QDate(2010, 3, 15));
        // March 2010 begins on a Monday, so February 28th, a Sunday, would fill the first cell of
        // the first row; with ShowBackMonth off that cell maps to no day.
        QVERIFY(PointOf(calendar, QDate(2010, 2, 28)).x() < 0);
        calendar.SetShowBackMonth(true);
        const QPoint previous = PointOf(calendar, QDate(2010, 2, 28));
        QVERIFY(previous.x() >= 0);
        // Clicking a day of the adjacent month selects it, which also moves the shown month to
        // February.
        QTest::mouseClick(&calendar, Qt::LeftButton, {}, previous);
        QCOMPARE(calendar.Date(), QDate(2010, 2, 28));
    }

    void hintGivesFestivalTextAndLunarDate()
    {
        LssCalendar calendar;
        calendar.resize(420, 260);
        // January 10th keeps the 28th inside the shown month.
        calendar.SetDate(QDate(2025, 1, 10));
        // The widget is shown and exposed so that the help event can open a real tooltip, whose
        // text QToolTip::text() reads back.
        calendar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&calendar));
        const QPoint eve = PointOf(calendar, QDate(2025, 1, 28));
        QHelpEvent help(QEvent::ToolTip, eve, calendar.mapToGlobal(eve));
        QApplication::sendEvent(&calendar, &help);
        // The tooltip holds the festival text, a newline, then the lunar date.
        QCOMPARE(QToolTip::text(), QStringLiteral("除夕\n农历二〇二四年腊月廿九"));

        calendar.SetShowHint(false);
        const QPoint newYear = PointOf(calendar, QDate(2025, 1, 29));
        QHelpEvent other(QEvent::ToolTip, newYear, calendar.mapToGlobal(newYear));
        QApplication::sendEvent(&calendar, &other);
        // The check is for absence, not for empty text: after SetShowHint(false) the new day's
        // festival must not appear.
        QVERIFY(!QToolTip::text().contains(QStringLiteral("春节")));
    }

    void paintsAtEverySize()
    {
        LssCalendar calendar;
        calendar.SetShowBackMonth(true);
        for (const QSize& size :
            {QSize(420, 120), QSize(420, 260), QSize(120, 60), QSize(900, 700)}) {
            calendar.resize(size);
            // Both edges of the range and a middle day are painted at each size, with
            // adjacent-month days shown.
            for (const QDate& date : {QDate(1900, 1, 1), QDate(2023, 3, 22), QDate(2100, 12, 31)}) {
                calendar.SetDate(date);
                const QImage image = calendar.grab().toImage();
                QCOMPARE(image.size(), size);
            }
        }
    }

    // At its least size and above, a six-week month keeps its last week inside the calendar,
    // and the day numbers fit their cells.
    void sixWeeksFitFromTheLeastSizeUp()
    {
        LssCalendar calendar;
        const QSize least = calendar.minimumSizeHint();
        // Each date is tried at the least size, at 7 pixels taller and at a common size.
        for (const QSize& size : {least, least + QSize(0, 7), QSize(420, 260)}) {
            // Weeks start on Sunday. August 2026 begins on a Saturday and May 2026 on a Friday, so
            // both need six rows. February 2026 begins on a Sunday and fills exactly four.
            for (const QDate& date : {QDate(2026, 8, 15), QDate(2026, 5, 31), QDate(2026, 2, 1)}) {
                calendar.resize(size);
                calendar.SetDate(date);
                // The last day of the month sits in the month's bottom row.
                const QDate last(date.year(), date.month(), date.daysInMonth());
                const QRect cell = calendar.DayRect(last);
                const QByteArray what = date.toString(Qt::ISODate).toLatin1() + " at "
                    + QByteArray::number(size.height());
                QVERIFY2(!cell.isEmpty() && cell.bottom() < calendar.height(), what);
                // One pixel of slack is allowed between the text height and the cell height.
                QVERIFY2(calendar.DayTextHeight() <= cell.height() + 1, what);
                // DayAt must map the centre of DayRect back to the same day.
                QCOMPARE(calendar.DayAt(cell.center()), last);
            }
        }
    }
};

// QTEST_MAIN creates the QApplication and runs the private slots in order.
QTEST_MAIN(LssCalendarTest)
#include "lss_calendar_test.moc"
