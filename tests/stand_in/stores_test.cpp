// The SQLite stores on a temporary database: lock-out, sessions, isolation between users,
// reminders handed out once, SMS spending and search.

#include "account_store.h"
#include "database.h"
#include "db_error.h"
#include "demo_content.h"
#include "reminder_store.h"
#include "search_index.h"
#include "session_store.h"
#include "workspace_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <latch>
#include <thread>
#include <vector>

using namespace kx::standin;

namespace {

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kx-store-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_db = std::make_unique<Database>(m_dir / "kestrix.db");
    }
    void TearDown() override
    {
        m_db.reset();
        std::filesystem::remove_all(m_dir);
    }

    std::filesystem::path m_dir;
    std::unique_ptr<Database> m_db;
    const WallTime m_now = MakeWallTime({2026, 3, 2}, 10, 0);
};

} // namespace

TEST_F(StoreTest, LoginStatusesAndLockOut)
{
    AccountStore accounts(*m_db, PasswordHasher(1000), LoginPolicy {5, 900});
    ASSERT_TRUE(accounts.EnsureDemoAccount("demo", "demo123", m_now));
    EXPECT_FALSE(accounts.EnsureDemoAccount("demo", "other99", m_now)); // exists already
    EXPECT_EQ(accounts.Authenticate("nobody", "x", m_now).status, LoginStatus::UnknownUser);
    EXPECT_EQ(accounts.Authenticate("DEMO", "demo123", m_now).status,
        LoginStatus::Ok); // names ignore case

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(accounts.Authenticate("demo", "bad", m_now).status, LoginStatus::WrongPassword);
    EXPECT_EQ(accounts.Authenticate("demo", "bad", m_now).status, LoginStatus::Locked);
    EXPECT_EQ(accounts.Authenticate("demo", "demo123", m_now + 60).status, LoginStatus::Locked);
    auto after = accounts.Authenticate("demo", "demo123", m_now + 901);
    EXPECT_EQ(after.status, LoginStatus::Ok);
    EXPECT_EQ(after.account.name, "demo");

    // Four failures, a success, four more: the count starts again after a success.
    for (int i = 0; i < 4; ++i)
        accounts.Authenticate("demo", "bad", m_now + 1000);
    EXPECT_EQ(accounts.Authenticate("demo", "demo123", m_now + 1000).status, LoginStatus::Ok);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(
            accounts.Authenticate("demo", "bad", m_now + 1000).status, LoginStatus::WrongPassword);

    ASSERT_TRUE(accounts.SetSuspended("demo", true));
    EXPECT_EQ(accounts.Authenticate("demo", "bad", m_now + 1000).status, LoginStatus::Locked);
    ASSERT_TRUE(accounts.Unlock("demo"));
    EXPECT_EQ(
        accounts.Authenticate("demo", "bad", m_now + 1000).status, LoginStatus::WrongPassword);
    EXPECT_EQ(
        accounts.Authenticate("demo", "demo123", m_now + 1000).status, LoginStatus::Suspended);
}

TEST_F(StoreTest, GuessesSideBySideAreCountedOneAfterTheOther)
{
    AccountStore accounts(*m_db, PasswordHasher(1000), LoginPolicy {5, 900});
    ASSERT_TRUE(accounts.EnsureDemoAccount("demo", "demo123", m_now));
    // 40 wrong passwords and the right one, all at once.
    std::vector<LoginStatus> answers(41);
    std::latch go(41);
    std::vector<std::thread> threads;
    for (int i = 0; i < 41; ++i)
        threads.emplace_back([&, i] {
            go.arrive_and_wait();
            answers[i] = accounts
                             .Authenticate(
                                 "demo", i == 20 ? "demo123" : "wrong" + std::to_string(i), m_now)
                             .status;
        });
    for (auto& t : threads)
        t.join();
    int wrong = 0;
    for (int i = 0; i < 41; ++i)
        if (i != 20)
            wrong += answers[i] == LoginStatus::WrongPassword;
    // At most four failures before the right password (which may clear them) and four after it;
    // the fifth in a row locks, and every try after that answers Locked.
    EXPECT_LE(wrong, 8);
    EXPECT_TRUE(answers[20] == LoginStatus::Ok || answers[20] == LoginStatus::Locked);
    // However the tries fell, the account ends up locked.
    EXPECT_EQ(accounts.Authenticate("demo", "demo123", m_now).status, LoginStatus::Locked);
}

