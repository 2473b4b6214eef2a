// The search frame against a recording command server and the loopback content server.
#include "channel_fixture.h"
#include "channels/channel_links.h"
#include "channels/search_frame.h"
#include "child_control.h"
#include "fake_page_host.h"
#include "grid/check_column.h"
#include "grid/string_grid.h"
#include "items/search_reply.h"
#include "platform/network_info.h"
#include "recording_server.h"
#include "shown_messages.h"
#include "web/link_click_filter.h"
#include "web/web_pane.h"
#include "widgets/message_box.h"

#include <QLineEdit>
#include <QtTest/QTest>

namespace kx {
namespace {

using test::Child;

// Fixture adding a recording command server for search and write commands, while content pages
// still come from the feed server that ChannelTest starts.
class SearchFrame : public test::ChannelTest {
protected:
    void SetUp() override
    {
        ChannelTest::SetUp();
        commands.Start();
        TDe& state = ClientState();
        // The command text is appended after "?http=", which is why each "&" inside a command
        // appears as %26 in the recorded targets.
        state.commandBase = commands.BaseUrl() + "/s/t/cmd.php?http=";
        state.user.uid = 42;
        state.user.orgId = 1;
        state.dateFormat = DateFormat {"yyyy-MM-dd", "HH:mm:ss"};
        // Forces the client to count as online. TearDown hands the choice back with nullopt.
        SetOnlineOverride(true);
        SetChannelPageHost(&host);
        // Drains messages left by earlier tests, so Messages() sees only what this test shows.
        ui::TakeShownMessages();
    }
    void TearDown() override
    {
        SetOnlineOverride(std::nullopt);
        SetChannelPageHost(nullptr);
        commands.Stop();
        ChannelTest::TearDown();
    }
    // Replies are converted to GB before they are sent, so the frame decodes them as it would a
    // real reply.
    void Reply(const std::string& utf8) { commands.SetReply({200, "OK", Utf8ToGb(utf8), {}}); }
    QStringList Messages() { return test::Shown(); }
    // Shows the search page as if the search button had triggered it, carrying the text in the
    // request.
    void Search(TframeSearch& frame, const QString& text)
    {
        PageRequest request;
        request.page = PageId::Search;
        request.trigger = PageTrigger::SearchButton;
        request.searchText = text;
        frame.PageShown(request);
    }

    test::RecordingServer commands;
    test::FakePageHost host;
};

// Each record reads type^id^title^date. "kong" stands for the space between date and time, and a
// second "|" closes the list. The types 0, 1 and 3 give three different categories.
const char kThreeResults[] = "0^1021^央行降准^2012-03-05kong09:30:00|"
                             "1^1022^券商板块领涨^2012-03-06kong10:00:00|"
                             "3^1023^待办一件^2012-03-07kong11:00:00||";

TEST_F(SearchFrame, SearchesListsAndOpensPagesByCategory)
{
    Reply(kThreeResults);
    TframeSearch frame(host);
    frame.resize(1000, 600);
    frame.show();
    // Outer spaces are trimmed and the inner space is sent as %20. The box then shows the trimmed
    // text.
    Search(frame, QStringLiteral(" 央行 降准 "));
    ASSERT_EQ(commands.Requests().size(), 1u);
    EXPECT_EQ(commands.Requests()[0].target,
        "/s/t/cmd.php?http=shttp.getinfo_search?uid=42%26word=" + Utf8ToGb("央行") + "%20"
            + Utf8ToGb("降准"));
    EXPECT_EQ(Child<QLineEdit>(frame, "EdtSearchKey")->text(), QStringLiteral("央行 降准"));

    StringGrid& grid = *frame.Grid();
    // One header row plus one row for each of the three records.
    ASSERT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(GbToUtf8(grid.Cell(SearchColumn::Number, 0)), "序号");
    EXPECT_EQ(GbToUtf8(grid.Cell(SearchColumn::Title, 1)), "央行降准");
    EXPECT_EQ(GbToUtf8(grid.Cell(SearchColumn::Category, 1)), "投资日历");
    EXPECT_EQ(GbToUtf8(grid.Cell(SearchColumn::Category, 3)), "待办事项");
    EXPECT_EQ(grid.Cell(SearchColumn::Time, 2), "2012-03-06 10:00:00");
    EXPECT_EQ(ClientState().user.listCount, 4);

    server.Set("/content/html/tzrl/1021.html", "<html><body>1021</body></html>", "text/html");
    // Row 1 has type 0, the investment-calendar category, so clicking its title loads
    // tzrl/1021.html into the Swb2 pane. The wait is needed because the pane loads asynchronously.
    frame.AdGridClickCell(ColumnOf(SearchColumn::Title), 1);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return Child<WebPane>(frame, "Swb2")->Address()
                == QString::fromStdString(
                    "http://" + server.Host() + ":10021/content/html/tzrl/1021.html");
        },
        15000));
    EXPECT_FALSE(IsTicked(grid, 1)) << "a click outside the tick column ticks nothing";

    // a category without a channel page, and the header row, open nothing
    const QString shown = Child<WebPane>(frame, "Swb2")->Address();
    // Row 3's category has no channel page, and row 0 is the header, so neither click should
    // change the address.
    frame.AdGridClickCell(ColumnOf(SearchColumn::Title), 3);
    frame.AdGridClickCell(kCheckColumn, 0);
    // A fixed wait gives any wrongly started load time to change the address before it is
    // compared.
    QTest::qWait(200);
    EXPECT_EQ(Child<WebPane>(frame, "Swb2")->Address(), shown);
    EXPECT_EQ(GbToUtf8(grid.Cell(SearchColumn::Tick, 0)), "提醒")
        << "the header's tick caption stays";
}

