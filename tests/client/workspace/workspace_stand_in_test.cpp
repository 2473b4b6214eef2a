// The workspace list readers and the note post against a real kestrix-service: the demo
// user's lists as the service sends them, a note that lands in its list, and what the note
// post leaves on the shared client.
#include "core/client_state.h"
#include "core/workspace_request.h"
#include "grid/string_grid.h"
#include "logged_in_stand_in.h"
#include "platform/network_info.h"
#include "platform/system_formats.h"
#include "recording_server.h"
#include "service/http_client.h"
#include "test_session.h"
#include "text/url_codec.h"
#include "workspace/collect_list.h"
#include "workspace/note_post.h"
#include "workspace/notice_list.h"
#include "workspace/stock_list.h"
#include "workspace/work_log_list.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace kx {
namespace {

class WorkspaceStandIn : public test::LoggedInStandIn {
protected:
    // The online check is skipped, and an empty result becomes an empty GbString, so the readers
    // below always get text to parse.
    GbString Fetch(const ServiceCommand& command)
    {
        return WorkspaceRequest(test::TestSession(), command, {.checkOnline = false})
            .value_or(GbString());
    }
    // The list readers parse date fields through this function, which forwards to the shared
    // state's ReplyDate.
    std::function<DateTime(std::string_view)> Dates()
    {
        return [](std::string_view f) { return ClientState().ReplyDate(f); };
    }
};

TEST_F(WorkspaceStandIn, EveryListShowsEachRecordOnce)
{
    TDe& state = ClientState();
    const int uid = state.user.uid;

    const std::vector<TUserStock> stocks = ReadUserStocks(Fetch(command::GetUserStocks(uid)));
    StringGrid stockGrid(3, 1);
    FillStockGrid(stockGrid, stocks);
    // Row 0 holds no stock, so three stocks give four rows. Stock data starts at row 1.
    ASSERT_EQ(stockGrid.RowCount(), 4) << "the demo user's three stocks";
    EXPECT_EQ(GbToUtf8(stockGrid.Cell(StockColumn::Code, 1)), "贵州茅台");
    EXPECT_EQ(GbToUtf8(stockGrid.Cell(StockColumn::Code, 2)), "600036");
    EXPECT_EQ(GbToUtf8(stocks[2].info), "新能源龙头");

    // The search is only sent after the service reports its index ready. An earlier search could
    // come back with no hits.
    ASSERT_TRUE(service.WaitSearchIndexed()) << service.Error();
    const StockInfoRead info = ReadStockInfo(Fetch(command::Search(uid, "600036")), Dates());
    ASSERT_GT(info.parsed, 0);
    EXPECT_EQ(info.parsed, info.elements - 1) << "every hit is read, the closing element is not";
    for (int i = 0; i < info.parsed; ++i)
        EXPECT_NE(GbToUtf8(info.list[static_cast<std::size_t>(i)].title).find("招商银行"),
            std::string::npos);

    // Favourites and both work logs are read for the session's selected channel text.
    const std::vector<TCollect> favourites = ReadCollects(
        Fetch(command::GetCollects(uid, test::TestSession().channels.selected.text)), Dates());
    EXPECT_EQ(favourites.size(), 2u);

    const WorkLogRead todo = ReadWorkLog(
        Fetch(command::GetTodo(uid, test::TestSession().channels.selected.text)), Dates());
    const WorkLogRead done = ReadWorkLog(
        Fetch(command::GetDone(uid, test::TestSession().channels.selected.text)), Dates());
    StringGrid todoGrid(5, 1), doneGrid(5, 1);
    // The fill is given the element count the reader reported as well as the list. The item type
    // and look decide whether the grid shows to-do or done entries.
    FillWorkLogGrid(
        todoGrid, todo.list, todo.elements, ItemType::Daiban, state.dateFormat, kTodoGridLook);
    FillWorkLogGrid(
        doneGrid, done.list, done.elements, ItemType::Yiban, state.dateFormat, kDoneGridLook);
    EXPECT_EQ(todoGrid.RowCount(), 3);
    EXPECT_EQ(doneGrid.RowCount(), 2);
    EXPECT_EQ(GbToUtf8(doneGrid.Cell(WorkLogColumn::Title, 1)), "阅读年度报告摘要");

    // a reminder set on a favourite comes back with its plan
    const TCollect& item = favourites.front();
    // The plan is a repeating reminder with a start, a time of day, an end date and an interval of
    // "2". It is delivered by popup and by SMS, and the expected PlanText names each of these
    // parts.
    command::NoticePlan plan;
    plan.date = plan.btime = "2030-01-02 08:30:00";
    plan.time = "8:30:00";
    plan.popup = plan.sms = true;
    plan.repeat = true;
    plan.pernum = "2";
    plan.per = 4;
    plan.etime = "2030-01-09";
    ASSERT_TRUE(WorkspaceRequest(test::TestSession(),
        command::AddNotice(uid, SelectionText(item.type, std::to_string(item.id)), plan)));
    const NoticeRead notices = ReadNotices(
        Fetch(command::GetNotices(uid, test::TestSession().channels.selected.text)), Dates());
    ASSERT_EQ(notices.list.size(), 1u);
    EXPECT_EQ(notices.list[0].title, item.title);
    EXPECT_EQ(GbToUtf8(PlanText(notices.list[0], state.dateFormat)),
        "2030-1-2 8:30:00至2030-1-9期间,每2天以弹出和短信方式进行提醒");
}

TEST_F(WorkspaceStandIn, NotesLandInTheirListAndLeaveTheirHeaders)
{
    TDe& state = ClientState();
    // The remark is passed through NoteRemark first. The stock list reads it back with its inner
    // line break but without the trailing break and spaces.
    NoteEntry stock {
        5, NowDateTime(), Utf8ToGb("中信 证券&A"), NoteRemark("first\r\nsecond line\r\n ")};
    PostNote(Http(), state, stock);
    const std::vector<TUserStock> stocks
        = ReadUserStocks(Fetch(command::GetUserStocks(state.user.uid)));
    ASSERT_EQ(stocks.size(), 5u);
    // The name keeps its space and "&" after the round trip, so the form encoding carried both.
    EXPECT_EQ(GbToUtf8(stocks[3].stockcode), "中信 证券&A");
    EXPECT_EQ(stocks[3].info, "first\r\nsecond line");

    // A note of type 3 is read back from the to-do list, and its due time matches what was posted.
    NoteEntry todo {3, EncodeDateTime(2030, 5, 6, 7, 8, 0), "plan", ""};
    PostNote(Http(), state, todo);
    const WorkLogRead list = ReadWorkLog(Fetch(command::GetTodo(state.user.uid, "")), Dates());
    ASSERT_EQ(list.list.size(), 3u);
    EXPECT_EQ(list.list[2].dueTime, todo.time);

    // The shared client keeps the note settings for later requests.
    EXPECT_EQ(Http().UserAgent(), kNoteUserAgent);
    EXPECT_EQ(Http().MaxRedirects(), 0);
    EXPECT_EQ(Http().ContentType(), HttpClient::kFormContentType);
    test::RecordingServer recorder;
    recorder.Start();
    Http().Get(recorder.BaseUrl() + "/later");
    ASSERT_EQ(recorder.Requests().size(), 1u);
    EXPECT_EQ(recorder.Requests()[0].Header("User-Agent"), kNoteUserAgent);
    EXPECT_EQ(recorder.Requests()[0].Header("Content-Type"), HttpClient::kFormContentType);
    recorder.Stop();

    // Without the session field the service cannot tell whose list it is and refuses.
    const GbString command = command::AddInfo(state.user.uid, 5, "2030-1-1", "x", "");
    EXPECT_THROW(
        Http().PostForm(NoteScriptUrl(state.settings.serviceHost), "http=" + FormEncode(command)),
        HttpError);
}

TEST_F(WorkspaceStandIn, NotesKeepTheirTimeUnderEveryDesktopLocale)
{
    TDe& state = ClientState();
    const DateTime due = EncodeDateTime(2030, 5, 6, 7, 8, 0);
    // Each locale changes the desktop date format before the same note is posted. The stored entry
    // must show the same year-month-day and time every time, joined by "kong" as the reply writes
    // them.
    for (const char* name : {"C", "zh_CN", "en_US", "en_GB", "de_DE", "ja_JP"}) {
        state.dateFormat = DateFormatOf(QLocale(QString::fromLatin1(name)));
        PostNote(Http(), state, NoteEntry {3, due, std::string("note-") + name, ""});
        // the service's own list, as it keeps the entry
        const GbString reply = Fetch(command::GetTodo(state.user.uid, ""));
        EXPECT_NE(
            reply.find(std::string("note-") + name + "^3^2030-05-06kong07:08:00^"), GbString::npos)
            << name << ": " << reply;
    }
}

TEST(NoteForm, BodyEncodingAndSession)
{
    // letters and digits as they are, space as "+", everything else as %XX upper case
    EXPECT_EQ(NoteFormBody("shttp.addinfo?uid=7&title=a b\xD6\xD0", "http://h:10012/s/ab/cmd.php"),
        "http=shttp%2Eaddinfo%3Fuid%3D7%26title%3Da+b%D6%D0"
        "&session=http%3A%2F%2Fh%3A10012%2Fs%2Fab%2Fcmd%2Ephp");
    // NoteSessionAddress drops a trailing "?http=" and returns an address without a query
    // unchanged.
    EXPECT_EQ(
        NoteSessionAddress("http://h:10012/s/ab/cmd.php?http="), "http://h:10012/s/ab/cmd.php");
    EXPECT_EQ(NoteSessionAddress("http://h/x"), "http://h/x");
    // Leading spaces and the final break are dropped, and the inner "\r\n" becomes the literal
    // "huiche".
    EXPECT_EQ(NoteRemark("  line one\r\nline two\r\n"), "line onehuicheline two");
    // The note script is reached on port 10011 of the given host, at /info.php.
    EXPECT_EQ(NoteScriptUrl("10.1.2.3"), "http://10.1.2.3:10011/info.php");
}

} // namespace
} // namespace kx
