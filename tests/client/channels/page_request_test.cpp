// Opening content pages from channel rows: shownRow per channel, read marks, progress.
#include "channel_fixture.h"
#include "channels/page_request.h"
#include "grid/string_grid.h"
#include "test_session.h"

#include <QCoreApplication>

namespace kx {
namespace {

using test::ChannelTest;
using test::DayPath;
using test::RecordingProgress;
using test::SelectDay;

// Fixture for page-opening tests. One grid is reused across Load and Click, so the read marks and
// the session's shownRow carry over from one click to the next within a test.
class PageRoutine : public ChannelTest {
protected:
    // Fills `grid` with `kind`'s list for the day chosen by SelectDay, with no progress indicator.
    void Load(ChannelKind kind) { test::LoadList(kind, grid); }
    // Clicks `row` and answers the addresses the browser was sent to.
    std::vector<std::string> Click(ChannelKind kind, int row, RecordingProgress* progress = nullptr)
    {
        std::vector<std::string> pages;
        // The current row is set first because RunPageRoutine reads it from the grid. Row -1 opens
        // nothing.
        grid.SetCurrentRow(row);
        // The callback collects each address in place of a browser, so an empty result means
        // nothing was opened.
        RunPageRoutine(test::TestSession(), kind, grid, progress,
            [&](const std::string& url) { pages.push_back(url); });
        return pages;
    }

    StringGrid grid {5, 0};
};

TEST_F(PageRoutine, CkzxOpensARowOnceAndMarksItOpened)
{
    server.SetFixture(DayPath("ckzx", 2012, 3, 5), "day_three.xml");
    SelectDay(2012, 3, 5);
    Load(ChannelKind::ckzx);
    RecordingProgress progress;
    const auto pages = Click(ChannelKind::ckzx, 1, &progress);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], "http://" + server.Host() + ":10021/content/html/ckzx/102.html");
    EXPECT_EQ(grid.Picture(ChannelColumn::ReadMark, 1), kOpenedPicture);
    EXPECT_EQ(test::Chosen().shownRow, 1);
    EXPECT_EQ(test::TestSession().workspace.selectedItemIndex, 1);
    EXPECT_EQ(progress.total, 100);
    // history records every SetCompleted and Advance call. {0, 50, 0} means the indicator went to
    // 0, to half of the total of 100, and back to 0.
    EXPECT_EQ(progress.history, (std::vector<int> {0, 50, 0}));

    // A second click on the same row opens nothing because the session's shownRow is already 1.
    EXPECT_TRUE(Click(ChannelKind::ckzx, 1).empty()) << "the page shown already";
    EXPECT_EQ(Click(ChannelKind::ckzx, 2).size(), 1u);

    // after a reload the row shown before opens again
    Load(ChannelKind::ckzx);
    // A reload draws every read mark as unread again, and row 2, opened before, opens once more.
    EXPECT_EQ(grid.Picture(ChannelColumn::ReadMark, 2), kUnreadPicture);
    EXPECT_EQ(Click(ChannelKind::ckzx, 2).size(), 1u);
}

TEST_F(PageRoutine, TzrlAndQzxxReopenTheSameRowJchgDoesNot)
{
    server.SetFixture(DayPath("tzrl", 2012, 3, 5), "day_three.xml");
    // qzxx reads a month feed and jchg a fixed path, so these fixtures serve every day chosen.
    server.SetFixture(test::MonthPath(2012, 3), "day_three.xml");
    server.SetFixture(test::kJchgPath, "jchg_list.xml");
    SelectDay(2012, 3, 5);
    struct Case {
        ChannelKind channel;
        int secondClickPages;
    };
    // The first click always opens one page. secondClickPages is what a repeated click on the same
    // row opens: tzrl and qzxx reopen, jchg does not.
    for (const Case c :
        {Case {ChannelKind::tzrl, 1}, Case {ChannelKind::qzxx, 1}, Case {ChannelKind::jchg, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.channel));
        Load(c.channel);
        ASSERT_EQ(Click(c.channel, 0).size(), 1u);
        EXPECT_EQ(Click(c.channel, 0).size(), static_cast<std::size_t>(c.secondClickPages));
    }
    // After the loop the grid holds the jchg list, and row 1 maps to item 502.
    EXPECT_EQ(Click(ChannelKind::jchg, 1)[0],
        "http://" + server.Host() + ":10021/content/html/jchg/502.html");
}

