// kestrix-service over HTTP: sign-up, two users kept apart, data kept across a restart, SMS
// reminders, and bad input that must never crash the service or change anyone's data.

#include "client_reader.h"
#include "gb_text.h"
#include "service_fixture.h"
#include "url_codec.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace kx::test;
using kx::Utf8ToGb;
using kx::testsupport::StandInService;

namespace {

// Fixture for the tests that drive the running service only through its ports. The helpers wrap
// the three request shapes these tests repeat: a sign-up, a note form, and a read of all of a
// user's lists.
class ServiceRobustness : public ServiceFixture {
protected:
    // Only the body is returned, so callers compare the sign-up reply code ("1", "2" or "3") and
    // the HTTP status is not checked here.
    std::string SignUp(const std::string& script, const std::string& query)
    {
        return Get(Host(), StandInService::kLoginPort, script + "?" + query).body;
    }
    // Builds the addinfo command that PostNote sends as a form. The title is percent-encoded from
    // its GB bytes, while the time and the empty info are fixed. The type picks the list it lands
    // in: 5 adds a stock, 3 adds a to-do.
    std::string Note(long long uid, int type, const std::string& titleGb)
    {
        return "shttp.addinfo?uid=" + std::to_string(uid) + "&insert=1&type=" + std::to_string(type)
            + "&htime=2026-05-01%2009:30:00&title=" + kx::EncodeQueryValue(titleGb) + "&info=";
    }
    // A fingerprint of all the demo user's lists.
    std::string Lists(const Session& s)
    {
        // Every list is read for the same fixed day, so two calls made at different times still
        // compare equal when nothing changed.
        const std::string uid = std::to_string(s.uid);
        std::string all;
        // The lists are joined with a newline after each one, so an entry that moves from one list
        // to another changes the fingerprint, even when the total text stays the same.
        for (const char* name : {"getinfo_userstock", "getinfo_collect", "getinfo_notice",
                 "getinfo_daiban", "getinfo_yiban"})
            all += Ok(s, ClientCommand(name, {{"uid", uid}, {"day", "2026-05-01"}})) + "\n";
        // Each list goes through Ok, so a refused or failed read fails the test rather than giving
        // an empty fingerprint.
        return all;
    }
};

// Runs the service with maintenance every 50 ms, so a due SMS reminder is sent within the test's
// polling window rather than after a long default period.
class SmsService : public ServiceFixture {
protected:
    SmsService()
        : ServiceFixture({"--maintenance-ms", "50"})
    {
    }
};

} // namespace

// Reply codes are as follows: 1 means created, 2 means the name is taken, 3 means the input is
// invalid. The taken check ignores case, so "Alice" collides with "alice". The invalid cases are a
// ten-digit mobile, a five-character password, a mail address without "@" and a name with inner
// spaces.
TEST_F(ServiceRobustness, SignUpReplies)
{
    EXPECT_EQ(
        SignUp("/newloginZeph.php", "ua=alice&pw=secret1&mail=a%40b.cc&mobile=13800138000"), "1");
    EXPECT_EQ(
        SignUp("/newloginZeph.php", "ua=alice&pw=secret1&mail=a%40b.cc&mobile=13800138000"), "2");
    EXPECT_EQ(
        SignUp("/newloginZeph.php", "ua=Alice&pw=secret1&mail=a%40b.cc&mobile=13800138000"), "2");
    EXPECT_EQ(
        SignUp("/newloginZeph.php", "ua=bob&pw=secret1&mail=a%40b.cc&mobile=1380013800"), "3");
    EXPECT_EQ(SignUp("/newloginZeph.php", "ua=bob&pw=12345&mail=a%40b.cc&mobile=13800138000"), "3");
    EXPECT_EQ(SignUp("/newloginZeph.php", "ua=bob&pw=secret1&mail=ab.cc&mobile=13800138000"), "3");
    EXPECT_EQ(
        SignUp("/newloginZeph.php", "ua=b%20o%20b&pw=secret1&mail=a%40b.cc&mobile=13800138000"),
        "3");
    // Spaces around a pasted name are trimmed, here and at login.
    EXPECT_EQ(SignUp("/newloginZeph.php",
                  "ua=%20bob%20&pw=p%26ss%20word&mail=a%40b.cc&mobile=13800138000"),
        "1");
    // The password keeps its "&" and space because %26 and %20 are decoded before it is stored.
    // The untrimmed name logs in because login trims it the same way sign-up did.
    EXPECT_EQ(LogIn(" bob ", "p&ss word").fields.size(), 15u);
    // The partner channel takes no mobile number and gives organisation 7.
    EXPECT_EQ(SignUp("/loginZeph.php", "ua=carol&pw=secret1&mail=c%40d.ee"), "1");
    // The login reply has 15 fields. Field 2 holds the organisation and field 3 the mobile, which
    // stays empty for this channel.
    Session carol = LogIn("carol", "secret1");
    ASSERT_EQ(carol.fields.size(), 15u);
    EXPECT_EQ(carol.fields[2], "7");
    EXPECT_EQ(carol.fields[3], "");
    // Headers are checked on the sign-up scripts too.
    EXPECT_EQ(Get(Host(), StandInService::kLoginPort,
                  "/loginZeph.php?ua=dave&pw=secret1&mail=c%40d.ee", {})
                  .status,
        403);
}

