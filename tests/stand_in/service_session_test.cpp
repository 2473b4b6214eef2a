// kestrix-service over HTTP: start-up and header checks, login statuses, and the commands of a
// session feature by feature, as the client sends them.

#include "client_reader.h"
#include "gb_text.h"
#include "service_fixture.h"
#include "url_codec.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

using namespace kx::test;
using kx::Utf8ToGb;
using kx::testsupport::StandInService;

namespace {

std::string NoteCommand(long long uid, int type, const std::string& htime,
    const std::string& titleGb, const std::string& infoGb)
{
    return "shttp.addinfo?uid=" + std::to_string(uid) + "&insert=1&type=" + std::to_string(type)
        + "&htime=" + kx::EncodeQueryValue(htime) + "&title=" + kx::EncodeQueryValue(titleGb)
        + "&info=" + kx::EncodeQueryValue(infoGb);
}

std::string Today()
{
    std::time_t now = std::time(nullptr);
    std::tm tm {};
    localtime_r(&now, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
    return buf;
}

std::string ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class ServiceSession : public ServiceFixture { };

} // namespace

TEST_F(ServiceSession, ListensOnItsPortsAndChecksTheClientHeaders)
{
    EXPECT_NE(m_service.Output().find("listening on " + Host()), std::string::npos)
        << m_service.Output();

    ProbeResponse balance
        = Get(Host(), StandInService::kBalancePort, "/balance.php?http=shttp.balance?version=3");
    EXPECT_EQ(balance.status, 200);
    EXPECT_EQ(balance.body, Host() + ":10012");
    EXPECT_GE(balance.body.size(), 15u);

    struct Case {
        Headers headers;
        int status;
    } cases[] = {
        {{}, 403},
        {{{"Content-Type", "QVCLNT"}}, 403},
        {{{"Content-Version", "QV0200"}}, 403},
        {{{"Content-Type", "QVCLNX"}, {"Content-Version", "QV0200"}}, 403},
        {{{"content-type", "QVCLNT"}, {"CONTENT-VERSION", "QV0200"}}, 200},
        // After a note has been posted the client's Content-Type is the form type.
        {{{"Content-Type", "application/x-www-form-urlencoded"}, {"Content-Version", "QV0200"}},
            200},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Get(Host(), StandInService::kBalancePort,
                      "/balance.php?http=shttp.balance?version=3", c.headers)
                      .status,
            c.status);
    EXPECT_EQ(Get(Host(), StandInService::kLoginPort, "/login.php?http=shttp.balance?version=3", {})
                  .status,
        403);
    // The login script answers the balance command too (a second login attempt asks it).
    EXPECT_EQ(
        Get(Host(), StandInService::kLoginPort, "/login.php?http=shttp.balance?version=3").body,
        Host() + ":10012");

    // The content server and the web pages check nothing.
    EXPECT_EQ(Content("/zxkf.html").status, 200);
    EXPECT_EQ(Content("/css.css").status, 200);
    EXPECT_EQ(Content("/images/banner.svg").status, 200);
    EXPECT_EQ(Get(Host(), StandInService::kWebPort, "/", {}).status, 200);
    ProbeResponse forgot = Get(Host(), StandInService::kWebPort, "/forgetPw.jsp?mobile=demo", {});
    EXPECT_EQ(forgot.status, 200);
    EXPECT_NE(forgot.body.find("demo"), std::string::npos);

    EXPECT_TRUE(m_service.Stop()) << "exits cleanly on SIGTERM";
}

TEST_F(ServiceSession, LoginStatusesAndLockOut)
{
    EXPECT_EQ(LoginReply("nobody", "whatever"), "1");
    EXPECT_EQ(LoginReply("", ""), "1");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(LoginReply("demo", "wrong" + std::to_string(i)), "2");
    EXPECT_EQ(LoginReply("demo", "wrong4"), "3"); // the fifth failure in a row locks
    EXPECT_EQ(LoginReply("demo", "demo123"), "3"); // locked even with the right password

    EXPECT_EQ(Administer({"--unlock", "demo"}), 0);
    Session s = LogIn();
    EXPECT_EQ(s.uid, 10001);
    EXPECT_EQ(s.fields[5], "1"); // first counted login

    EXPECT_EQ(Administer({"--suspend", "demo"}), 0);
    EXPECT_EQ(LoginReply("demo", "wrong"), "2");
    EXPECT_EQ(LoginReply("demo", "demo123"), "4");
    EXPECT_EQ(Administer({"--resume", "demo"}), 0);
    EXPECT_EQ(Administer({"--suspend", "nobody"}), 1);
    Session again = LogIn();
    EXPECT_EQ(again.fields[5], "2");
    EXPECT_NE(again.token, s.token);
}

TEST_F(ServiceSession, LoginWithoutTheOptionalFieldsOpensASession)
{
    // The client always sends cpid and sn; other clients may leave either out or send it empty.
    const char* commands[] = {
        "shttp.login_in?ua=demo%26pw=demo123%26ip=0%26version=3",
        "shttp.login_in?ua=demo%26cpid=0%26pw=demo123",
        "shttp.login_in?ua=demo%26pw=demo123%26sn=00-11-22-33-44-55",
        "shttp.login_in?ua=demo%26cpid=%26pw=demo123%26sn=",
        "shttp.login_in?ua=demo%26cpid%26pw=demo123%26sn",
    };
    for (const char* command : commands) {
        ProbeResponse r
            = Get(Host(), StandInService::kLoginPort, std::string("/login.php?http=") + command);
        EXPECT_EQ(r.status, 200) << command;
        auto fields = ReadLoginFields(r.body);
        EXPECT_TRUE(fields && fields->size() == 15) << command << ": " << r.body;
    }
}

class BusyService : public ServiceFixture {
protected:
    BusyService()
        : ServiceFixture({"--max-sessions", "1"})
    {
    }
};

TEST_F(BusyService, AnswersBusyWhenNoSessionIsFree)
{
    LogIn();
    EXPECT_EQ(LoginReply("demo", "demo123"), "5");
}

// A session's commands in the order the client sends them, one feature at a time; each test
// starts from a fresh service with the demo data and the demo user logged in.
class SessionCommands : public ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        if (HasFatalFailure())
            return;
        s = LogIn();
        ASSERT_EQ(s.uid, 10001);
        uid = std::to_string(s.uid);
    }

    // The reply of the command `name` with `pairs` after the user id, expecting HTTP 200.
    std::string Command(const std::string& name, Pairs pairs = {})
    {
        pairs.insert(pairs.begin(), {"uid", uid});
        return Ok(s, ClientCommand(name, pairs));
    }
    // The first item id of a channel feed.
    std::string FirstId(const std::string& path)
    {
        ProbeResponse feed = Content(path);
        const std::size_t at = feed.body.find("id=\"") + 4;
        return feed.body.substr(at, feed.body.find('"', at) - at);
    }
    std::string TzrlItemId() { return FirstId("/content/xml/tzrl/" + Day() + ".xml"); }
    // Today as the feed names have it: yyyymmdd.
    std::string Day() const { return today.substr(0, 4) + today.substr(5, 2) + today.substr(8, 2); }
    // notice_add for an item of `type` due a minute ago, once a day.
    std::string AddReminder(const std::string& type, const std::string& infoId)
    {
        return Command("notice_add",
            {{"type", type}, {"infoid", infoId}, {"date", due}, {"time", "9:30:00"}, {"issms", "0"},
                {"iscall", "1"}, {"lv", "0"}, {"pernum", "1"}, {"per", "4"}, {"btime", due},
                {"etime", today}});
    }
    std::vector<ShownReminder> Reminders()
    {
        return ReadReminders(Command("getinfo_notice", {{"day", today}}));
    }
    std::vector<ShownWorklog> Worklog(const char* list)
    {
        return ReadWorklog(Command(list, {{"day", today}}));
    }

    Session s;
    std::string uid;
    const std::string today = Today();
    const std::string due = DateTimeFromNow(-60);
};

