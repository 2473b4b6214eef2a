// The four list loads against a real content server on loopback.
#include "channel_fixture.h"
#include "channels/list_request.h"
#include "core/offline_cache.h"
#include "grid/check_column.h"
#include "grid/string_grid.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <functional>

namespace kx {
namespace {

using test::ChannelTest;
using test::DayPath;
using test::MonthPath;
using test::RecordingProgress;
using test::SelectDay;

std::string Title(const StringGrid& grid, int row)
{
    // Grid titles are held GB-encoded and are compared in UTF-8.
    return GbToUtf8(grid.Cell(ChannelColumn::Title, row));
}

void ExpectEmptyGrid(const StringGrid& grid)
{
    // An emptied grid keeps exactly one row, with every cell blank and no picture (-1).
    EXPECT_EQ(grid.RowCount(), 1);
    for (int col = 0; col < grid.ColCount(); ++col) {
        EXPECT_TRUE(grid.Cell(col, 0).empty());
        EXPECT_EQ(grid.Picture(col, 0), -1);
    }
}

void ExpectFilledRow(const StringGrid& grid, int row, const char* title)
{
    // A filled row shows its one-based position, the unread picture, its title and a blank tick
    // cell.
    EXPECT_EQ(grid.Cell(ChannelColumn::Number, row), std::to_string(row + 1));
    EXPECT_EQ(grid.Picture(ChannelColumn::ReadMark, row), kUnreadPicture);
    EXPECT_EQ(Title(grid, row), title);
    EXPECT_TRUE(grid.Cell(ChannelColumn::Tick, row).empty());
}

using ChannelLoads = ChannelTest;

TEST_F(ChannelLoads, TzrlFillsRowsAndFetchesEveryTime)
{
    server.SetFixture(DayPath("tzrl", 2012, 3, 5), "day_three.xml");
    SelectDay(2012, 3, 5);
    StringGrid grid(5, 0);
    // shownRow is set beforehand so the load can be seen to reset it to -1.
    test::Chosen().shownRow = 2;
    test::LoadList(ChannelKind::tzrl, grid, nullptr);

    ASSERT_EQ(grid.RowCount(), 3);
    ExpectFilledRow(grid, 0, "央行下调存款准备金率0.5个百分点");
    ExpectFilledRow(grid, 2, "碳酸锂价格企稳");
    // These are the column widths a tzrl load sets; the last column gets zero width.
    const int widths[] = {20, 25, 28, 310, 0};
    for (int col = 0; col < 5; ++col)
        EXPECT_EQ(grid.ColWidth(col), widths[col]);
    EXPECT_EQ(test::Chosen().shownRow, -1);
    // Row 1 maps to the second item in the feed, id 102.
    EXPECT_EQ(Channels().ItemOfRow(ChannelKind::tzrl, test::Chosen().selected, 1)->id, 102);

    test::LoadList(ChannelKind::tzrl, grid, nullptr);
    // Two loads make two requests, so tzrl is fetched every time and never served from a store.
    EXPECT_EQ(server.Requests(DayPath("tzrl", 2012, 3, 5)), 2);
}

TEST_F(ChannelLoads, TzrlKeepsTicksOnARefreshOfTheSameDayOnly)
{
    server.SetFixture(DayPath("tzrl", 2012, 3, 5), "day_three.xml");
    server.SetFixture(DayPath("tzrl", 2012, 3, 6), "day_three.xml");
    SelectDay(2012, 3, 5);
    StringGrid grid(5, 0);
    test::LoadList(ChannelKind::tzrl, grid, nullptr);
    // Ticks row 1 before reloading.
    ToggleCheck(1, 1, grid);

    test::LoadList(ChannelKind::tzrl, grid, nullptr);
    // Day 5 is reloaded, so the tick stays on the same item.
    EXPECT_TRUE(IsTicked(grid, 1)) << "a refresh keeps the tick on the same item";

    SelectDay(2012, 3, 6);
    // The 6th serves the same feed, yet the tick is dropped because the day changed.
    test::LoadList(ChannelKind::tzrl, grid, nullptr);
    EXPECT_FALSE(IsTicked(grid, 1)) << "another day's item must not inherit the tick";
}

TEST_F(ChannelLoads, MissingOrBrokenFeedsShowOneEmptyRow)
{
    // The tzrl day has no fixture at all, the ckzx day gets a bad id, and the qzxx month gets a
    // comment child. Each kind thus meets a different failure.
    server.SetFixture(DayPath("ckzx", 2012, 3, 7), "bad_id.xml");
    server.SetFixture(MonthPath(2012, 3), "comment_child.xml");
    SelectDay(2012, 3, 7);
    for (ChannelKind kind : {ChannelKind::tzrl, ChannelKind::ckzx, ChannelKind::qzxx}) {
        StringGrid grid(5, 0);
        // The grid is prefilled with four rows, a title and a row item. This shows a failed load
        // clears everything down to one empty row with no item and no list source.
        grid.SetRowCount(4);
        grid.SetCell(ChannelColumn::Title, 2, "old");
        grid.SetItem(2, RowItem {7, ItemType::Tzrl, ChannelKind::tzrl});
        test::LoadList(kind, grid, nullptr);
        SCOPED_TRACE(static_cast<int>(kind));
        ExpectEmptyGrid(grid);
        EXPECT_FALSE(grid.Item(0).has_value());
        EXPECT_EQ(grid.Source().key, ListSource::kNoList);
    }
    // the failed CKZX day stays unloaded and is asked for again
    StringGrid grid(5, 0);
    // The failed day was never marked loaded, so this load asks the server again, making a second
    // request.
    test::LoadList(ChannelKind::ckzx, grid, nullptr);
    EXPECT_EQ(server.Requests(DayPath("ckzx", 2012, 3, 7)), 2);
    EXPECT_FALSE(Channels().Stores().Day(2012, 3, 7).ckzxLoaded);
}

TEST_F(ChannelLoads, CkzxStopsAtAnEmptyTitleAndEndsTheProgressAtZero)
{
    // In ckzx_gap the third title is empty. Five rows are made, but only rows 0 and 1 are filled,
    // and the rows from the gap on stay blank.
    server.SetFixture(DayPath("ckzx", 2012, 3, 5), "ckzx_gap.xml");
    SelectDay(2012, 3, 5);
    StringGrid grid(5, 0);
    RecordingProgress progress;
    test::LoadList(ChannelKind::ckzx, grid, &progress);

    ASSERT_EQ(grid.RowCount(), 5);
    ExpectFilledRow(grid, 0, "第一条资讯");
    ExpectFilledRow(grid, 1, "第二条资讯");
    for (int row = 2; row < 5; ++row) {
        EXPECT_TRUE(grid.Cell(ChannelColumn::Number, row).empty());
        EXPECT_TRUE(grid.Cell(ChannelColumn::Title, row).empty());
    }
    EXPECT_EQ(progress.total, 5);
    EXPECT_EQ(progress.completed, 0);
    // Progress counts 0 to 3 while filling and is set back to 0 at the end, although five rows
    // were counted as the total.
    EXPECT_EQ(progress.history, (std::vector<int> {0, 1, 2, 3, 0}));
    // row r still maps to item r
    EXPECT_EQ(Channels().ItemOfRow(ChannelKind::ckzx, test::Chosen().selected, 3)->id, 304);
}

// ckzx is stored per day until expiry. The second load makes no request even though the server
// content changed, and it still shows three rows.
TEST_F(ChannelLoads, CkzxIsFetchedOncePerExpiryPeriod)
{
    const std::string path = DayPath("ckzx", 2012, 3, 5);
    server.SetFixture(path, "day_three.xml");
    SelectDay(2012, 3, 5);
    StringGrid grid(5, 0);
    test::LoadList(ChannelKind::ckzx, grid, nullptr);
    server.SetFixture(path, "day_two_changed.xml");
    ToggleCheck(1, 0, grid);
    test::LoadList(ChannelKind::ckzx, grid, nullptr);
    EXPECT_EQ(server.Requests(path), 1);
    EXPECT_EQ(grid.RowCount(), 3);
    // The tick is lost even though the list came from the store, because the grid is emptied
    // before filling.
    EXPECT_FALSE(IsTicked(grid, 0)) << "every CKZX load empties the grid first";

    // Expiring with a later clock drops the stored day, so the next load fetches the changed
    // two-item feed.
    Channels().ExpireChannelLists(EncodeDateTime(2030, 1, 1));
    test::LoadList(ChannelKind::ckzx, grid, nullptr);
    EXPECT_EQ(server.Requests(path), 2);
    ASSERT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(Title(grid, 0), "新的第一条");
}

TEST_F(ChannelLoads, ExpiryClearsCkzxOnlyWhenTheClockMovedOn)
{
    ChannelStores& stores = Channels().Stores();
    stores.Day(2012, 3, 5).ckzxLoaded = true;
    stores.Month(2012, 3).qzxxLoaded = true;
    ClientState().lastRefresh = EncodeDateTime(2030, 1, 1);

    // A clock earlier than lastRefresh still clears the qzxx month but keeps the ckzx day.
    Channels().ExpireChannelLists(EncodeDateTime(2029, 1, 1));
    EXPECT_FALSE(stores.Month(2012, 3).qzxxLoaded);
    EXPECT_TRUE(stores.Day(2012, 3, 5).ckzxLoaded);

    // A clock later than lastRefresh clears the ckzx day too and becomes the new lastRefresh.
    Channels().ExpireChannelLists(EncodeDateTime(2030, 1, 2));
    EXPECT_FALSE(stores.Day(2012, 3, 5).ckzxLoaded);
    EXPECT_EQ(ClientState().lastRefresh, EncodeDateTime(2030, 1, 2));
}

TEST_F(ChannelLoads, QzxxShowsAtLeastTwoRowsAndRestoresOnlyAfterExpiry)
{
    const std::string path = MonthPath(2012, 5);
    server.SetFixture(path, "month_one.xml");
    SelectDay(2012, 5, 20);
    StringGrid grid(5, 0);
    test::LoadList(ChannelKind::qzxx, grid, nullptr);
    // The month holds one item, yet two rows are shown and the second is left blank.
    ASSERT_EQ(grid.RowCount(), 2);
    ExpectFilledRow(grid, 0, "五月前瞻：新能源汽车补贴政策落地");
    EXPECT_TRUE(grid.Cell(ChannelColumn::Title, 1).empty());

    // changed on the server: fetched, but the stored month stays until the next expiry
    server.SetFixture(path, "day_two_changed.xml");
    // A refetch that is not taken into the store leaves shownRow as it was. The load after expiry
    // resets it to -1.
    test::Chosen().shownRow = 0;
    test::LoadList(ChannelKind::qzxx, grid, nullptr);
    EXPECT_EQ(server.Requests(path), 2);
    ASSERT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(Title(grid, 0), "五月前瞻：新能源汽车补贴政策落地");
    EXPECT_TRUE(grid.Cell(ChannelColumn::Title, 1).empty())
        << "rows beyond the stored list stay empty";
    EXPECT_EQ(test::Chosen().shownRow, 0);

    Channels().ExpireChannelLists(EncodeDateTime(2030, 1, 1));
    test::LoadList(ChannelKind::qzxx, grid, nullptr);
    // After expiry the changed feed is taken, and both of its titles fill the two rows.
    EXPECT_EQ(Title(grid, 0), "新的第一条");
    EXPECT_EQ(Title(grid, 1), "新的第二条");
    EXPECT_EQ(test::Chosen().shownRow, -1);
}

TEST_F(ChannelLoads, JchgKeepsTheLastGoodListAndHidesTheTickColumn)
{
    server.SetFixture(test::kJchgPath, "jchg_list.xml");
    StringGrid grid(5, 0);
    test::LoadList(ChannelKind::jchg, grid, nullptr);
    ASSERT_EQ(grid.RowCount(), 2);
    // Column 1 gets zero width for jchg, which hides the tick column.
    EXPECT_EQ(grid.ColWidth(1), 0);

    // The empty string stands for the feed being removed from the server; the other entry serves a
    // broken feed.
    for (const char* broken : {"", "bad_id.xml"}) {
        if (*broken)
            server.SetFixture(test::kJchgPath, broken);
        else
            server.Remove(test::kJchgPath);
        test::LoadList(ChannelKind::jchg, grid, nullptr);
        ASSERT_EQ(grid.RowCount(), 2) << broken;
        EXPECT_EQ(Title(grid, 1), "回顾：稀土收储");
        // The kept list also keeps its row-to-item mapping, so row 0 is still item 501.
        EXPECT_EQ(Channels().ItemOfRow(ChannelKind::jchg, test::Chosen().selected, 0)->id, 501);
    }
}

TEST_F(ChannelLoads, DaysOutsideTheOldTableAreStoredAlike)
{
    server.SetFixture(DayPath("ckzx", 2031, 2, 3), "day_three.xml");
    SelectDay(2031, 2, 3);
    StringGrid grid(5, 0);
    test::LoadList(ChannelKind::ckzx, grid, nullptr);
    test::LoadList(ChannelKind::ckzx, grid, nullptr);
    EXPECT_EQ(grid.RowCount(), 3);
    // A day in 2031 is stored like any other, so two loads make one request and the mapping still
    // works.
    EXPECT_EQ(server.Requests(DayPath("ckzx", 2031, 2, 3)), 1);
    EXPECT_EQ(Channels().ItemOfRow(ChannelKind::ckzx, test::Chosen().selected, 2)->id, 103);
}

TEST_F(ChannelLoads, AStalledServerFailsTheFeedWithinTheTimeOut)
{
    server.SetFixture(DayPath("tzrl", 2012, 3, 5), "day_three.xml");
    server.SetStall(true);
    // The timeouts are cut to 500 and 700 ms, so a stalled reply is abandoned long before the
    // 5-second bound checked below.
    Channels().Reader().SetTimeouts(std::chrono::milliseconds(500), std::chrono::milliseconds(700));
    SelectDay(2012, 3, 5);
    StringGrid grid(5, 0);
    QElapsedTimer clock;
    clock.start();
    test::LoadList(ChannelKind::tzrl, grid, nullptr);
    EXPECT_LT(clock.elapsed(), 5000);
    ExpectEmptyGrid(grid);
    server.SetStall(false);
}

// A load whose feed failed leaves the grid's notice saying why, in plain words; the next load
// that works clears it.
TEST_F(ChannelLoads, FailedLoadSaysWhyUntilALoadWorks)
{
    const std::string path = DayPath("tzrl", 2012, 3, 5);
    // Short timeouts let the stalled case end quickly.
    Channels().Reader().SetTimeouts(std::chrono::milliseconds(500), std::chrono::milliseconds(700));
    SelectDay(2012, 3, 5);
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        std::function<void()> mendIt;
        const char* notice;
    };
    // Each failure maps to its own notice. After mending, serviceHost is set again from
    // server.Host(), and one good load must fill three rows and clear the notice.
    const Case cases[] = {
        {"server down", [&] { server.Stop(); }, [&] { server.Start(); },
            "栏目加载失败：无法连接服务器"},
        {"stalled", [&] { server.SetStall(true); }, [&] { server.SetStall(false); },
            "栏目加载失败：连接超时"},
        {"no such feed", [&] { server.Remove(path); }, [] {}, "栏目加载失败：服务器出错"},
        {"broken feed", [&] { server.Set(path, "<list><i id=\"x\""); }, [] {},
            "栏目加载失败：栏目内容有误"},
    };
    StringGrid grid(5, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakIt();
        test::LoadList(ChannelKind::tzrl, grid, nullptr);
        ExpectEmptyGrid(grid);
        EXPECT_EQ(grid.Notice().toStdString(), c.notice);
        c.mendIt();
        ClientState().settings.serviceHost = server.Host();
        server.SetFixture(path, "day_three.xml");
        test::LoadList(ChannelKind::tzrl, grid, nullptr);
        EXPECT_EQ(grid.RowCount(), 3);
        EXPECT_TRUE(grid.Notice().isEmpty());
    }
    // The last good list of the highlights stays without a word; with none read, it says why.
    server.SetFixture(test::kJchgPath, "jchg_list.xml");
    test::LoadList(ChannelKind::jchg, grid, nullptr);
    server.Stop();
    test::LoadList(ChannelKind::jchg, grid, nullptr);
    EXPECT_GT(grid.RowCount(), 1);
    EXPECT_TRUE(grid.Notice().isEmpty());
    // Reset drops the kept highlights list, so the same outage now shows the connection-failure
    // notice.
    Channels().Reset();
    test::LoadList(ChannelKind::jchg, grid, nullptr);
    EXPECT_EQ(grid.Notice().toStdString(), "栏目加载失败：无法连接服务器");
}

// A reply becomes the day's offline copy only once it has been read as a list: after a 200
// reply that is no list, the next outage shows the last good list from its copy.
TEST_F(ChannelLoads, AReplyThatDoesNotReadLeavesTheLastGoodCopy)
{
    QTemporaryDir cache;
    // The offline copies go to a temporary folder that is removed when cache goes out of scope.
    SetContentCacheFolder(cache.filePath(QStringLiteral("kestrix")));
    const std::string path = DayPath("tzrl", 2012, 3, 5);
    SelectDay(2012, 3, 5);
    struct Case {
        const char* name;
        std::function<void()> garble;
    };
    // All three are replies that fail to read as a list: an HTML page, a well-formed document with
    // no list, and a feed with a bad id.
    const Case cases[] = {
        {"captive portal", [&] { server.Set(path, "<html><body>请先登录", "text/html"); }},
        {"well formed, no list", [&] { server.Set(path, "<html><head/><body/></html>"); }},
        {"a bad id", [&] { server.SetFixture(path, "bad_id.xml"); }},
    };
    StringGrid grid(5, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.SetFixture(path, "day_three.xml");
        test::LoadList(ChannelKind::tzrl, grid, nullptr);
        ASSERT_EQ(grid.RowCount(), 3);

        c.garble();
        test::LoadList(ChannelKind::tzrl, grid, nullptr);
        // The unreadable reply empties the grid with the content-error notice and is not stored as
        // the offline copy.
        ExpectEmptyGrid(grid);
        EXPECT_EQ(grid.Notice().toStdString(), "栏目加载失败：栏目内容有误");

        // With the server down, the copy from the last good read fills all three rows. The notice
        // stays empty and offlineSince marks the list as offline.
        server.Stop();
        test::LoadList(ChannelKind::tzrl, grid, nullptr);
        ASSERT_EQ(grid.RowCount(), 3);
        EXPECT_EQ(Title(grid, 2), "碳酸锂价格企稳");
        EXPECT_TRUE(grid.Notice().isEmpty());
        EXPECT_FALSE(grid.Source().offlineSince.isEmpty());
        server.Start();
        ClientState().settings.serviceHost = server.Host();
    }
    // The cache folder is pointed away from the temporary folder before that folder is removed.
    SetContentCacheFolder(QStringLiteral("/proc/kx-no-cache"));
}

TEST_F(ChannelLoads, ListRequestsRunInOrderWithTheDateCurrentWhenTheyRun)
{
    server.SetFixture(DayPath("tzrl", 2012, 3, 5), "day_three.xml");
    server.SetFixture(DayPath("tzrl", 2012, 3, 6), "day_two_changed.xml");
    SelectDay(2012, 3, 5);
    StringGrid grid(5, 0);
    // Start only queues the load. The date is read when it runs, which is after the day is changed
    // to the 6th, so day 6's two-item feed is fetched.
    TList_Thread::Start(&grid, ChannelKind::tzrl, test::Chosen(), nullptr);
    EXPECT_EQ(server.TotalRequests(), 0) << "the load runs from the event queue";
    SelectDay(2012, 3, 6);
    QCoreApplication::processEvents();
    EXPECT_EQ(server.Requests(DayPath("tzrl", 2012, 3, 5)), 0);
    EXPECT_EQ(server.Requests(DayPath("tzrl", 2012, 3, 6)), 1);
    EXPECT_EQ(grid.RowCount(), 2);

    // a request whose grid is gone is dropped
    auto* gone = new StringGrid(5, 0);
    TList_Thread::Start(gone, ChannelKind::tzrl, test::Chosen(), nullptr);
    // The grid is deleted before the queued load runs, and the load is dropped without a request.
    delete gone;
    QCoreApplication::processEvents();
    EXPECT_EQ(server.Requests(DayPath("tzrl", 2012, 3, 6)), 1);
}

} // namespace
} // namespace kx
