/*
 * Refreshes the user's SMS quota and balance: get_smsnum sends GetSmsNumber for the user's uid and
 * passes the reply to ReadSmsReply, which reads two '^'-separated integers.
 */
#include "core/sms_balance.h"

#include "core/client_state.h"
#include "core/session.h"
#include "core/workspace_request.h"
#include "platform/network_info.h"
#include "service/http_client.h"
#include "service/reply_text.h"

namespace kx {

bool ReadSmsReply(std::string_view reply, TUser& user)
{
    if (reply.find('^') == std::string_view::npos)
        return false;
    const GbString escaped = EscapeReply(reply);
    const std::vector<GbString> fields = SplitDelimited(escaped, '^');
    if (fields.size() < 2)
        return false;
    // Both numbers are parsed before either is stored, so "50^abc" sets neither the quota nor the
    // balance.
    try {
        const int quota = ReplyInt(UnescapeField(fields[0]));
        const int balance = ReplyInt(UnescapeField(fields[1]));
        user.smsQuota = quota;
        user.smsBalance = balance;
        return true;
    } catch (const ReplyFormatError&) {
        return false;
    }
}

bool get_smsnum(ClientSession& session)
{
    if (!IsOnline())
        return false;
    TDe& state = session.state;
    bool updated = false;
    try {
        const std::optional<GbString> reply
            = WorkspaceRequest(session, command::GetSmsNumber(state.user.uid));
        if (reply)
            updated = ReadSmsReply(*reply, state.user);
    } catch (const std::exception&) {
        // the numbers stay as they were
    }
    // Runs whether the request succeeded, returned nothing or threw.
    session.http.Disconnect();
    return updated;
}

} // namespace kx
