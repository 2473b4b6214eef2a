/*
 * Turns the service's answer to a password change into an outcome, and after an accepted change
 * rewrites the login's remembered password for the same user.
 */
#include "account/password_change.h"

#include "core/client_state.h"
#include "core/configuration.h"
#include "service/scramble.h"

#include <algorithm>

namespace kx {

PasswordChangeReply ReadPasswordChangeReply(std::string_view reply)
{
    PasswordChangeReply read;
    // Empty or all-digit replies other than these three stay Refused with no reason: "3" and ""
    // both end so, while "busy" also keeps its own text as the reason.
    if (reply == "0")
        read.outcome = PasswordChangeOutcome::Changed;
    else if (reply == "1")
        read.outcome = PasswordChangeOutcome::PasswordRefused;
    else if (reply == "2")
        read.outcome = PasswordChangeOutcome::ContactRefused;
    else if (!std::all_of(reply.begin(), reply.end(), [](char c) { return c >= '0' && c <= '9'; }))
        read.reason = GbString(reply);
    return read;
}

bool RememberChangedPassword(const TDe& state, std::string_view newPassword)
{
    IniFile ini = ConfigFile(state);
    const char* s = kConfigSection;
    // The login writes "pw" for the user of "ua", empty unless "pwrem" is ticked.
    if (!ini.ReadBool(s, "pwrem", false) || ini.ReadString(s, "pw", "").empty()
        || UnscrambleText(ini.ReadString(s, "ua", "")) != state.user.userName)
        return false;
    // Reached only when all three checks pass; the result is the write's own success.
    return ini.WriteString(s, "pw", ScrambleText(newPassword));
}

} // namespace kx