TEST_F(SessionCommands, LogInAsksTheBalanceTheLoginAndTheTypes)
{
    ASSERT_EQ(
        Get(Host(), StandInService::kBalancePort, "/balance.php?http=shttp.balance?version=3").body,
        Host() + ":10012");
    const std::string types = Command("get_type", {{"cpid", "0"}, {"pw", "demo123"}, {"sn", ""}});
    EXPECT_EQ(kx::test::SplitDelimited(EscapeReply(types), '@').size(), 3u);
}

TEST_F(SessionCommands, ChannelsReadTodaysFeedsAndContentPages)
{
    const std::string day = Day();
    for (const std::string& path : std::vector<std::string> {"/content/xml/tzrl/" + day + ".xml",
             "/content/xml/ckzx/" + day + ".xml", "/content/xml/qzxx/" + day.substr(0, 6) + ".xml",
             std::string("/content/xml/jchg/jchg.xml")}) {
        ProbeResponse feed = Content(path);
        EXPECT_EQ(feed.status, 200) << path;
        EXPECT_EQ(feed.body.rfind("<?xml version=\"1.0\" encoding=\"GB2312\"?>", 0), 0u) << path;
    }
    const std::string ckzxId = FirstId("/content/xml/ckzx/" + day + ".xml");
    ProbeResponse page = Content("/content/html/ckzx/" + ckzxId + ".html");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("charset=gb2312"), std::string::npos);
    EXPECT_EQ(Content("/content/html/tzrl/" + ckzxId + ".html").status, 404);
    EXPECT_EQ(Content("/content/xml/ckzx/20261341.xml").status, 404);
}