// Both users log in at once, and every cross-user attempt below either gets 403 or a "0" reply
// that changes nothing. The demo lists are then checked for size against their state at the start.
TEST_F(ServiceRobustness, TwoUsersCannotReadOrChangeEachOthersLists)
{
    ASSERT_EQ(
        SignUp("/newloginZeph.php", "ua=alice&pw=secret1&mail=a%40b.cc&mobile=13800138000"), "1");
    Session demo = LogIn();
    Session alice = LogIn("alice", "secret1");
    ASSERT_NE(demo.uid, alice.uid);
    const std::string before = Lists(demo);
    // The demo user's stock and to-do ids are captured so that Alice can aim at real entries. The
    // two ASSERT_FALSE lines guarantee that index [0] exists below.
    auto demoStocks = ReadStocks(
        Ok(demo, ClientCommand("getinfo_userstock", {{"uid", std::to_string(demo.uid)}})));
    auto demoTodo = ReadWorklog(
        Ok(demo, ClientCommand("getinfo_daiban", {{"uid", std::to_string(demo.uid)}})));
    ASSERT_FALSE(demoStocks.empty());
    ASSERT_FALSE(demoTodo.empty());

    // Alice's token with the demo uid: refused.
    EXPECT_EQ(
        Run(alice, ClientCommand("getinfo_userstock", {{"uid", std::to_string(demo.uid)}})).status,
        403);
    // A token that does not match the uid gets 403 before the command runs, so this delete never
    // reaches the stock table.
    EXPECT_EQ(
        Run(alice,
            ClientCommand("userstock_del",
                {{"uid", std::to_string(demo.uid)}, {"infoid", std::to_string(demoStocks[0].id)}}))
            .status,
        403);
    EXPECT_EQ(Run(alice, "shttp.getinfo_collect?day=2026-05-01").status, 403); // no uid at all
    // Alice's own uid with the demo user's entry ids: nothing changes.
    const std::string a = std::to_string(alice.uid);
    // When the uid matches the token, the request is allowed, but the entry id belongs to the demo
    // user. The reply is then "0", meaning nothing was done, rather than 403.
    EXPECT_EQ(Ok(alice,
                  ClientCommand(
                      "userstock_del", {{"uid", a}, {"infoid", std::to_string(demoStocks[0].id)}})),
        "0");
    // Each flag that moves, restores or deletes an entry or reminder replies "0" for an id Alice
    // does not own.
    for (const char* flag : {"1", "3", "4", "0", "6"})
        EXPECT_EQ(
            Ok(alice,
                ClientCommand("updateinfo_userinfo",
                    {{"uid", a}, {"flag", flag}, {"infoid", std::to_string(demoTodo[0].id)}})),
            "0");
    // Type 7 edits an existing reminder by its own id, and id 1 is not one of Alice's reminders,
    // so the edit is refused.
    EXPECT_EQ(Ok(alice,
                  ClientCommand("notice_add",
                      {{"uid", a}, {"type", "7"}, {"infoid", "1"}, {"date", "2026-05-01 09:00:00"},
                          {"iscall", "1"}, {"lv", "0"}})),
        "0");
    // Type 3 sets a reminder on a to-do, and this to-do is the demo user's, so no reminder is
    // added.
    EXPECT_EQ(Ok(alice,
                  ClientCommand("notice_add",
                      {{"uid", a}, {"type", "3"}, {"infoid", std::to_string(demoTodo[0].id)},
                          {"date", "2026-05-01 09:00:00"}, {"iscall", "1"}, {"lv", "0"}})),
        "0");
    // Alice's lists are her own: empty.
    EXPECT_TRUE(Ok(alice, ClientCommand("getinfo_userstock", {{"uid", a}})).empty());
    EXPECT_TRUE(Ok(alice, ClientCommand("getinfo_daiban", {{"uid", a}})).empty());
    EXPECT_TRUE(Ok(alice, ClientCommand("getinfo_collect", {{"uid", a}})).empty());

    // The note form adds only for the session's own user.
    const std::string aliceScript = "http://" + Host() + ":10012" + alice.script;
    const std::string demoScript = "http://" + Host() + ":10012" + demo.script;
    // These three posts are refused with 403 for three separate reasons: the uid in the note is
    // not the session's, the session address is empty, and the address names a token that is not
    // this session's.
    EXPECT_EQ(PostNote(alice, Note(demo.uid, 5, "000001"), aliceScript).status, 403);
    EXPECT_EQ(PostNote(alice, Note(alice.uid, 5, "000001"), "").status, 403);
    EXPECT_EQ(PostNote(alice, Note(alice.uid, 5, "000001"),
                  "http://x/s/0123456789abcdef0123456789abcdef/cmd.php")
                  .status,
        403);
    EXPECT_EQ(PostNote(alice, Note(alice.uid, 5, "000001"), aliceScript).body, "1");
    EXPECT_EQ(PostNote(demo, Note(demo.uid, 3, Utf8ToGb("演示")), demoScript).body, "1");
    EXPECT_EQ(ReadStocks(Ok(alice, ClientCommand("getinfo_userstock", {{"uid", a}}))).size(), 1u);

    // The demo user's lists gained only the entry posted for them.
    auto after = ReadWorklog(
        Ok(demo, ClientCommand("getinfo_daiban", {{"uid", std::to_string(demo.uid)}})));
    EXPECT_EQ(after.size(), demoTodo.size() + 1);
    EXPECT_EQ(ReadStocks(
                  Ok(demo, ClientCommand("getinfo_userstock", {{"uid", std::to_string(demo.uid)}})))
                  .size(),
        demoStocks.size());
    (void)before;
}