TEST_F(SearchFrame, FullWidthDigitsAndLettersAreSearchedAsAscii)
{
    // what an input method in full-width mode commits; Chinese punctuation stays as it is
    Reply(kThreeResults);
    TframeSearch frame(host);
    // Full-width letters and digits arrive as ASCII (SZ600019, b), while the full-width comma and
    // the Chinese character stay as they are, in GB form.
    frame.SearchByInput(QStringLiteral("ＳＺ６０００１９，ｂ股"));
    ASSERT_EQ(commands.Requests().size(), 1u);
    EXPECT_EQ(commands.Requests()[0].target,
        "/s/t/cmd.php?http=shttp.getinfo_search?uid=42%26word=SZ600019" + Utf8ToGb("，") + "b"
            + Utf8ToGb("股"));
}

TEST_F(SearchFrame, ActionsTakeExactlyOneTickedResult)
{
    Reply(kThreeResults);
    TframeSearch frame(host);
    frame.SearchByInput(QStringLiteral("x"));
    // With nothing ticked, the edit action refuses and sends no command.
    frame.bsSkinSpeedButton2Click();
    EXPECT_EQ(Messages(), QStringList {QStringLiteral("需要选择一条进行编辑!")});

    frame.AdGridClickCell(kCheckColumn, 1);
    frame.AdGridClickCell(kCheckColumn, 2);
    frame.bsSkinSpeedButton2Click();
    // With two rows ticked, both buttons show the same refusal, one message each.
    frame.bsSkinSpeedButton1Click();
    EXPECT_EQ(
        Messages(), QStringList(2, QStringLiteral("对于查询出来的结果您只能选择一条进行编辑!")));
    EXPECT_EQ(commands.Requests().size(), 1u) << "nothing but the search was sent";

    // one ticked result goes with its own type
    frame.AdGridClickCell(kCheckColumn, 1);
    Reply("ok");
    // Clicking row 1's tick again unticked it, leaving row 2 (id 1022, type 1). cpid is the orgId
    // of 1 set in SetUp.
    frame.bsSkinSpeedButton2Click();
    EXPECT_EQ(commands.Requests().back().target,
        "/s/t/cmd.php?http=shttp.addinfo_collect?uid=42%26cpid=1%26type=1%26infoid=1022");
    EXPECT_EQ(Messages(), QStringList {QStringLiteral("您的信息已经收藏成功!")});
}