// Logins while the search index is built (as right after a first start): the indexing commits
// a batch and begins the next one at once, and SQLite hands its write lock to whoever asks first.
// Without turns, the logins could only wait in the busy handler, and with no busy time-out at
// all (as here) they would fail with "database busy" at once.
TEST(StoreStartTest, LoginsAreNeverBusyWhileTheSearchIndexIsBuilt)
{
    char pattern[] = "/tmp/kx-store-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path dir = pattern;
    {
        Database db(dir / "kestrix.db", 0);
        const WallTime now = MakeWallTime({2026, 3, 2}, 10, 0);
        AccountStore accounts(db, PasswordHasher(1000), LoginPolicy {});
        SessionStore sessions(db, SessionPolicy {});
        ASSERT_TRUE(accounts.EnsureDemoAccount("demo", "demo123", now));
        DemoContent content;
        SearchIndex search(db, content);
        std::atomic<bool> indexed = false;
        std::thread indexer([&] {
            search.EnsureRange({2025, 1, 1}, {2026, 12, 31});
            indexed = true;
        });
        std::vector<std::string> failures;
        int logins = 0;
        while (!indexed || logins < 20) {
            try {
                auto outcome = accounts.Authenticate("demo", "demo123", now);
                ASSERT_EQ(outcome.status, LoginStatus::Ok);
                ASSERT_TRUE(sessions.Open(outcome.account.uid, "0", "", now));
                accounts.RecordLogin(outcome.account, now);
            } catch (const DbError& e) {
                failures.push_back(e.what());
            }
            ++logins;
        }
        indexer.join();
        EXPECT_TRUE(failures.empty())
            << failures.size() << " of " << logins << ": " << failures.front();
    }
    std::filesystem::remove_all(dir);
}

TEST_F(StoreTest, SignUpRules)
{
    AccountStore accounts(*m_db, PasswordHasher(1000), LoginPolicy {});
    EXPECT_EQ(accounts.SignUp("alice", "secret1", "a@b.cc", "13800138000", 1, m_now),
        SignUpResult::Created);
    EXPECT_EQ(accounts.SignUp("ALICE", "secret1", "a@b.cc", "13800138000", 1, m_now),
        SignUpResult::NameTaken);
    EXPECT_EQ(accounts.SignUp("bob", "short", "a@b.cc", "", 7, m_now), SignUpResult::Invalid);
    EXPECT_EQ(accounts.SignUp("b ob", "secret1", "a@b.cc", "", 7, m_now), SignUpResult::Invalid);
    EXPECT_EQ(accounts.SignUp("bob", "secret1", "a@bcc", "", 7, m_now), SignUpResult::Invalid);
    EXPECT_EQ(accounts.SignUp("bob", "secret1", "a@b.cc", "", 7, m_now), SignUpResult::Created);
    auto bob = accounts.Authenticate("bob", "secret1", m_now);
    ASSERT_EQ(bob.status, LoginStatus::Ok);
    EXPECT_EQ(bob.account.orgId, 7);
    EXPECT_EQ(bob.account.mobile, "");
}

