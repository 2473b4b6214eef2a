// Several kestrix-service instances on one PostgreSQL database behave as one service, and a
// SQLite data folder copied into PostgreSQL keeps every row. Each test starts its own instances
// on a database of its own, on the PostgreSQL server the program starts (tests/support/postgres).

#include "client_reader.h"
#include "service_fixture.h"
#include "url_codec.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <sys/wait.h>
#include <thread>

using namespace kx::test;
using kx::testsupport::StandInService;
using kx::testsupport::TestPostgres;

namespace {

// A session of one user on one instance, with the instance's address.
struct Client {
    // This is the instance the client sends to. It is not owned, and it can be replaced to send
    // the same session to the other instance.
    StandInService* service = nullptr;
    Session session;

    // Commands go over the login port of this client's own instance, and a status other than 200
    // is reported with the command and the body.
    std::string Run(const std::string& command) const
    {
        ProbeResponse r
            = Get(service->Host(), StandInService::kLoginPort, session.script + "?http=" + command);
        EXPECT_EQ(r.status, 200) << command << "\n" << r.body;
        return r.body;
    }
    std::string Uid() const { return std::to_string(session.uid); }
};

class TwoInstances : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        m_server = SharedPostgres(&error);
        ASSERT_NE(m_server, nullptr) << error;
        m_url = m_server->NewDatabase();
        ASSERT_FALSE(m_url.empty()) << m_server->Error();
        for (auto& instance : m_instances) {
            StandInService::Options options;
            // Both instances get the same URL, so they share every table. The maintenance interval
            // is short so that background work runs often during a test.
            options.extraArgs = {"--database", m_url, "--maintenance-ms", "50"};
            instance = std::make_unique<StandInService>(options);
            ASSERT_TRUE(instance->Start()) << instance->Error();
        }
    }

    static std::string LoginReply(
        StandInService& on, const std::string& user, const std::string& password)
    {
        return Get(on.Host(), StandInService::kLoginPort,
            "/login.php?http="
                + ClientCommand("login_in",
                    {{"ua", user}, {"cpid", "0"}, {"pw", password}, {"sn", ""}, {"ip", "0"},
                        {"version", "3"}}))
            .body;
    }
    static Client LogIn(StandInService& on, const std::string& user, const std::string& password)
    {
        Client client {&on, {}};
        auto fields = ReadLoginFields(LoginReply(on, user, password));
        // Here the reply must have exactly 15 fields, where the fixture accepts 15 or more.
        EXPECT_TRUE(fields && fields->size() == 15) << user;
        if (!fields || fields->size() < 15)
            return client;
        client.session.uid = std::stoll((*fields)[1]);
        const std::string address = UnescapeField((*fields)[13]);
        // The path is taken from "/s/" onward, so it does not matter which scheme, host or port
        // the address names.
        client.session.script = address.substr(address.find("/s/"));
        return client;
    }

    TestPostgres* m_server = nullptr;
    std::string m_url;
    std::array<std::unique_ptr<StandInService>, 2> m_instances;
};

} // namespace

TEST_F(TwoInstances, AccountsSessionsAndListsAreShared)
{
    StandInService& one = *m_instances[0];
    StandInService& two = *m_instances[1];
    // A new registration answers "1". The same name registered on the other instance answers "2",
    // even with different letter case.
    EXPECT_EQ(Get(one.Host(), StandInService::kLoginPort,
                  "/newloginZeph.php?ua=carol&pw=secret7&mail=c@d.ee&mobile=13800000001")
                  .body,
        "1");
    // The name is taken on the other instance too, whatever its letter case.
    EXPECT_EQ(Get(two.Host(), StandInService::kLoginPort,
                  "/newloginZeph.php?ua=CAROL&pw=secret7&mail=c@d.ee&mobile=13800000001")
                  .body,
        "2");
    Client onTwo = LogIn(two, "carol", "secret7");
    ASSERT_GT(onTwo.session.uid, 10001);

    // A session opened on one instance works on the other.
    Client sameOnOne = onTwo;
    sameOnOne.service = &one;
    // The session was made on instance two but is accepted by instance one. A new account's SMS
    // count comes back as two numbers joined by '^'.
    EXPECT_EQ(sameOnOne.Run(ClientCommand("get_smsnum", {{"uid", onTwo.Uid()}})), "10^10");

    // A favourite added through one instance is listed through the other.
    Client demo = LogIn(one, "demo", "demo123");
    auto before = ReadFavourites(demo.Run(ClientCommand("getinfo_collect", {{"uid", demo.Uid()}})));
    // The demo account starts with two favourites. The new account copies the first one, and the
    // listing through instance one must show exactly that one.
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(onTwo.Run(ClientCommand("addinfo_collect",
                  {{"uid", onTwo.Uid()}, {"cpid", "1"}, {"type", std::to_string(before[0].type)},
                      {"infoid", std::to_string(before[0].id)}})),
        "1");
    auto listed
        = ReadFavourites(sameOnOne.Run(ClientCommand("getinfo_collect", {{"uid", onTwo.Uid()}})));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].id, before[0].id);

    // Failed logins count across instances: five wrong passwords, alternating, lock the account.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(LoginReply(*m_instances[i % 2], "carol", "wrong" + std::to_string(i)), "2");
    EXPECT_EQ(LoginReply(one, "carol", "wrong4"), "3");
    EXPECT_EQ(LoginReply(two, "carol", "secret7"), "3");
}

