#include "core/workspace_request.h"

#include "core/client_state.h"
#include "service/http_client.h"
#include "platform/network_info.h"
#include "service/send_command.h"

namespace kx {

std::optional<GbString> WorkspaceRequest(const ServiceCommand& command,
                                         WorkspaceRequestOptions options)
{
    if (options.checkOnline && !IsOnline())
        return std::nullopt;
    ServiceCommand spaced = command;
    spaced.spacesAsPercent20 = true;
    const GbString reply = SendCommand(Http(), ClientState().commandBase, spaced,
                                       SendOptions{.setReadTimeout = true});
    return Trim(reply);
}

} // namespace kx
