// The channel frames offscreen: date changes, the earliest-date guard, the shared highlight,
// month tabs, and rows opening their content pages in a real browser.
#include "channel_fixture.h"
#include "channels/cell_styles.h"
#include "channels/channel_links.h"
#include "channels/channel_pages.h"
#include "channels/channel_state.h"
#include "channels/forward_info_frame.h"
#include "channels/highlights_frame.h"
#include "channels/investment_calendar_frame.h"
#include "channels/reference_info_frame.h"
#include "child_control.h"
#include "core/qt_dates.h"
#include "fake_page_host.h"
#include "grid/check_column.h"
#include "grid/item_grid_view.h"
#include "grid/string_grid.h"
#include "web/link_click_filter.h"
#include "web/web_pages.h"
#include "web/web_pane.h"
#include "widgets/lss_calendar.h"
#include "widgets/message_box.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTabBar>
#include <QWebEngineView>
#include <QtTest/QTest>

namespace kx {
namespace {

using test::Child;
using test::DayPath;
using test::FakePageHost;

// Finds the frame's calendar widget by object name; the tests drive every date change through this
// widget, not through the frame itself.
LssCalendar& CalendarOf(const ChannelFrame& frame)
{
    return *Child<LssCalendar>(frame, "LssCalendar");
}

// Each test gets a fresh fake page host, and the channel pages are registered with it before any
// frame is built.
class Frames : public test::ChannelTest {
protected:
    void SetUp() override
    {
        ChannelTest::SetUp();
        // Set before any frame is constructed, so frames report their status panes, shown pages
        // and opened links to this host, where the tests read them.
        SetChannelPageHost(&host);
        RegisterChannelPages(host.registry);
        ClientState().appDir = std::string(KX_BIN_DIR) + "/";
        // Takes any messages left by earlier tests, so checks such as an empty message list or a
        // count of one see only this test's messages.
        ui::TakeShownMessages();
    }
    void TearDown() override
    {
        // Cleared before the base teardown because `host` is a fixture member and is destroyed
        // with it; no later frame may reach it.
        SetChannelPageHost(nullptr);
        ChannelTest::TearDown();
    }
    // Lets queued list and page requests run.
    static void Settle() { QCoreApplication::processEvents(); }

    // Records the status pane texts, shown pages, restore count and opened site links that the
    // assertions inspect.
    FakePageHost host;
};

TEST_F(Frames, ADateChangeFillsTheStatusPanesAndLoadsTheDay)
{
    server.SetFixture(DayPath("ckzx", 2012, 3, 5), "day_three.xml");
    TframeCKZX frame(host);
    Settle();
    // The selection text and chosen day update as soon as the date is set, but the grid fills only
    // after the queued load runs in the next Settle.
    CalendarOf(frame).SetDate(QDate(2012, 3, 5));
    EXPECT_EQ(test::TestSession().channels.selected.text, "2012-03-05");
    EXPECT_EQ(test::Chosen().selected.day, 5);
    Settle();
    // The fixture has three items; row 2's title is stored in GB encoding and converted to UTF-8
    // for the comparison.
    ASSERT_EQ(frame.Grid()->RowCount(), 3);
    EXPECT_EQ(GbToUtf8(frame.Grid()->Cell(ChannelColumn::Title, 2)), "碳酸锂价格企稳");

    // 5 March 2012 is a Monday in week 10; the trailing spaces in the expected pane texts are part
    // of the format.
    EXPECT_TRUE(host.panes[StatusPane::DateAndWeek].startsWith(
        QStringLiteral("2012年3月5日 星期一  第10周")));
    EXPECT_EQ(host.panes[StatusPane::LunarDate], QStringLiteral("农历二〇一二年二月十三    "));
    EXPECT_TRUE(host.panes[StatusPane::SexagenaryNames].startsWith(QStringLiteral("壬辰(龙)年")));
    EXPECT_EQ(host.panes[StatusPane::ZodiacSign], QStringLiteral("双鱼座   "));
    EXPECT_TRUE(host.panes[StatusPane::Festivals].endsWith(QStringLiteral("     ")));
    EXPECT_EQ(Child<QComboBox>(frame, "xpComboBox1")->currentText(), QStringLiteral("2012"));
    EXPECT_EQ(Child<QComboBox>(frame, "xpComboBox2")->currentText(), QStringLiteral("3"));

    // the refresh button shows the stored day without asking the server again
    frame.btnRefClick();
    Settle();
    // A single request for the day shows that the refresh used the stored list.
    EXPECT_EQ(server.Requests(DayPath("ckzx", 2012, 3, 5)), 1);
    EXPECT_EQ(frame.Grid()->RowCount(), 3);
}

TEST_F(Frames, DecemberTwoThousandNineIsSkippedAndCountedAcrossFrames)
{
    TframeCKZX ckzx(host);
    TframeJCHG jchg(host);
    TframeTZRL tzrl(host);
    Settle();
    // The frame is moved into January 2010 first, so each December date below is a real change
    // from a valid date.
    CalendarOf(ckzx).SetDate(QDate(2010, 1, 15));
    for (int i = 0; i < 10; ++i) {
        // The guard adds 30 days to a December 2009 date: 20 December becomes 19 January. Every
        // try is counted in state shared by all channel frames.
        CalendarOf(ckzx).SetDate(QDate(2009, 12, 20));
        ASSERT_EQ(CalendarOf(ckzx).Date(), QDate(2010, 1, 19));
    }
    EXPECT_TRUE(ui::TakeShownMessages().empty()) << "no message for the first ten";
    // Ten tries are counted silently; the message appears only on the eleventh.
    EXPECT_EQ(SharedChannelState().earlyDateTries, 10);

    // Made in a different frame, yet counted as the eleventh, because the counter is shared.
    // Showing the message resets it to zero.
    CalendarOf(jchg).SetDate(QDate(2009, 12, 20)); // the eleventh, in another frame
    const auto shown = ui::TakeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("QuorvelVantelo提供的信息从2010年1月开始!"));
    EXPECT_EQ(SharedChannelState().earlyDateTries, 0);
    EXPECT_EQ(test::Chosen().selected.text, "2010-01-19");