TEST_F(TwoInstances, ADueReminderPolledOnBothIsHandedOutOnce)
{
    StandInService& one = *m_instances[0];
    Client demo = LogIn(one, "demo", "demo123");
    auto favourites
        = ReadFavourites(demo.Run(ClientCommand("getinfo_collect", {{"uid", demo.Uid()}})));
    ASSERT_FALSE(favourites.empty());
    // The time is one minute in the past, so the reminder is due at once. The date and the start
    // use the full time; the end uses its first ten characters, the date part.
    const std::string at = DateTimeFromNow(-60);
    EXPECT_EQ(demo.Run(ClientCommand("notice_add",
                  {{"uid", demo.Uid()}, {"type", std::to_string(favourites[0].type)},
                      {"infoid", std::to_string(favourites[0].id)}, {"date", at},
                      {"time", "9:30:00"}, {"issms", "0"}, {"iscall", "1"}, {"lv", "0"},
                      {"pernum", "1"}, {"per", "4"}, {"btime", at}, {"etime", at.substr(0, 10)}})),
        "1");
    // Both instances polled side by side, many times each.
    std::atomic<int> handedOut {0}, polls {0};
    std::vector<std::thread> pollers;
    // Four threads, two per instance, poll 25 times each. Of those 100 polls, exactly one may hand
    // out the call.
    for (int t = 0; t < 4; ++t)
        pollers.emplace_back([&, t] {
            Client mine = demo;
            mine.service = m_instances[t % 2].get();
            for (int i = 0; i < 25; ++i) {
                const std::string reply
                    = mine.Run(ClientCommand("getinfo_call", {{"uid", demo.Uid()}}));
                handedOut += ReadCall(reply).has_value();
                ++polls;
            }
        });
    for (auto& t : pollers)
        t.join();
    EXPECT_EQ(polls, 100);
    EXPECT_EQ(handedOut, 1);
}

