/*
 * Sends one command through the session's HTTP client to its command base after an optional online
 * check, and answers the reply trimmed.
 */
#include "core/workspace_request.h"

#include "core/client_state.h"
#include "core/session.h"
#include "platform/network_info.h"
#include "service/http_client.h"
#include "service/send_command.h"

namespace kx {

std::optional<GbString> WorkspaceRequest(
    ClientSession& session, const ServiceCommand& command, WorkspaceRequestOptions options)
{
    if (options.checkOnline && !IsOnline())
        return std::nullopt;
    // A copy, so the caller's command keeps its own spacing setting.
    ServiceCommand spaced = command;
    spaced.spacesAsPercent20 = true;
    const GbString reply = SendCommand(
        session.http, session.state.commandBase, spaced, SendOptions {.setReadTimeout = true});
    return Trim(reply);
}

} // namespace kx
