#include "account/password_change.h"

#include <algorithm>

namespace kx {

PasswordChangeReply ReadPasswordChangeReply(std::string_view reply)
{
    PasswordChangeReply read;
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

} // namespace kx
