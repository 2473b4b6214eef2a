/*
 * Keeps accounts in the accounts table, using connections leased from Database. Every write runs
 * inside a Transaction, which commits on success and rolls back when left early or on an
 * exception. Authenticate reads the stored hash, verifies the password without holding a
 * transaction, then rechecks the lock and updates the failure count inside one. Callers record a
 * successful login separately with RecordLogin. SignUp and EnsureDemoAccount answer a
 * unique-constraint failure on insert as an account created by another instance in the meantime.
 */
#include "account_store.h"

#include "command_values.h"
#include "db_error.h"

#include <cstdio>

namespace kx::standin {
namespace {

// ReadAccount reads these columns by position, so a new column must go at the end or the indexes
// there must change. The trailing space lets callers append a WHERE clause directly.
constexpr const char* kSelectAccount = "SELECT id, name, org_id, mobile, mail, region, "
                                       "account_mark, created_at, valid_until, login_count, "
                                       "last_login, sms_quota, sms_balance FROM accounts ";

AccountRecord ReadAccount(const Connection::Query& q)
{
    AccountRecord a;
    a.uid = q.Int(0);
    a.name = q.Text(1);
    a.orgId = static_cast<int>(q.Int(2));
    a.mobile = q.Text(3);
    a.mail = q.Text(4);
    a.region = q.Text(5);
    a.accountMark = q.Text(6);
    a.createdAt = q.Int(7);
    // valid_until is stored as a day number and turned into a civil date here.
    a.validUntil = CivilFromDays(q.Int(8));
    a.loginCount = static_cast<int>(q.Int(9));
    // last_login stays NULL until RecordLogin first runs, so an account that has never logged in
    // reports its creation time.
    a.lastLogin = q.IsNull(10) ? a.createdAt : q.Int(10);
    a.smsQuota = static_cast<int>(q.Int(11));
    a.smsBalance = static_cast<int>(q.Int(12));
    char code[24];
    // Derived from the uid, zero-padded to six digits: uid 10001 gives KX010001, and a uid above
    // 999999 simply prints wider. The 24-byte buffer holds KX plus any 64-bit value and the
    // terminator.
    std::snprintf(code, sizeof code, "KX%06lld", static_cast<long long>(a.uid));
    a.accountCode = code;
    return a;
}

} // namespace

AccountStore::AccountStore(Database& db, PasswordHasher hasher, LoginPolicy policy)
    : m_db(db)
    , m_hasher(hasher)
    , m_policy(policy)
{
}

LoginOutcome AccountStore::Authenticate(
    std::string_view name, std::string_view password, WallTime now)
{
    auto c = m_db.Acquire();
    std::int64_t uid = 0;
    std::string hash;
    std::int64_t lockedUntil = 0;
    bool suspended = false;
    {
        auto q = c->Prepare(
            "SELECT id, pw_hash, locked_until, suspended FROM accounts WHERE name = ?");
        q.Bind(1, name);
        if (!q.Step())
            return {LoginStatus::UnknownUser, {}};
        uid = q.Int(0);
        hash = q.Text(1);
        lockedUntil = q.Int(2);
        suspended = q.Int(3) != 0;
    }
    // The lock is checked first, before the slow hash. A locked_until of 0 means not locked, since
    // any current time is greater.
    if (lockedUntil > now)
        return {LoginStatus::Locked, {}};
    // The slow hash runs outside any transaction; the lock is checked again inside the one that
    // counts the outcome, so that tries running side by side are counted one after the other:
    // once one of them has locked the account, the others answer Locked whatever their password,
    // and a right password that comes after the lock neither logs in nor clears it.
    const bool right = PasswordHasher::Verify(password, hash);
    Transaction tx(*c);
    {
        auto q = c->Prepare(
            std::string("SELECT locked_until FROM accounts WHERE id = ?") + m_db.LockRows());
        q.Bind(1, uid);
        if (!q.Step())
            return {LoginStatus::UnknownUser, {}};
        if (q.Int(0) > now)
            return {LoginStatus::Locked, {}};
    }
    if (!right) {
        auto q = c->Prepare("UPDATE accounts SET failed_logins = failed_logins + 1 WHERE id = ? "
                            "RETURNING failed_logins");
        q.Bind(1, uid);
        // RETURNING gives the new count as a row. Step reads it, and Run finishes the statement
        // before the lock decision. Example with maxFailures 5: the fourth failure returns 4 and
        // answers WrongPassword. The fifth returns 5, resets the count to 0, sets locked_until to
        // now plus 900 seconds and answers Locked.
        q.Step();
        const std::int64_t failures = q.Int(0);
        q.Run();
        LoginStatus status = LoginStatus::WrongPassword;
        if (failures >= m_policy.maxFailures) {
            auto lock = c->Prepare(
                "UPDATE accounts SET failed_logins = 0, locked_until = ? WHERE id = ?");
            lock.Bind(1, now + m_policy.lockSeconds).Bind(2, uid).Run();
            status = LoginStatus::Locked;
        }
        tx.Commit();
        return {status, {}};
    }
    // A right password clears the count and any expired lock, including on a suspended account,
    // before suspension is checked.
    c->Prepare("UPDATE accounts SET failed_logins = 0, locked_until = 0 WHERE id = ?")
        .Bind(1, uid)
        .Run();
    tx.Commit();
    if (suspended)
        return {LoginStatus::Suspended, {}};
    // The full record is read after the commit, outside the transaction.
    auto q = c->Prepare(std::string(kSelectAccount) + "WHERE id = ?");
    q.Bind(1, uid);
    if (!q.Step())
        return {LoginStatus::UnknownUser, {}};
    return {LoginStatus::Ok, ReadAccount(q)};
}

void AccountStore::RecordLogin(AccountRecord& account, WallTime now)
{
    auto c = m_db.Acquire();
    Transaction tx(*c);
    c->Prepare("UPDATE accounts SET login_count = login_count + 1, last_login = ? WHERE id = ?")
        .Bind(1, now)
        .Bind(2, account.uid)
        .Run();
    tx.Commit();
    // Keeps the caller's copy in step with the row without reading it again. Its lastLogin
    // deliberately stays the previous value.
    ++account.loginCount;
}

SignUpResult AccountStore::SignUp(std::string_view name, std::string_view password,
    std::string_view mail, std::string_view mobile, int orgId, WallTime now)
{
    // Validation runs before the costly hash and any database work. An empty mobile is accepted;
    // any other mobile, and every other field, must pass its check.
    if (!IsValidAccountName(name) || !IsValidPassword(password) || !IsValidMail(mail)
        || (!mobile.empty() && !IsValidMobile(mobile)))
        return SignUpResult::Invalid;
    std::string hash = m_hasher.Hash(password);
    auto c = m_db.Acquire();
    Transaction tx(*c);
    {
        auto q = c->Prepare("SELECT 1 FROM accounts WHERE name = ?");
        q.Bind(1, name);
        // This check catches the usual duplicate inside the transaction. The constraint catch
        // below covers a name inserted by another instance after it.
        if (q.Step())
            return SignUpResult::NameTaken;
    }
    auto insert = c->Prepare(
        "INSERT INTO accounts(name, pw_hash, org_id, mobile, mail, region, account_mark, "
        "created_at, valid_until, sms_quota, sms_balance) "
        "VALUES(?, ?, ?, ?, ?, '', '免费版', ?, ?, 10, 10)");
    insert.Bind(1, name)
        .Bind(2, hash)
        .Bind(3, orgId)
        .Bind(4, mobile)
        .Bind(5, mail)
        .Bind(6, now)
        .Bind(7, DayNumberOf(now) + 365);
    try {
        insert.Run();
        tx.Commit();
    } catch (const DbError& e) {
        if (e.IsConstraint()) // the same name, signed up at the same time on another instance
            return SignUpResult::NameTaken;
        // Any other database error propagates, and the Transaction destructor rolls the insert
        // back.
        throw;
    }
    return SignUpResult::Created;
}

std::optional<std::int64_t> AccountStore::EnsureDemoAccount(
    std::string_view name, std::string_view password, WallTime now)
{
    // Checked on its own leased connection before the transaction. A concurrent creation is caught
    // by the constraint handler below.
    if (FindId(name))
        return std::nullopt;
    std::string hash = m_hasher.Hash(password);
    auto c = m_db.Acquire();
    Transaction tx(*c);
    // The first account gets uid 10001; later ones follow it.
    std::int64_t id = 10001;
    {
        auto q = c->Prepare("SELECT max(id) FROM accounts");
        // On an empty table, max(id) is NULL and 10001 stays. Otherwise, for example, a largest id
        // of 10007 gives 10008.
        if (q.Step() && !q.IsNull(0))
            id = q.Int(0) + 1;
    }
    auto insert = c->Prepare("INSERT INTO accounts(id, name, pw_hash, org_id, mobile, mail, "
                             "region, account_mark, created_at, valid_until, sms_quota, "
                             "sms_balance) VALUES(?, ?, ?, 1, '13800000000', "
                             "'demo@example.com', '上海', '标准版', ?, ?, 100, 20)");
    // The demo account is valid for 3650 days.
    insert.Bind(1, id).Bind(2, name).Bind(3, hash).Bind(4, now).Bind(5, DayNumberOf(now) + 3650);
    try {
        insert.Run();
        // The id was given explicitly, so FollowIds moves a PostgreSQL id sequence past it; on
        // SQLite it does nothing.
        m_db.FollowIds(*c, "accounts");
        tx.Commit();
    } catch (const DbError& e) {
        if (e.IsConstraint()) // made by another instance starting at the same time
            return std::nullopt;
        throw;
    }
    return id;
}

std::optional<AccountRecord> AccountStore::Find(std::int64_t uid)
{
    auto c = m_db.Acquire();
    auto q = c->Prepare(std::string(kSelectAccount) + "WHERE id = ?");
    q.Bind(1, uid);
    if (!q.Step())
        return std::nullopt;
    return ReadAccount(q);
}

std::optional<std::int64_t> AccountStore::FindId(std::string_view name)
{
    auto c = m_db.Acquire();
    auto q = c->Prepare("SELECT id FROM accounts WHERE name = ?");
    q.Bind(1, name);
    if (!q.Step())
        return std::nullopt;
    return q.Int(0);
}

void AccountStore::ChangePassword(std::int64_t uid, std::string_view password)
{
    std::string hash = m_hasher.Hash(password);
    auto c = m_db.Acquire();
    Transaction tx(*c);
    c->Prepare("UPDATE accounts SET pw_hash = ? WHERE id = ?").Bind(1, hash).Bind(2, uid).Run();
    tx.Commit();
}

void AccountStore::ChangeContact(std::int64_t uid, std::string_view mobile, std::string_view mail)
{
    auto c = m_db.Acquire();
    Transaction tx(*c);
    c->Prepare("UPDATE accounts SET mobile = ?, mail = ? WHERE id = ?")
        .Bind(1, mobile)
        .Bind(2, mail)
        .Bind(3, uid)
        .Run();
    tx.Commit();
}

bool AccountStore::SetSuspended(std::string_view name, bool suspended)
{
    auto c = m_db.Acquire();
    Transaction tx(*c);
    c->Prepare("UPDATE accounts SET suspended = ? WHERE name = ?")
        .Bind(1, suspended ? 1 : 0)
        .Bind(2, name)
        .Run();
    // Counts the rows matched by name, so 0 means no such account and the answer is false.
    const bool changed = c->Changes() > 0;
    tx.Commit();
    return changed;
}

bool AccountStore::Unlock(std::string_view name)
{
    auto c = m_db.Acquire();
    Transaction tx(*c);
    c->Prepare("UPDATE accounts SET failed_logins = 0, locked_until = 0 WHERE name = ?")
        .Bind(1, name)
        .Run();
    // As in SetSuspended: false when no account has that name.
    const bool changed = c->Changes() > 0;
    tx.Commit();
    return changed;
}

AccountStore::SmsAllowance AccountStore::Sms(std::int64_t uid)
{
    auto c = m_db.Acquire();
    auto q = c->Prepare("SELECT sms_quota, sms_balance FROM accounts WHERE id = ?");
    q.Bind(1, uid);
    // An unknown uid answers a quota and balance of 0.
    if (!q.Step())
        return {};
    return {static_cast<int>(q.Int(0)), static_cast<int>(q.Int(1))};
}

} // namespace kx::standin