TEST_F(SessionCommands, SearchFindsStockNamesAndCodes)
{
    ASSERT_TRUE(m_service.WaitSearchIndexed()) << m_service.Error();
    // By a stock name (GB2312 bytes as they are) and by a code; a word with a space.
    auto hits = ReadSearch(Command("getinfo_search", {{"word", Utf8ToGb("贵州茅台")}}));
    ASSERT_FALSE(hits.empty());
    for (const auto& h : hits)
        EXPECT_NE(h.title.find(Utf8ToGb("贵州茅台")), std::string::npos);
    EXPECT_FALSE(ReadSearch(Command("getinfo_search", {{"word", "600519"}})).empty());
    EXPECT_FALSE(
        ReadSearch(Command("getinfo_search", {{"word", Utf8ToGb("茅台 600519")}})).empty());
    EXPECT_TRUE(Command("getinfo_search", {{"word", "zzzz-none"}}).empty());
    // Percent-encoded GB2312 works as well as raw bytes.
    EXPECT_FALSE(ReadSearch(
        Ok(s, "shttp.getinfo_search?uid=" + uid + "%26word=" + HexEscape(Utf8ToGb("茅台"))))
                     .empty());
}

TEST_F(SessionCommands, FavouritesHoldEachItemOnceAndAnswerTheRestWhenOneGoes)
{
    // The demo account's favourites are items of today's reference list; tzrl items are not.
    const std::string itemId = TzrlItemId();
    auto seeded = ReadFavourites(Command("getinfo_collect", {{"day", today}}));
    EXPECT_EQ(seeded.size(), 2u);
    std::set<long long> seededIds;
    for (const auto& f : seeded)
        seededIds.insert(f.id);

    // Collect a tzrl item and a search result; favourites show each once.
    ASSERT_TRUE(m_service.WaitSearchIndexed()) << m_service.Error();
    const auto hits = ReadSearch(Command("getinfo_search", {{"word", Utf8ToGb("贵州茅台")}}));
    const ShownItem* result = nullptr;
    for (const auto& h : hits)
        if (!seededIds.count(h.id) && !result)
            result = &h;
    ASSERT_NE(result, nullptr);
    const long long searchId = result->id;
    EXPECT_EQ(Command("addinfo_collect", {{"cpid", "1"}, {"type", "0"}, {"infoid", itemId}}), "1");
    EXPECT_EQ(Command("addinfo_collect",
                  {{"cpid", "1"}, {"type", std::to_string(result->type)},
                      {"infoid", std::to_string(searchId)}}),
        "1");
    EXPECT_EQ(Command("addinfo_collect", {{"cpid", "1"}, {"type", "0"}, {"infoid", itemId}}), "0");
    auto favourites = ReadFavourites(Command("getinfo_collect", {{"day", today}}));
    std::set<long long> favouriteIds;
    for (const auto& f : favourites)
        favouriteIds.insert(f.id);
    EXPECT_EQ(favourites.size(), 4u);
    EXPECT_EQ(favouriteIds.size(), favourites.size()) << "each favourite once";
    EXPECT_TRUE(favouriteIds.count(std::stoll(itemId)));
    EXPECT_TRUE(favouriteIds.count(searchId));

    // Deleted with flag 5, the reply is the remaining list.
    auto remaining
        = ReadFavourites(Command("updateinfo_collect", {{"flag", "5"}, {"infoid", itemId}}));
    EXPECT_EQ(remaining.size(), favourites.size() - 1);
    for (const auto& f : remaining)
        EXPECT_NE(f.id, std::stoll(itemId));
}