    // December 1 lands on December 31, is counted again and lands on January 30
    CalendarOf(ckzx).SetDate(QDate(2009, 12, 1));
    EXPECT_EQ(CalendarOf(ckzx).Date(), QDate(2010, 1, 30));
    EXPECT_EQ(SharedChannelState().earlyDateTries, 2);

    // the investment calendar takes December 2009 as it is
    CalendarOf(tzrl).SetDate(QDate(2009, 12, 20));
    EXPECT_EQ(CalendarOf(tzrl).Date(), QDate(2009, 12, 20));
    EXPECT_EQ(test::Chosen().selected.text, "2009-12-20");
}

TEST_F(Frames, TheHighlightedTitleRowIsSharedByAllChannelGrids)
{
    server.SetFixture(DayPath("ckzx", 2012, 3, 5), "day_three.xml");
    TframeCKZX ckzx(host);
    TframeTZRL tzrl(host);
    ckzx.resize(1000, 700);
    ckzx.show();
    Settle();
    CalendarOf(ckzx).SetDate(QDate(2012, 3, 5));
    Settle();
    const ItemGridView* sgDB = Child<ItemGridView>(ckzx, "sgDB");
    // Column 3, row 1 is a title cell. Press and release are sent separately, as a real click
    // would be.
    const QRect cell = sgDB->visualRect(ckzx.Grid()->IndexOf(3, 1));
    QTest::mousePress(sgDB->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseRelease(sgDB->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(SharedChannelState().highlightRow, 1);
    // The investment calendar grid was never loaded, yet it styles row 1 as highlighted, because
    // the highlight row lives in shared state.
    EXPECT_EQ(ChannelCellStyle(*tzrl.Grid(), 3, 1, SharedChannelState().highlightRow),
        CellKind::Highlighted);
    // a press outside the title column leaves it
    const QRect number = sgDB->visualRect(ckzx.Grid()->IndexOf(0, 2));
    QTest::mouseClick(sgDB->viewport(), Qt::LeftButton, {}, number.center());
    EXPECT_EQ(SharedChannelState().highlightRow, 1);
}

TEST_F(Frames, MonthTabsShowThisMonthAndTheNextTwo)
{
    const QDate today = QDate::currentDate();
    server.SetFixture(test::MonthPath(today.year(), today.month()), "month_one.xml");
    TframeQZXX frame(host);
    const QTabBar* tabs = Child<QTabBar>(frame, "rztabemonth");
    // There are twelve month tabs; only this month and the next two are visible.
    int visible = 0;
    for (int i = 0; i < 12; ++i)
        visible += tabs->isTabVisible(i) ? 1 : 0;
    EXPECT_EQ(visible, 3);
    // Tab index is month minus one, so next month's tab is month modulo 12: in December (12) it is
    // tab 0, January.
    const int next = today.month() % 12; // index of next month's tab
    EXPECT_TRUE(tabs->isTabVisible(next));
    EXPECT_EQ(tabs->tabText(10), QStringLiteral("十一月份信息"));
    // the tab shown as chosen is this month's, and its list is loaded without a click
    EXPECT_EQ(tabs->currentIndex(), today.month() - 1);
    Settle();
    EXPECT_EQ(server.Requests(test::MonthPath(today.year(), today.month())), 1);
    EXPECT_EQ(frame.Grid()->RowCount(), 2);
    // Building the frame loads only this month's list, and nothing else is requested.
    EXPECT_EQ(server.TotalRequests(), 1);

    const QDate nextMonth = today.addMonths(1);
    server.SetFixture(test::MonthPath(nextMonth.year(), nextMonth.month()), "month_one.xml");
    // The tab slot is called directly; it loads that month's list and moves the calendar to it.
    frame.rztabemonthChange(next);
    Settle();
    EXPECT_EQ(server.Requests(test::MonthPath(nextMonth.year(), nextMonth.month())), 1);
    EXPECT_EQ(frame.Grid()->RowCount(), 2);
    EXPECT_EQ(CalendarOf(frame).Date().month(), nextMonth.month());
    EXPECT_EQ(CalendarOf(frame).Date().year(), nextMonth.year());

    // the month buttons move the calendar only
    const QDate before = CalendarOf(frame).Date();
    // The month button shifts the calendar by one month without a request, so the total stays at
    // 2.
    frame.RzBmpButton31Click();
    EXPECT_EQ(CalendarOf(frame).Date(), before.addMonths(1));
    Settle();
    EXPECT_EQ(server.TotalRequests(), 2);
}

TEST_F(Frames, MonthTabsLoadTheirOwnYearWhateverTheCalendarShows)
{
    struct Pick {
        int tab;
        int year, month;
    };
    struct Case {
        QDate today;
        std::vector<Pick> picks;
    };
    const Case cases[] = {
        // December: 十二月 is this year's, 一月 and 二月 next year's, in any order of choosing
        {QDate(2026, 12, 15), {{0, 2027, 1}, {11, 2026, 12}, {1, 2027, 2}, {11, 2026, 12}}},
        {QDate(2026, 11, 20), {{0, 2027, 1}, {10, 2026, 11}, {11, 2026, 12}, {0, 2027, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        // Fixes today's date before the frame is built, so the visible tabs and their years follow
        // the case. It is cleared after the loop, so later tests use the real date.
        SetTodayOverride(c.today);
        TframeQZXX frame(host);
        for (const Pick& pick : c.picks) {
            server.SetFixture(test::MonthPath(pick.year, pick.month), "month_one.xml");
            frame.rztabemonthChange(pick.tab);
            Settle();
            EXPECT_EQ(CalendarOf(frame).Date().year(), pick.year) << "tab " << pick.tab;
            EXPECT_EQ(CalendarOf(frame).Date().month(), pick.month) << "tab " << pick.tab;
            EXPECT_EQ(test::Chosen().selected.year, pick.year) << "tab " << pick.tab;
        }
        // Each picked month was requested at least once, and never a year later. A year later
        // would appear if a tab took its year from the calendar after an earlier pick moved it.
        for (const Pick& pick : c.picks) {
            EXPECT_GE(server.Requests(test::MonthPath(pick.year, pick.month)), 1);
            EXPECT_EQ(server.Requests(test::MonthPath(pick.year + 1, pick.month)), 0)
                << "no tab loads the same month a year on";
        }
    }
    SetTodayOverride(std::nullopt);
}

// Waits until the browser of `pane` shows `url`.
bool WaitForAddress(WebPane& pane, const QString& url)
{
    // Polls for up to 15 seconds and returns false on timeout, so callers can assert on the
    // result.
    return QTest::qWaitFor([&] { return pane.Address() == url; }, 15000);
}

TEST_F(Frames, ClickingARowOpensItsContentPageOnce)
{
    server.SetFixture(DayPath("ckzx", 2012, 3, 5), "day_three.xml");
    server.Set("/content/html/ckzx/102.html", "<html><body>102</body></html>", "text/html");
    server.Set("/content/html/ckzx/103.html", "<html><body>103</body></html>", "text/html");
    TframeCKZX frame(host);
    frame.resize(1000, 700);
    frame.show();
    Settle();
    CalendarOf(frame).SetDate(QDate(2012, 3, 5));
    Settle();
    WebPane& swb1 = *Child<WebPane>(frame, "Swb1");
    const ItemGridView* sgDB = Child<ItemGridView>(frame, "sgDB");
    // Loads the description page and waits for loadFinished. It returns that address, so a later
    // check can see whether a click replaced it.
    auto showDescription = [&] {
        QSignalSpy loaded(swb1.View(), &QWebEngineView::loadFinished);
        frame.ShowDescriptionPage();
        EXPECT_TRUE(loaded.wait(20000));
        return swb1.Address();
    };
    const QString description = showDescription();

    auto click = [&](int col, int row) {
        const QRect cell = sgDB->visualRect(frame.Grid()->IndexOf(col, row));
        QTest::mouseClick(sgDB->viewport(), Qt::LeftButton, {}, cell.center());
        Settle();
    };
    const QString page102
        = QString::fromStdString("http://" + server.Host() + ":10021/content/html/ckzx/102.html");
    click(3, 1);
    ASSERT_TRUE(WaitForAddress(swb1, page102)) << swb1.Address().toStdString();
    // Opening the row also sets its read mark and records it as the shown row.
    EXPECT_EQ(frame.Grid()->Picture(ChannelColumn::ReadMark, 1), kOpenedPicture);
    EXPECT_EQ(test::Chosen().shownRow, 1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return server.Requests("/content/html/ckzx/102.html") == 1; }, 15000));

    // the same row again does nothing
    ASSERT_EQ(showDescription(), description);
    click(3, 1);
    // Nothing should change, so there is no event to wait for; a fixed pause gives a wrong load
    // time to show up.
    QTest::qWait(300);
    EXPECT_EQ(swb1.Address(), description);
    EXPECT_EQ(server.Requests("/content/html/ckzx/102.html"), 1);

    // a click in the tick column ticks the row and opens its page
    click(1, 2);
    EXPECT_TRUE(IsTicked(*frame.Grid(), 2));
    EXPECT_TRUE(WaitForAddress(swb1,
        QString::fromStdString("http://" + server.Host() + ":10021/content/html/ckzx/103.html")));
}

TEST_F(Frames, JumpToAReminderItemOpensItsChannelAndPage)
{
    server.Set("/content/html/ckzx/4711.html", "<html><body>4711</body></html>", "text/html");
    TDe& state = ClientState();
    // For a Ckzx call the page comes from the target id; the URL passed to FollowLink is not used,
    // as the ignored address below shows.
    state.currentCall.target = "4711";
    state.currentCallKind = CallKind::Ckzx;
    FollowLink(QStringLiteral("http://elsewhere/ignored"));
    // The jump restores the client once and shows only the CKZX page.
    EXPECT_EQ(host.restores, 1);
    ASSERT_EQ(host.shownPages, QList<PageId> {PageId::CKZX});
    auto* frame = dynamic_cast<ChannelFrame*>(host.Frame(PageId::CKZX));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(WaitForAddress(*Child<WebPane>(*frame, "Swb1"),
        QString::fromStdString("http://" + server.Host() + ":10021/content/html/ckzx/4711.html")));

    // not an id, or a kind that opens nothing
    state.currentCall.target = "4711/../../x";
    FollowLink(QString());
    state.currentCall.target = "4711";
    state.currentCallKind = CallKind::None;
    FollowLink(QString());
    EXPECT_EQ(host.restores, 1);

    // an outside page: the address goes to the site link
    state.currentCallKind = CallKind::OutsidePage;
    FollowLink(QStringLiteral("http://127.0.0.1:10009/news.html"));
    EXPECT_EQ(
        host.openedSiteLinks, QStringList {QStringLiteral("http://127.0.0.1:10009/news.html")});
}

} // namespace
} // namespace kx