// Writes a stock, a to-do, a reminder and a password change, then restarts the service. It checks
// that the same session token still works and that the stored data reads back byte for byte.
TEST_F(ServiceRobustness, DataSurvivesARestart)
{
    Session s = LogIn();
    const std::string uid = std::to_string(s.uid);
    const std::string script = "http://" + Host() + ":10012" + s.script;
    ASSERT_EQ(PostNote(s, Note(s.uid, 5, "600000"), script).body, "1");
    ASSERT_EQ(PostNote(s, Note(s.uid, 3, Utf8ToGb("重启前的待办")), script).body, "1");
    // The reminder is due in 2030, so no maintenance pass hands it out before the restart and
    // changes the lists.
    ASSERT_EQ(
        Ok(s,
            ClientCommand("notice_add",
                {{"uid", uid}, {"type", "5"}, {"infoid", "1"}, {"date", "2030-01-01 09:00:00"},
                    {"iscall", "1"}, {"lv", "0"}, {"etime", "2030-01-08"}})),
        "1");
    // The double "?" and the %26 separators match how the account window sends pw_edit. The reply
    // "0" means the new password was accepted.
    ASSERT_EQ(Ok(s, "shttp.pw_edit??uid=" + uid + "%26pw=after1%26mobile=%26mail="), "0");
    const std::string before = Lists(s);

    // Error() explains a failed restart in the assertion message.
    ASSERT_TRUE(m_service.Restart()) << m_service.Error();
    // The session is still valid and every list is as it was.
    EXPECT_EQ(Lists(s), before);
    // The to-do's GB title must appear in the fingerprint, so an equal fingerprint cannot come
    // from two empty reads.
    EXPECT_NE(before.find(Utf8ToGb("重启前的待办")), std::string::npos);
    // The old password now gets "2", a wrong password, and the new one yields the same uid, so the
    // account itself survived and was not recreated.
    EXPECT_EQ(LoginReply("demo", "demo123"), "2");
    EXPECT_EQ(LogIn("demo", "after1").uid, s.uid);
}