TEST_F(StoreTest, SessionsResolveExpireAndHonourTheLimit)
{
    AccountStore accounts(*m_db, PasswordHasher(1000), LoginPolicy {});
    auto uid = *accounts.EnsureDemoAccount("demo", "demo123", m_now);
    SessionStore sessions(*m_db, SessionPolicy {3600, 2, 3});
    auto a = sessions.Open(uid, "0", "AA-BB", m_now);
    ASSERT_TRUE(a);
    EXPECT_EQ(sessions.Resolve(*a, m_now + 10), uid);
    EXPECT_FALSE(sessions.Resolve("0123456789abcdef0123456789abcdef", m_now));
    EXPECT_FALSE(sessions.Resolve("not a token", m_now));
    EXPECT_FALSE(sessions.Resolve(*a, m_now + 3700)); // idle too long

    // Two per user: the third login ends the oldest session.
    auto b = sessions.Open(uid, "0", "", m_now);
    auto c = sessions.Open(uid, "0", "", m_now + 1);
    auto d = sessions.Open(uid, "0", "", m_now + 2);
    ASSERT_TRUE(b && c && d);
    EXPECT_FALSE(sessions.Resolve(*b, m_now + 3));
    EXPECT_TRUE(sessions.Resolve(*c, m_now + 3));
    sessions.CloseOthers(uid, *d);
    EXPECT_FALSE(sessions.Resolve(*c, m_now + 3));
    EXPECT_TRUE(sessions.Resolve(*d, m_now + 3));

    // Logins in the same second tie on both times: the newest session is still the one kept.
    std::optional<std::string> last;
    for (int i = 0; i < 20; ++i) {
        last = sessions.Open(uid, "0", "", m_now + 3);
        ASSERT_TRUE(last);
        EXPECT_TRUE(sessions.Resolve(*last, m_now + 3)) << "login " << i;
    }
    sessions.CloseOthers(uid, *last);

    // At most three live sessions in all.
    auto other = *accounts.EnsureDemoAccount("demo2", "demo123", m_now);
    EXPECT_TRUE(sessions.Open(other, "0", "", m_now + 4));
    EXPECT_TRUE(sessions.Open(other, "0", "", m_now + 5));
    EXPECT_FALSE(sessions.Open(other, "0", "", m_now + 6));
}

TEST_F(StoreTest, UsersNeverTouchEachOthersLists)
{
    AccountStore accounts(*m_db, PasswordHasher(1000), LoginPolicy {});
    auto alice = *accounts.EnsureDemoAccount("alice", "secret1", m_now);
    auto bob = *accounts.EnsureDemoAccount("bob", "secret1", m_now);
    WorkspaceStore ws(*m_db);
    auto stock = *ws.AddStock(alice, "600519", "", m_now);
    auto todo = *ws.AddWorklog(alice, false, "写报告", "", m_now, m_now);
    ws.AddFavourites(alice, {{2080051, 1, "标题", m_now}}, m_now);

    EXPECT_EQ(ws.DeleteStocks(bob, {stock}), 0);
    EXPECT_EQ(ws.MoveWorklog(bob, {todo}, true), 0);
    EXPECT_EQ(ws.DeleteWorklog(bob, {todo}, false), 0);
    EXPECT_EQ(ws.DeleteFavourites(bob, {2080051}), 0);
    EXPECT_TRUE(ws.Stocks(bob).empty());
    EXPECT_FALSE(ws.Stock(bob, stock));
    EXPECT_EQ(ws.Stocks(alice).size(), 1u);
    EXPECT_EQ(ws.Worklog(alice, false).size(), 1u);
    EXPECT_EQ(ws.Favourites(alice).size(), 1u);

    // Moving and deleting within the owner's lists.
    EXPECT_EQ(ws.DeleteWorklog(alice, {todo}, true), 0); // not on the done list
    EXPECT_EQ(ws.MoveWorklog(alice, {todo}, true), 1);
    EXPECT_EQ(ws.Worklog(alice, true).size(), 1u);
    EXPECT_EQ(ws.DeleteWorklog(alice, {todo}, true), 1);
    EXPECT_EQ(ws.AddFavourites(alice, {{2080051, 1, "标题", m_now}}, m_now), 0); // already there
}

