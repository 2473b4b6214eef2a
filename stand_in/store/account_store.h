#pragma once
// Accounts: sign-up, login with failure counting and lock-out, suspension, profile and password
// changes, and the SMS allowance.

#include "database.h"
#include "password_hasher.h"
#include "records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kx::standin {

enum class LoginStatus {
    Ok = 0,
    UnknownUser = 1,
    WrongPassword = 2,
    Locked = 3,
    Suspended = 4,
    Busy = 5
};

struct LoginPolicy {
    int maxFailures = 5; // failed tries in a row that lock the account
    int lockSeconds = 15 * 60; // how long it stays locked
};

struct LoginOutcome {
    LoginStatus status = LoginStatus::UnknownUser;
    AccountRecord account; // filled when the password was right
};

enum class SignUpResult { Created, NameTaken, Invalid };

class AccountStore {
public:
    AccountStore(Database& db, PasswordHasher hasher, LoginPolicy policy);

    // Checks name and password. A wrong password counts towards the lock-out; the try that
    // reaches the limit locks the account and answers Locked. A right password on a locked
    // account still answers Locked. On success the failure count is cleared; Suspended is
    // answered only after the password was right.
    LoginOutcome Authenticate(std::string_view name, std::string_view password, WallTime now);
    // Counts a login that opened a session; `account.lastLogin` keeps the login before it.
    void RecordLogin(AccountRecord& account, WallTime now);

    SignUpResult SignUp(std::string_view name, std::string_view password, std::string_view mail,
        std::string_view mobile, int orgId, WallTime now);
    // Creates the demo account with its sample settings when no account of that name exists.
    // Answers its uid, or nothing when it existed already.
    std::optional<std::int64_t> EnsureDemoAccount(
        std::string_view name, std::string_view password, WallTime now);

    std::optional<AccountRecord> Find(std::int64_t uid);
    std::optional<std::int64_t> FindId(std::string_view name);

    void ChangePassword(std::int64_t uid, std::string_view password);
    void ChangeContact(std::int64_t uid, std::string_view mobile, std::string_view mail);

    bool SetSuspended(std::string_view name, bool suspended);
    bool Unlock(std::string_view name);

    struct SmsAllowance {
        int quota = 0;
        int balance = 0;
    };
    SmsAllowance Sms(std::int64_t uid);

private:
    Database& m_db;
    PasswordHasher m_hasher;
    LoginPolicy m_policy;
};

} // namespace kx::standin