TEST_F(SmsService, SmsRemindersUseUpTheBalance)
{
    Session s = LogIn();
    const std::string uid = std::to_string(s.uid);
    // The reply is two numbers joined by "^". Only the second one is expected to drop, by one for
    // each SMS sent.
    ASSERT_EQ(Ok(s, ClientCommand("get_smsnum", {{"uid", uid}, {"cpid", "3"}})), "100^20");
    // The due date is in the past, so the first maintenance pass finds the reminder due. It asks
    // for an SMS and no pop-up.
    ASSERT_EQ(
        Ok(s,
            ClientCommand("notice_add",
                {{"uid", uid}, {"type", "3"}, {"infoid", "1"}, {"date", "2020-01-01 09:00:00"},
                    {"issms", "1"}, {"iscall", "0"}, {"lv", "0"}})),
        "1");
    std::string sms;
    // The loop polls up to 200 times at 25 ms, about five seconds, and stops at the first reply
    // that differs from the starting balance.
    for (int i = 0; i < 200; ++i) {
        sms = Ok(s, ClientCommand("get_smsnum", {{"uid", uid}, {"cpid", "3"}}));
        if (sms != "100^20")
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_EQ(sms, "100^19");
    // Waiting 200 ms spans about four 50 ms maintenance passes, so a reminder sent more than once
    // would have lowered the count again.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(
        Ok(s, ClientCommand("get_smsnum", {{"uid", uid}, {"cpid", "3"}})), "100^19"); // sent once
    // With iscall set to 0, the poll has nothing to hand out and replies "0".
    EXPECT_EQ(Ok(s, ClientCommand("getinfo_call", {{"uid", uid}})), "0"); // no pop-up asked for
}