TEST_F(StoreTest, PopUpsAreHandedOutOncePerOccurrence)
{
    AccountStore accounts(*m_db, PasswordHasher(1000), LoginPolicy {});
    auto uid = *accounts.EnsureDemoAccount("demo", "demo123", m_now);
    auto other = *accounts.EnsureDemoAccount("other", "demo123", m_now);
    ReminderStore reminders(*m_db);
    ReminderSubject subject {1, 2080051, "标题", "参考资讯", 6, "2080051", "http://x/"};
    ReminderSettings once {m_now - 60, true, false, m_now - 60, {2026, 3, 9}, 0, 1};
    ReminderSettings everyTwoMinutes {m_now - 60, true, false, m_now - 60, {2026, 3, 2}, 6, 2};
    auto a = *reminders.Add(uid, subject, once, m_now);
    auto b = *reminders.Add(uid, subject, everyTwoMinutes, m_now);
    ReminderSettings inAnHour = once;
    inAnHour.remindTime = m_now + 3600;
    reminders.Add(uid, subject, inAnHour, m_now);

    EXPECT_FALSE(reminders.ClaimDueCall(other, m_now));
    auto first = reminders.ClaimDueCall(uid, m_now);
    auto second = reminders.ClaimDueCall(uid, m_now);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->id, a);
    EXPECT_EQ(second->id, b);
    EXPECT_EQ(second->subject.kind, 6);
    EXPECT_FALSE(reminders.ClaimDueCall(uid, m_now)); // each handed out once
    auto next = reminders.ClaimDueCall(uid, m_now + 60);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->id, b);
    EXPECT_EQ(next->occurrence, m_now + 60);
    EXPECT_FALSE(reminders.ClaimDueCall(uid, m_now + 60));
    // A day later: the missed occurrences of the repeating one come once, then it has ended
    // with its last day; the later once-only one comes too.
    const WallTime nextDay = MakeWallTime({2026, 3, 3}, 12, 0);
    auto missed = reminders.ClaimDueCall(uid, nextDay);
    auto later = reminders.ClaimDueCall(uid, nextDay);
    ASSERT_TRUE(missed && later);
    EXPECT_EQ(missed->id, b);
    EXPECT_EQ(missed->occurrence, m_now + 180);
    EXPECT_EQ(later->occurrence, m_now + 3600);
    EXPECT_FALSE(reminders.ClaimDueCall(uid, MakeWallTime({2026, 3, 4}, 12, 0)));

    EXPECT_EQ(reminders.List(uid).size(), 3u);
    EXPECT_EQ(reminders.Delete(other, {a}), 0);
    EXPECT_EQ(reminders.Delete(uid, {a}), 1);
    EXPECT_EQ(reminders.List(uid).size(), 2u);
}

TEST_F(StoreTest, SmsRemindersSpendTheBalanceAndGoToTheOutbox)
{
    AccountStore accounts(*m_db, PasswordHasher(1000), LoginPolicy {});
    auto uid = *accounts.EnsureDemoAccount("demo", "demo123", m_now); // balance 20
    ReminderStore reminders(*m_db);
    ReminderSubject subject {3, 1, "写报告", "待办事项", 0, "", ""};
    ReminderSettings daily {m_now - 10, false, true, m_now - 10, {2026, 3, 4}, 4, 1};
    reminders.Add(uid, subject, daily, m_now);
    EXPECT_EQ(reminders.DispatchSms(m_now), 1);
    EXPECT_EQ(reminders.DispatchSms(m_now), 0);
    EXPECT_EQ(reminders.DispatchSms(m_now + kSecondsPerDay), 1);
    EXPECT_EQ(accounts.Sms(uid).balance, 18);
    auto outbox = reminders.Outbox(uid);
    ASSERT_EQ(outbox.size(), 2u);
    EXPECT_EQ(outbox[0].status, "sent");
    EXPECT_EQ(outbox[0].mobile, "13800000000");
    EXPECT_NE(outbox[0].text.find("写报告"), std::string::npos);
    EXPECT_FALSE(reminders.ClaimDueCall(uid, m_now)); // SMS only: no pop-up
}