TEST_F(SessionCommands, RemindersAreSetChangedHandedOutOnceAndDeleted)
{
    // The dialog asks for the SMS balance, then sends notice_add; the list shows it.
    const std::string itemId = TzrlItemId();
    EXPECT_EQ(Command("get_smsnum", {{"cpid", "3"}}), "100^20");
    EXPECT_EQ(Ok(s,
                  "shttp.notice_add?uid=" + uid + "%26type=0%26infoid=" + itemId
                      + "%26date=" + kx::ReplaceAll(due, " ", "%20")
                      + "%26time=9:30:00%26issms=0%26iscall=1%26lv=0%26pernum=1%26per=4%26btime="
                      + kx::ReplaceAll(due, " ", "%20") + "%26etime=" + today),
        "1");
    auto reminders = Reminders();
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_EQ(reminders[0].type, 0);
    EXPECT_EQ(reminders[0].remindTime, due);
    EXPECT_EQ(reminders[0].per, 0);
    // Changing it sends type 7 with the reminder's own id.
    EXPECT_EQ(Command("notice_add",
                  {{"type", "7"}, {"infoid", std::to_string(reminders[0].id)}, {"date", due},
                      {"time", "9:30:00"}, {"issms", "0"}, {"iscall", "1"}, {"lv", "1"},
                      {"pernum", "2"}, {"per", "4"}, {"btime", due}, {"etime", today}}),
        "1");
    reminders = Reminders();
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_EQ(reminders[0].per, 4);
    EXPECT_EQ(reminders[0].perNum, 2);

    // The poll hands the due reminder out once, with a link to the item's page.
    auto call = ReadCall(Command("getinfo_call"));
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ(call->kind, 7);
    EXPECT_EQ(call->target, itemId);
    EXPECT_EQ(call->link, "http://" + Host() + ":10021/content/html/tzrl/" + itemId + ".html");
    EXPECT_FALSE(ReadCall(Command("getinfo_call")).has_value());

    // Deleted with flag 6.
    EXPECT_EQ(Command("updateinfo_userinfo",
                  {{"flag", "6"}, {"infoid", std::to_string(reminders[0].id)}}),
        "1");
    EXPECT_TRUE(Reminders().empty());
}