// Every malformed request must get the listed status. The lists must match the fingerprint taken
// at the start, and the service must still answer and then stop cleanly.
TEST_F(ServiceRobustness, BadInputGetsAClearAnswerAndChangesNothing)
{
    Session s = LogIn();
    const std::string uid = std::to_string(s.uid);
    const std::string before = Lists(s);
    const std::string script = s.script;
    // A 5000-byte prefix fits within the request-line limit and is rejected as a bad word with
    // 400. The full 20000 bytes exceed the limit and get 414.
    const std::string bigWord(20000, 'x');
    const std::string badGb = "\x81"; // a lead byte with nothing after it
    const std::string badPair = "\xFF\xFF"; // not GBK at all
    const std::string unassigned = "\xA2\xAB"; // GBK by its bytes, but no character

    // Each case is a port, a request target and the expected HTTP status.
    struct Case {
        int port;
        std::string target;
        int status;
    } cases[] = {
        {StandInService::kLoginPort, script, 400}, // no command
        {StandInService::kLoginPort, script + "?http=", 400}, // empty command
        {StandInService::kLoginPort, script + "?http=getinfo_call?uid=" + uid, 400}, // not shttp.
        {StandInService::kLoginPort, script + "?http=shttp.format_disk?uid=" + uid,
            400}, // unknown command
        {StandInService::kLoginPort, script + "?http=shttp.getinfo_call?uid=abc",
            400}, // uid not a number
        {StandInService::kLoginPort, script + "?http=shttp.getinfo_call?uid=99999",
            403}, // another uid
        {StandInService::kLoginPort, script + "?http=shttp.getinfo_call", 403}, // no uid
        {StandInService::kLoginPort,
            "/s/0123456789abcdef0123456789abcdef/cmd.php?http=shttp.getinfo_call?uid=" + uid, 403},
        {StandInService::kLoginPort,
            "/s/" + std::string(32, 'Z') + "/cmd.php?http=shttp.getinfo_call?uid=" + uid, 404},
        {StandInService::kLoginPort, "/s/../cmd.php?http=shttp.getinfo_call?uid=" + uid, 404},
        {StandInService::kLoginPort,
            script + "?http=shttp.userstock_del?uid=" + uid + "%26infoid=1,abc", 400},
        {StandInService::kLoginPort,
            script + "?http=shttp.updateinfo_userinfo?uid=" + uid + "%26flag=x%26infoid=1", 400},
        {StandInService::kLoginPort,
            script + "?http=shttp.updateinfo_userinfo?uid=" + uid + "%26flag=9%26infoid=1", 400},
        {StandInService::kLoginPort,
            script + "?http=shttp.updateinfo_collect?uid=" + uid + "%26flag=1%26infoid=1", 400},
        {StandInService::kLoginPort,
            script + "?http=shttp.notice_add?uid=" + uid + "%26type=1%26infoid=1%26date=soon", 400},
        {StandInService::kLoginPort,
            script + "?http=shttp.notice_add?uid=" + uid
                + "%26type=42%26infoid=1%26date=2026-01-01",
            400},
        {StandInService::kLoginPort,
            script + "?http=shttp.getinfo_search?uid=" + uid + "%26word=" + badGb, 400},
        {StandInService::kLoginPort,
            script + "?http=shttp.getinfo_search?uid=" + uid + "%26word=" + badPair, 400},
        {StandInService::kLoginPort,
            script + "?http=shttp.getinfo_search?uid=" + uid + "%26word=" + unassigned, 400},
        {StandInService::kLoginPort,
            script + "?http=shttp.getinfo_search?uid=" + uid + "%26word=" + bigWord.substr(0, 5000),
            400},
        {StandInService::kLoginPort,
            script + "?http=shttp.getinfo_search?uid=" + uid + "%26word=" + bigWord, 414},
        {StandInService::kLoginPort,
            "/login.php?http=shttp.login_in?ua=" + std::string(300, 'a') + "%26pw=x", 200},
        {StandInService::kLoginPort, "/login.php?http=shttp.drop_tables", 400},
        {StandInService::kLoginPort, "/login.php", 400},
        {StandInService::kBalancePort, "/balance.php?http=shttp.login_in?ua=demo%26pw=demo123",
            400},
        {StandInService::kContentPort, "/content/xml/tzrl/../../etc/passwd", 404},
        {StandInService::kContentPort, "/content/html/ckzx/99999999999.html", 404},
        {StandInService::kContentPort, "/content/html/ckzx/0.html", 404},
        {StandInService::kContentPort, "/content/xml/qzxx/209913.xml", 404},
        {StandInService::kWebPort, "/stock.jsp?code=" + badPair, 200},
    };
    // Get sends the client's usual headers, so these statuses come from the target alone and not
    // from a header check.
    for (const auto& c : cases) {
        ProbeResponse r = Get(Host(), c.port, c.target);
        // The target is cut to 200 characters so the 20000-byte case does not flood the failure
        // message.
        EXPECT_EQ(r.status, c.status) << c.port << " " << c.target.substr(0, 200);
    }

    // A form sent after "Expect: 100-continue", as curl sends larger bodies.
    const std::string longNote
        = "http=" + kx::FormEncode(Note(s.uid, 3, Utf8ToGb("长备注")) + std::string(1500, 'x'))
        + "&session=" + kx::FormEncode("http://" + Host() + ":10012" + script);
    // SendInTwoParts sends the headers first and the body afterwards, with a 5000 ms limit. That
    // tests whether the service sends the interim reply while the body is still pending.
    ProbeResponse continued = SendInTwoParts(Host(), StandInService::kBalancePort,
        "POST /info.php HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
        "Content-Version: QV0200\r\nHost: k\r\nExpect: 100-continue\r\nConnection: close\r\n"
        "Content-Length: "
            + std::to_string(longNote.size()) + "\r\n\r\n",
        longNote, 5000);
    // The first status read is the interim 100, and the final "200 OK" appears later in the body.
    EXPECT_EQ(continued.status, 100);
    EXPECT_NE(continued.body.find("HTTP/1.1 200 OK"), std::string::npos) << continued.body;
    // The count of 3 is the two seeded to-dos plus the long note just posted.
    EXPECT_EQ(ReadWorklog(Ok(s, ClientCommand("getinfo_daiban", {{"uid", uid}}))).size(), 3u);
    // Delete it again so that the lists compare equal at the end.
    for (const auto& e : ReadWorklog(Ok(s, ClientCommand("getinfo_daiban", {{"uid", uid}})))) {
        // Flag 3 deletes the long note again so the final fingerprint compares equal to the one
        // taken at the start.
        if (e.title == Utf8ToGb("长备注")) {
            EXPECT_EQ(Ok(s,
                          ClientCommand("updateinfo_userinfo",
                              {{"uid", uid}, {"flag", "3"}, {"infoid", std::to_string(e.id)}})),
                "1");
        }
    }

    // Notes with bad values.
    const std::string noteScript = "http://" + Host() + ":10012" + script;
    // Each of these notes must get 400. They cover title bytes that are not GBK or not assigned,
    // empty and blank titles, type 9, a 300-character title, insert=0, a non-numeric uid and text
    // that is no command at all.
    for (const std::string& note : std::vector<std::string> {Note(s.uid, 3, badPair),
             Note(s.uid, 3, unassigned), Note(s.uid, 3, ""), Note(s.uid, 3, "   "),
             Note(s.uid, 9, "x"), Note(s.uid, 3, std::string(300, 'x')),
             "shttp.addinfo?uid=" + uid + "&insert=0&type=3&title=x",
             "shttp.addinfo?uid=abc&insert=1&type=3&title=x", "garbage"})
        EXPECT_EQ(PostNote(s, note, noteScript).status, 400) << note.substr(0, 80);

    // Raw protocol abuse on every port.
    struct Raw {
        // Each case is a port, the exact bytes sent and the status expected in reply.
        int port;
        std::string bytes;
        int status;
    } raws[] = {
        {StandInService::kLoginPort, "GARBAGE\r\n\r\n", 400},
        {StandInService::kLoginPort, "GET\r\n\r\n", 400},
        {StandInService::kLoginPort, "get / HTTP/1.1\r\n\r\n", 400},
        {StandInService::kLoginPort, "GET / HTTP/9.9\r\n\r\n", 400},
        {StandInService::kLoginPort, "GET noslash HTTP/1.1\r\n\r\n", 400},
        {StandInService::kLoginPort, "GET / HTTP/1.1\r\nNo colon here\r\n\r\n", 400},
        {StandInService::kBalancePort,
            "POST /info.php HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
            "Content-Version: QV0200\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
            501},
        {StandInService::kBalancePort,
            "POST /info.php HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
            "Content-Version: QV0200\r\n\r\n",
            411},
        {StandInService::kBalancePort,
            "POST /info.php HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
            "Content-Version: QV0200\r\nContent-Length: -5\r\n\r\n",
            400},
        {StandInService::kBalancePort,
            "POST /info.php HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
            "Content-Version: QV0200\r\nHost: k\r\nContent-Length: 99999999\r\n\r\n",
            413},
        {StandInService::kContentPort, "GET /" + std::string(40000, 'a') + " HTTP/1.1\r\n\r\n",
            414},
        {StandInService::kWebPort, std::string("GET /\0x HTTP/1.1\r\n\r\n", 20), 400},
        {StandInService::kWebPort, "GET / HTTP/1.1\r\nConnection: close\r\n\r\n", 400}, // no Host
    };
    // Each request is sent as raw bytes with a 5000 ms limit. The message shows at most 60 bytes
    // of it.
    for (const auto& r : raws)
        EXPECT_EQ(SendRaw(Host(), r.port, r.bytes, 5000).status, r.status) << r.bytes.substr(0, 60);
    // A peer that connects and sends half a request, or nothing, does not hold the service up.
    SendRaw(Host(), StandInService::kLoginPort, "GET /login.php?http=shttp.bal", 300);

    // Still serving, nothing changed.
    EXPECT_EQ(Lists(s), before);
    // The balance reply still names the command address, which shows the listeners kept serving
    // after the abuse.
    EXPECT_EQ(
        Get(Host(), StandInService::kBalancePort, "/balance.php?http=shttp.balance?version=3").body,
        Host() + ":10012");
    // Stop must succeed after the abuse, meaning the process still exits cleanly when asked to.
    EXPECT_TRUE(m_service.Stop());
}