TEST_F(SearchFrame, NoResultsAndBrokenReplies)
{
    Reply(kThreeResults);
    TframeSearch frame(host);
    frame.SearchByInput(QStringLiteral("x"));
    ASSERT_EQ(frame.Grid()->RowCount(), 4);

    // An empty reply and a one-character reply both count as no data.
    for (const char* reply : {"", "x"}) {
        Reply(reply);
        frame.SearchByInput(QStringLiteral("y"));
        EXPECT_EQ(Messages(), QStringList {QStringLiteral("没有查询到数据!")}) << reply;
        // The grid keeps its earlier row count, but the result cells are cleared.
        EXPECT_EQ(frame.Grid()->RowCount(), 4) << "the row count stays";
        EXPECT_TRUE(frame.Grid()->Cell(SearchColumn::Title, 1).empty());
    }
    // the header keeps its captions whatever ended the search
    auto captions = [&frame] {
        std::vector<std::string> texts;
        for (int col = 0; col < 5; ++col)
            texts.push_back(GbToUtf8(frame.Grid()->Cell(col, 0)));
        return texts;
    };
    const std::vector<std::string> header = {"序号", "提醒", "信息主题", "信息类别", "发生时间"};
    EXPECT_EQ(captions(), header) << "no result";
    // A search that could not be made is no empty result: the box says why.
    commands.SetReply({500, "Internal Server Error", "", {}});
    // An HTTP error status is reported as a failed search, with the status line as the detail, not
    // as an empty result.
    frame.SearchByInput(QStringLiteral("y"));
    EXPECT_EQ(Messages(),
        QStringList {QStringLiteral(
            "查询失败：服务器出错。\n详细信息：HTTP/1.1 500 Internal Server Error")});
    EXPECT_EQ(captions(), header) << "a failed request";
    const std::string base = ClientState().commandBase;
    {
        // The scope stops this server at its end, leaving an address where nothing listens.
        test::RecordingServer gone;
        gone.Start();
        ClientState().commandBase = gone.BaseUrl() + "/s/t/cmd.php?http=";
    }
    frame.SearchByInput(QStringLiteral("y"));
    const QStringList unreachable = Messages();
    ASSERT_EQ(unreachable.size(), 1);
    EXPECT_TRUE(unreachable[0].startsWith(QStringLiteral("查询失败：无法连接服务器。\n详细信息：")))
        << unreachable[0].toStdString();
    // Restores the working command base for the remaining searches.
    ClientState().commandBase = base;
    // A reply cut off halfway, and one that never ends.
    const std::pair<test::RecordingServer::Mode, const char*> faults[] = {
        {test::RecordingServer::Mode::ResetMidBody, "查询失败：网络连接中断。\n详细信息："},
        {test::RecordingServer::Mode::Endless, "查询失败：服务器回复过长。\n详细信息："},
    };
    Reply(kThreeResults);
    // Each mode sends kThreeResults either cut off mid-body or without end, and each must yield
    // its own message.
    for (const auto& [mode, words] : faults) {
        commands.SetMode(mode);
        frame.SearchByInput(QStringLiteral("y"));
        const QStringList cut = Messages();
        ASSERT_EQ(cut.size(), 1);
        EXPECT_TRUE(cut[0].startsWith(QString::fromUtf8(words))) << cut[0].toStdString();
    }
    // Returns the server to normal replies before the malformed-reply case.
    commands.SetMode(test::RecordingServer::Mode::Respond);

    // The id "abc" is not numeric, so reading fails with a format error shown as an error box, and
    // the header still keeps its captions.
    Reply("0^abc^t^2012-03-05|zz");
    frame.SearchByInput(QStringLiteral("y"));
    const auto shown = ui::TakeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].icon, ui::Icon::Error);
    EXPECT_EQ(captions(), header) << "an unreadable reply";
    // The busy cursor is removed even when the search ends in an error.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the cursor is restored";
}

TEST_F(SearchFrame, AnUnreadableResultIsQuotedReadably)
{
    TframeSearch frame(host);
    // The type field is a Chinese character, which is not numeric. The error quotes it decoded
    // from GB, without replacement characters.
    Reply("类^1021^央行降准^2012-03-05kong09:30:00||");
    frame.SearchByInput(QStringLiteral("x"));
    const auto shown = ui::TakeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].icon, ui::Icon::Error);
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("类"))) << shown[0].text.toStdString();
    EXPECT_FALSE(shown[0].text.contains(QChar::ReplacementCharacter));
}

TEST_F(SearchFrame, SearchBoxPlaceholder)
{
    TframeSearch frame(host);
    frame.show();
    QLineEdit* box = Child<QLineEdit>(frame, "EdtSearchKey");
    EXPECT_EQ(box->text(), QStringLiteral("请输入查询条件"));
    // Focusing clears the placeholder. Leaving with only spaces puts it back.
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(box, &in);
    EXPECT_TRUE(box->text().isEmpty());
    box->setText(QStringLiteral("   "));
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(box, &out);
    EXPECT_EQ(box->text(), QStringLiteral("请输入查询条件"));
    EXPECT_EQ(box->contextMenuPolicy(), Qt::NoContextMenu);
}

} // namespace
} // namespace kx