TEST_F(TwoInstances, KillingOneInstanceDuringWritesLosesNoAcknowledgedWrite)
{
    StandInService& one = *m_instances[0];
    StandInService& two = *m_instances[1];
    Client demo = LogIn(one, "demo", "demo123");
    std::mutex mutex;
    std::set<std::string> acknowledged;
    std::atomic<int> ackedByTwo {0};
    std::atomic<bool> stop {false};
    std::atomic<int> next {0};
    // One writer per instance adds to-do entries of the same session until it is told to stop
    // or its instance is gone.
    auto writer = [&](StandInService* on) {
        // The session field names the login port of this writer's own instance, while the post
        // itself goes to that instance's balance port.
        const std::string field = "http://" + on->Host() + ":"
            + std::to_string(StandInService::kLoginPort) + demo.session.script;
        const Headers headers = {{"Content-Type", "application/x-www-form-urlencoded"},
            {"Content-Version", "QV0200"}, {"User-Agent", "ZODE Devuvo ver1.0 Build0402"}};
        while (!stop) {
            // The counter is shared, so titles are unique across both writers.
            const std::string title = "kill-" + std::to_string(next++);
            const std::string command = "shttp.addinfo?uid=" + demo.Uid()
                + "&insert=1&type=3&htime=2026-05-01%2009:30:00&title=" + title + "&info=x";
            const ProbeResponse r = Post(on->Host(), StandInService::kBalancePort, "/info.php",
                "http=" + kx::FormEncode(command) + "&session=" + kx::FormEncode(field), headers);
            // A status of 0 means no response at all, and is taken to mean the instance is gone.
            if (r.status == 0)
                break;
            // Only a 200 with body "1" counts as acknowledged; other answers are neither counted
            // nor checked later.
            if (r.status == 200 && r.body == "1") {
                std::lock_guard lock(mutex);
                acknowledged.insert(title);
                if (on == &two)
                    ++ackedByTwo;
            }
        }
    };
    auto acknowledgedCount = [&] {
        std::lock_guard lock(mutex);
        return acknowledged.size();
    };
    std::thread a(writer, &one), b(writer, &two);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The loop waits for 60 acknowledgements or 20 seconds, whichever comes first.
    while (acknowledgedCount() < 60 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(::kill(one.Pid(), SIGKILL), 0);
    // stop is still false here, so writer a can only end through the failed connection.
    a.join(); // its instance is gone: the writer ends on the failed connection
    // The other instance goes on taking writes.
    const int twoBefore = ackedByTwo;
    const auto more = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Instance two must then acknowledge at least ten more writes within ten seconds.
    while (ackedByTwo < twoBefore + 10 && std::chrono::steady_clock::now() < more)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    stop = true;
    b.join();
    one.Stop(); // reaps the killed process
    ASSERT_GE(acknowledged.size(), 60u);
    EXPECT_GE(ackedByTwo, twoBefore + 10);

    Client onTwo = demo;
    onTwo.service = &two;
    std::set<std::string> stored;
    // The check goes through instance two, since one is dead. Every acknowledged title must be
    // among the listed to-do entries.
    for (const ShownWorklog& entry :
        ReadWorklog(onTwo.Run(ClientCommand("getinfo_daiban", {{"uid", demo.Uid()}}))))
        stored.insert(entry.title);
    for (const std::string& title : acknowledged)
        EXPECT_TRUE(stored.count(title)) << title << " was acknowledged and is gone";
}

TEST_F(TwoInstances, ACopyOfASqliteFolderKeepsEveryRow)
{
    // A SQLite service with an account of its own, a favourite and a reminder.
    StandInService old;
    ASSERT_TRUE(old.Start()) << old.Error();
    EXPECT_EQ(Get(old.Host(), StandInService::kLoginPort,
                  "/newloginZeph.php?ua=dave&pw=oldpass1&mail=d@e.ff&mobile=13800000002")
                  .body,
        "1");
    Client dave = LogIn(old, "dave", "oldpass1");
    Client demo = LogIn(old, "demo", "demo123");
    auto favourites
        = ReadFavourites(demo.Run(ClientCommand("getinfo_collect", {{"uid", demo.Uid()}})));
    ASSERT_FALSE(favourites.empty());
    EXPECT_EQ(dave.Run(ClientCommand("addinfo_collect",
                  {{"uid", dave.Uid()}, {"cpid", "1"}, {"type", std::to_string(favourites[0].type)},
                      {"infoid", std::to_string(favourites[0].id)}})),
        "1");
    // The service is stopped before the copy, so no instance is writing to the folder while it is
    // read.
    ASSERT_TRUE(old.Stop());

    // Into a new, empty database.
    const std::string url = m_server->NewDatabase();
    // With 2>&1, popen collects the copy's standard output and its errors together in said.
    const std::string command = "'" + StandInService::ProgramPath() + "' --data '"
        + old.DataDir().string() + "' --copy-to '" + url + "' 2>&1";
    std::string said;
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        said.append(buffer, n);
    const int status = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
    // Every table's count as PostgreSQL has it (which keeps the short-word pieces with each
    // item).
    for (const char* table : {"accounts", "sessions", "stocks", "favourites", "worklog",
             "reminders", "sms_outbox", "search_items", "search_pieces"}) {
        // search_pieces has no table of its own in PostgreSQL here, so its expected count is the
        // sum of the grams array lengths over search_items.
        const std::string count = m_server->Query(url,
            std::string(table) == "search_pieces"
                ? std::string("SELECT sum(cardinality(grams)) FROM search_items")
                : std::string("SELECT count(*) FROM ") + table);
        // The output must contain a line with the table name padded to 15 characters, then the
        // count, then a newline. For example, "stocks" is followed by 9 spaces.
        EXPECT_NE(said.find(table + std::string(std::string(15 - std::strlen(table), ' ')) + count
                      + "\n"),
            std::string::npos)
            << table << " " << count << "\n"
            << said;
    }
    // The two accounts are the demo account and dave.
    EXPECT_EQ(m_server->Query(url, "SELECT count(*) FROM accounts"), "2");
    // A second copy into the same database is refused.
    pipe = ::popen(command.c_str(), "r");
    // The output is drained so pclose waits for the exit, and the second copy into the same
    // database must end with a non-zero status.
    while (std::fread(buffer, 1, sizeof buffer, pipe)) { }
    EXPECT_NE(::pclose(pipe), 0);

    // The copied account logs in with its old password, on an instance of the copy, and a new
    // account comes after the copied ids.
    StandInService::Options options;
    options.extraArgs = {"--database", url};
    StandInService copy(options);
    ASSERT_TRUE(copy.Start()) << copy.Error();
    Client again = LogIn(copy, "dave", "oldpass1");
    // dave keeps the uid he had in SQLite.
    EXPECT_EQ(again.session.uid, dave.session.uid);
    auto listed
        = ReadFavourites(again.Run(ClientCommand("getinfo_collect", {{"uid", again.Uid()}})));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].id, favourites[0].id);
    EXPECT_EQ(Get(copy.Host(), StandInService::kLoginPort,
                  "/newloginZeph.php?ua=erin&pw=newpass1&mail=e@f.gg&mobile=13800000003")
                  .body,
        "1");
    // A new account on the copy gets an id above every copied one.
    EXPECT_GT(LogIn(copy, "erin", "newpass1").session.uid, dave.session.uid);
}