TEST_F(SessionCommands, StocksFromTheNoteEditorOpenTheirPageAndTakeTheirRemindersWithThem)
{
    // A stock by form POST; later GETs carry the form type.
    const Headers formHeaders
        = {{"Content-Type", "application/x-www-form-urlencoded"}, {"Content-Version", "QV0200"}};
    const std::string scriptAddress = "http://" + Host() + ":10012" + s.script;
    EXPECT_EQ(
        PostNote(s, NoteCommand(s.uid, 5, "2026/5/1 9:30:00", "601318", ""), scriptAddress).body,
        "1");
    auto stocks
        = ReadStocks(Run(s, ClientCommand("getinfo_userstock", {{"uid", uid}}), formHeaders).body);
    ASSERT_EQ(stocks.size(), 4u); // three demo stocks and the new one
    EXPECT_EQ(stocks.back().code, "601318");
    ASSERT_TRUE(m_service.WaitSearchIndexed()) << m_service.Error();
    EXPECT_FALSE(ReadStockInfo(Command("getinfo_search", {{"word", stocks.back().code}})).empty());
    // A reminder on a stock opens the stock's page on the web site.
    EXPECT_EQ(AddReminder("5", std::to_string(stocks.back().id)), "1");
    ASSERT_EQ(Reminders().size(), 1u);
    auto stockCall = ReadCall(Command("getinfo_call"));
    ASSERT_TRUE(stockCall.has_value());
    EXPECT_EQ(stockCall->kind, 9);
    EXPECT_EQ(stockCall->link, "http://" + Host() + ":10009/stock.jsp?code=601318");
    EXPECT_EQ(Get(Host(), StandInService::kWebPort, "/stock.jsp?code=601318", {}).status, 200);
    // Deleting the stock also deletes its reminders, and only those.
    EXPECT_EQ(AddReminder("0", TzrlItemId()), "1");
    ASSERT_EQ(Reminders().size(), 2u);
    EXPECT_EQ(Command("userstock_del", {{"infoid", std::to_string(stocks.back().id)}}), "1");
    EXPECT_EQ(ReadStocks(Command("getinfo_userstock")).size(), 3u);
    EXPECT_EQ(Reminders().size(), 1u);
}

TEST_F(SessionCommands, WorkLogEntriesArePostedMovedAndDeleted)
{
    // A to-do and a done entry from the note editor, by form POST.
    const std::string scriptAddress = "http://" + Host() + ":10012" + s.script;
    EXPECT_EQ(PostNote(s,
                  NoteCommand(s.uid, 3, "2026/5/1 9:30:00", Utf8ToGb("写 周报&总结"),
                      Utf8ToGb("第一行huiche第二行")),
                  scriptAddress)
                  .body,
        "1");
    EXPECT_EQ(PostNote(s, NoteCommand(s.uid, 4, "2026/5/1 10:00:00", Utf8ToGb("已完成事项"), ""),
                  scriptAddress)
                  .body,
        "1");

    auto todo = Worklog("getinfo_daiban");
    auto done = Worklog("getinfo_yiban");
    ASSERT_EQ(todo.size(), 3u); // two demo entries and the new one
    ASSERT_EQ(done.size(), 2u);
    const ShownWorklog* mine = nullptr;
    for (const auto& t : todo)
        if (t.title == Utf8ToGb("写 周报&总结"))
            mine = &t;
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->due, "2026-05-01 09:30:00");
    const std::string mineId = std::to_string(mine->id);
    EXPECT_EQ(Command("updateinfo_userinfo", {{"flag", "1"}, {"infoid", mineId}}), "1");
    EXPECT_EQ(Worklog("getinfo_daiban").size(), 2u);
    EXPECT_EQ(Worklog("getinfo_yiban").size(), 3u);
    // "标记完成" with nothing ticked still sends the command, without infoid.
    EXPECT_EQ(Ok(s, "shttp.updateinfo_userinfo?uid=" + uid + "%26flag=1%26"), "0");
    EXPECT_EQ(Command("updateinfo_userinfo", {{"flag", "0"}, {"infoid", mineId}}), "1");
    EXPECT_EQ(Command("updateinfo_userinfo", {{"flag", "4"}, {"infoid", mineId}}), "0");
    EXPECT_EQ(Command("updateinfo_userinfo", {{"flag", "3"}, {"infoid", mineId}}), "1");
    EXPECT_EQ(Worklog("getinfo_daiban").size(), 2u);
}

