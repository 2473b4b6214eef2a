/*
 * Turns the scripts used before a session exists into replies. Each script parses its command text
 * and checks the command name. It then answers the balance reply from the context's URLs, or runs
 * the login: authenticate through Accounts, open a session through Sessions, and record the login
 * only after the session exists. In both the login and the sign-up, a database error that reports
 * busy becomes a busy reply; any other database error goes on to the caller.
 */
#include "login_service.h"

#include "command_values.h"
#include "db_error.h"
#include "gb_text.h"
#include "replies.h"

namespace kx::standin {
namespace {

std::string_view Value(const ParsedCommand& c, std::string_view key)
{
    // A missing key reads as an empty view, so Login treats it like an empty entry.
    const std::string* v = c.Find(key);
    return v ? std::string_view(*v) : std::string_view();
}

std::string Status(LoginStatus s) { return std::to_string(static_cast<int>(s)); }

} // namespace

ScriptReply LoginService::BalanceScript(std::string_view text)
{
    ParsedCommand command;
    if (!ParseCommand(text, command))
        return ScriptReply::Error(400, "malformed command");
    if (command.name != "balance")
        return ScriptReply::Error(400, "unknown command");
    return ScriptReply::Text(m_context.Urls().BalanceReply());
}

ScriptReply LoginService::LoginScript(std::string_view text, WallTime now)
{
    ParsedCommand command;
    if (!ParseCommand(text, command))
        return ScriptReply::Error(400, "malformed command");
    if (command.name == "balance")
        return ScriptReply::Text(m_context.Urls().BalanceReply());
    if (command.name == "login_in")
        return Login(command, now);
    return ScriptReply::Error(400, "unknown command");
}

ScriptReply LoginService::Login(const ParsedCommand& command, WallTime now)
{
    // These length checks run before any database call. A trimmed name that is empty or longer
    // than 64 bytes answers unknown user, and a password longer than 256 bytes answers wrong
    // password.
    const std::string name = Trim(Value(command, "ua"));
    const std::string_view password = Value(command, "pw");
    if (name.empty() || name.size() > 64)
        return ScriptReply::Text(Status(LoginStatus::UnknownUser));
    if (password.size() > 256)
        return ScriptReply::Text(Status(LoginStatus::WrongPassword));
    try {
        LoginOutcome outcome = m_context.Accounts().Authenticate(name, password, now);
        if (outcome.status != LoginStatus::Ok)
            return ScriptReply::Text(Status(outcome.status));
        auto token = m_context.Sessions().Open(
            outcome.account.uid, Value(command, "cpid"), Value(command, "sn"), now);
        // No token means no session was opened, so the login is not recorded and the client is
        // told the service is busy.
        if (!token)
            return ScriptReply::Text(Status(LoginStatus::Busy));
        m_context.Accounts().RecordLogin(outcome.account, now);
        return ScriptReply::Text(
            LoginReply(outcome.account, m_context.Urls().CommandScript(*token)));
    } catch (const DbError& e) {
        if (e.IsBusy())
            return ScriptReply::Text(Status(LoginStatus::Busy));
        throw;
    }
}

ScriptReply LoginService::SignUp(const SignUpForm& form, bool partner, WallTime now)
{
    const std::string name = Trim(form.name);
    // Partner sign-ups skip the mobile check and pass an empty mobile with 7 instead of 1.
    if (!IsValidGb(form.mail) || (!partner && !IsValidMobile(form.mobile)))
        return ScriptReply::Text("3");
    try {
        switch (m_context.Accounts().SignUp(name, form.password, GbToUtf8(form.mail),
            partner ? "" : form.mobile, partner ? 7 : 1, now)) {
        case SignUpResult::Created:
            return ScriptReply::Text("1");
        case SignUpResult::NameTaken:
            return ScriptReply::Text("2");
        case SignUpResult::Invalid:
            return ScriptReply::Text("3");
        }
    } catch (const DbError& e) {
        if (e.IsBusy())
            return ScriptReply::Text("5");
        throw;
    }
    // Reached only when the result matches none of the cases above.
    return ScriptReply::Text("3");
}

} // namespace kx::standin