TEST_F(PageRoutine, NoRowOrNoItemOpensNothing)
{
    server.SetFixture(test::MonthPath(2012, 5), "month_one.xml");
    SelectDay(2012, 5, 1);
    Load(ChannelKind::qzxx);
    EXPECT_TRUE(Click(ChannelKind::qzxx, -1).empty());
    // The month feed leaves row 1 as a filler row, and a Picture of -1 there means no read mark
    // was set.
    EXPECT_TRUE(Click(ChannelKind::qzxx, 1).empty()) << "the filler row has no item";
    EXPECT_EQ(grid.Picture(ChannelColumn::ReadMark, 1), -1);

    RecordingProgress progress;
    // The grid still holds the qzxx list, but nothing is stored for ckzx on this day, so nothing
    // opens and the progress indicator never advances.
    EXPECT_TRUE(Click(ChannelKind::ckzx, 0, &progress).empty()) << "nothing stored for the day";
    EXPECT_EQ(progress.completed, 0);
}

TEST_F(PageRoutine, RowsKeepTheirItemsWhenAnotherFrameChoosesAnotherDay)
{
    server.SetFixture(DayPath("ckzx", 2012, 3, 5), "day_three.xml");
    server.SetFixture(DayPath("ckzx", 2012, 3, 6), "day_two_changed.xml");
    SelectDay(2012, 3, 5);
    Load(ChannelKind::ckzx);
    // another channel grid, or another frame's calendar, moves the shared selection on
    StringGrid other(5, 0);
    // Loading the 6th into a second grid moves the shared selection, yet the first grid keeps the
    // items of the 5th it was loaded with.
    SelectDay(2012, 3, 6);
    test::LoadList(ChannelKind::ckzx, other, nullptr);

    const auto pages = Click(ChannelKind::ckzx, 1);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("/ckzx/102.html"), std::string::npos) << "the item this grid shows";
    EXPECT_EQ(grid.Item(2)->id, 103);
    // Item gives an optional RowItem holding the id, item type and channel that were bound when
    // the row was loaded.
    EXPECT_EQ(grid.Item(0), (RowItem {101, ItemType::Ckzx, ChannelKind::ckzx}));
    EXPECT_EQ(other.Item(0)->id, 201);

    // a failed load leaves the grid empty and bound to nothing
    server.Remove(DayPath("ckzx", 2012, 3, 6));
    // Expiring the lists as of a far-off time forces the next load back to the server, which now
    // has no feed for the 6th.
    Channels().ExpireChannelLists(EncodeDateTime(2030, 1, 1));
    test::LoadList(ChannelKind::ckzx, other, nullptr);
    EXPECT_FALSE(other.Item(0).has_value());
}

TEST_F(PageRoutine, TheWorkerReadsTheCurrentRowWhenItRuns)
{
    server.SetFixture(DayPath("tzrl", 2012, 3, 5), "day_three.xml");
    SelectDay(2012, 3, 5);
    Load(ChannelKind::tzrl);
    std::vector<std::string> pages;
    grid.SetCurrentRow(0);
    // The worker starts while row 0 is current, and the row moves to 2 before events run. Opening
    // 103 rather than 101 shows that the row is read when the worker runs.
    TWebShow_Thread::Start(
        test::TestSession(), &grid, [&](const std::string& url) { pages.push_back(url); },
        ChannelKind::tzrl, nullptr);
    grid.SetCurrentRow(2);
    // Processing events lets the queued worker run and deliver its address.
    QCoreApplication::processEvents();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("/tzrl/103.html"), std::string::npos);
}

} // namespace
} // namespace kx