TEST_F(SessionCommands, APasswordChangeHoldsForTheNextLoginNotTheRunningSession)
{
    // "pw_edit??uid=", as the account window sends it.
    EXPECT_EQ(Ok(s,
                  kx::ReplaceAll("shttp.pw_edit??uid=" + uid + "%26pw="
                          + kx::EncodeCommandValue("new pw&1") + "%26mobile=13900000000%26mail=",
                      " ", "%20")),
        "0");
    EXPECT_EQ(Ok(s, "shttp.pw_edit??uid=" + uid + "%26pw=123%26mobile=%26mail="),
        "1"); // too short: refused
    EXPECT_EQ(LoginReply("demo", "demo123"), "2");
    Session renewed = LogIn("demo", "new pw&1");
    EXPECT_EQ(renewed.fields[3], "13900000000");
    // The session that changed the password goes on; the new login is another session.
    EXPECT_EQ(Run(s, ClientCommand("getinfo_call", {{"uid", uid}})).status, 200);
}

TEST_F(ServiceSession, AccessLogRecordsRequestsWithoutSecrets)
{
    Session s = LogIn();
    Ok(s, "shttp.pw_edit??uid=" + std::to_string(s.uid) + "%26pw=Sup3rSecret%26mobile=%26mail=");
    Get(Host(), StandInService::kLoginPort,
        "/newloginZeph.php?ua=carol&pw=Zebra%26Pass&mail=c@d.ee&mobile=13800000001");
    // Malformed requests are logged too, and hide their passwords just as well.
    EXPECT_EQ(Get(Host(), StandInService::kLoginPort,
                  "/login.php%3Fhttp=shttp.login_in?ua=demo%26pw=Yankee1")
                  .status,
        404);
    EXPECT_EQ(Get(Host(), StandInService::kLoginPort,
                  "/login.php?cmd=shttp.login_in?ua=demo%2526pw%253DXray2")
                  .status,
        400);
    EXPECT_EQ(
        SendRaw(Host(), StandInService::kBalancePort,
            "POST /info.php?http=shttp.x?pw=Whiskey3 HTTP/1.1\r\nContent-Version: QV0200\r\n\r\n")
            .status,
        411);
    EXPECT_TRUE(m_service.Stop());
    const std::string log = m_service.AccessLog();
    EXPECT_NE(
        log.find("GET /login.php?http=shttp.login_in?ua=demo&cpid=0&pw=***&sn="), std::string::npos)
        << log;
    EXPECT_NE(log.find(" 200\n"), std::string::npos);
    EXPECT_NE(log.find(" 411\n"), std::string::npos) << log;
    for (const char* secret :
        {"demo123", "Sup3rSecret", "Zebra", "Yankee", "Xray", "Whiskey", s.token.c_str()})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    EXPECT_NE(log.find("/s/" + s.token.substr(0, 8) + ".../cmd.php"), std::string::npos);
}

TEST_F(ServiceSession, SighupStartsANewAccessLogAfterARotation)
{
    const auto log = m_service.DataDir() / "access.log";
    const auto rotated = m_service.DataDir() / "access.log.1";
    EXPECT_EQ(Content("/css.css?before").status, 200);
    std::filesystem::rename(log, rotated);
    EXPECT_EQ(Content("/css.css?between").status, 200); // still into the moved file
    const std::size_t said = m_service.Output().size();
    ::kill(m_service.Pid(), SIGHUP);
    std::string line;
    for (int i = 0; i < 1000 && line.find('\n') == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        line = m_service.Output().substr(said);
    }
    EXPECT_EQ(line, "access log reopened\n");
    EXPECT_EQ(Content("/css.css?after").status, 200);
    EXPECT_TRUE(m_service.Stop());

    const std::string old = ReadAll(rotated), fresh = ReadAll(log);
    EXPECT_NE(old.find("/css.css?before "), std::string::npos) << old;
    EXPECT_NE(old.find("/css.css?between "), std::string::npos) << old;
    EXPECT_EQ(old.find("?after"), std::string::npos) << old;
    EXPECT_NE(fresh.find("/css.css?after "), std::string::npos) << fresh;
    EXPECT_EQ(fresh.find("?between"), std::string::npos) << fresh;
    EXPECT_EQ(std::filesystem::status(log).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}