TEST_F(StoreTest, SearchFindsTitleWordsNamesAndCodes)
{
    DemoContent content;
    SearchIndex search(*m_db, content);
    EXPECT_GT(search.EnsureRange({2026, 2, 1}, {2026, 3, 31}), 300);
    EXPECT_EQ(search.EnsureRange({2026, 2, 1}, {2026, 3, 31}), 0); // already indexed
    auto items = content.DayItems(Channel::Ckzx, {2026, 3, 2});
    const DemoItem* withStock = nullptr;
    for (const auto& item : items)
        if (!item.stockName.empty())
            withStock = &item;
    ASSERT_NE(withStock, nullptr);
    for (const std::string& word :
        {withStock->stockCode, withStock->stockName, withStock->stockName.substr(0, 6)}) {
        auto hits = search.Search(word, m_now);
        ASSERT_FALSE(hits.empty()) << word;
        bool found = false;
        for (const auto& h : hits) {
            found |= h.id == withStock->id;
            EXPECT_NE(h.type, -1);
        }
        EXPECT_TRUE(found) << word;
    }
    // Several words must all match; nothing matches nonsense; odd input finds nothing.
    EXPECT_FALSE(search.Search(withStock->stockName + " " + withStock->stockCode, m_now).empty());
    EXPECT_TRUE(search.Search(withStock->stockName + " 不存在的词语", m_now).empty());
    EXPECT_TRUE(search.Search("\"'; DROP TABLE search_items; --", m_now).empty());
    EXPECT_TRUE(search.Search("", m_now).empty());
    EXPECT_TRUE(search.Search("a b c d e f", m_now).empty());
    EXPECT_FALSE(search.Search(withStock->stockCode, m_now).empty()); // the table is still there
}

// Words of one or two characters are looked up in their own table; they must find exactly what
// a scan of every item finds, letter case of ASCII aside.
TEST_F(StoreTest, ShortWordsFindWhatAScanFinds)
{
    DemoContent content;
    SearchIndex search(*m_db, content);
    ASSERT_GT(search.EnsureRange({2026, 2, 1}, {2026, 3, 31}), 300);
    auto scan = [&](const std::string& word) {
        std::vector<std::int64_t> ids;
        auto c = m_db->Acquire();
        auto q = c->Prepare("SELECT id FROM search_items WHERE instr(lower(title || ' ' || stock "
                            "|| ' ' || code), lower(?)) > 0 ORDER BY abs(item_time - ?), id "
                            "LIMIT 100");
        q.Bind(1, word).Bind(2, m_now);
        while (q.Step())
            ids.push_back(q.Int(0));
        return ids;
    };
    const DemoItem item = content.DayItems(Channel::Ckzx, {2026, 3, 2}).front();
    const std::string firstChar = item.title.substr(0, 3), firstTwo = item.title.substr(0, 6);
    for (const std::string& word : {firstChar, firstTwo, std::string("股"), std::string("60"),
             std::string("0"), std::string("A"), std::string("a"), std::string("报告")}) {
        std::vector<std::int64_t> found;
        for (const auto& hit : search.Search(word, m_now))
            found.push_back(hit.id);
        EXPECT_EQ(found, scan(word)) << word;
    }
    EXPECT_FALSE(search.Search(firstTwo, m_now).empty());
}

// A database of the first schema (no short-word table, the version in PRAGMA user_version) is
// brought up to date when opened; one from a newer program is refused.
TEST_F(StoreTest, AnOlderSchemaIsUpgradedAndANewerOneRefused)
{
    DemoContent content;
    {
        SearchIndex search(*m_db, content);
        search.EnsureRange({2026, 3, 1}, {2026, 3, 3});
        auto c = m_db->Acquire();
        c->Execute("DROP TABLE search_short; DROP TABLE schema_version; PRAGMA user_version=1;");
    }
    m_db.reset();
    m_db = std::make_unique<Database>(m_dir / "kestrix.db");
    SearchIndex search(*m_db, content);
    search.MarkReady();
    const DemoItem item = content.DayItems(Channel::Tzrl, {2026, 3, 2}).front();
    bool found = false;
    for (const auto& hit : search.Search(item.title.substr(0, 6), m_now))
        found |= hit.id == item.id;
    EXPECT_TRUE(found) << item.title;
    {
        auto c = m_db->Acquire();
        auto q = c->Prepare("SELECT version FROM schema_version");
        ASSERT_TRUE(q.Step());
        EXPECT_EQ(q.Int(0), Database::kSchemaVersion);
        c->Execute("UPDATE schema_version SET version = version + 1");
    }
    m_db.reset();
    try {
        Database newer(m_dir / "kestrix.db");
        ADD_FAILURE() << "a newer schema was opened";
    } catch (const DbError& e) {
        EXPECT_EQ(
            e.what(), NewerSchemaMessage(Database::kSchemaVersion + 1, Database::kSchemaVersion));
    }
}
