#include "core/workspace_list_copy.h"

#include "core/client_state.h"
#include "core/offline_cache.h"
#include "core/session.h"
#include "core/workspace_request.h"

#include <exception>

namespace kx {

namespace {

// A list is named by its command alone (the values after "?" change with the day), and kept
// per account.
std::string CopyName(const ServiceCommand& command)
{
    return "workspace:" + command.text.substr(0, command.text.find('?'));
}

} // namespace

WorkspaceList FetchWorkspaceList(ClientSession& session, const ServiceCommand& command)
{
    WorkspaceList list;
    list.copyName = CopyName(command);
    list.account = std::to_string(session.state.user.uid);
    try {
        list.reply
            = WorkspaceRequest(session, command, {.checkOnline = false}).value_or(GbString());
        list.fetched = true;
        return list;
    } catch (const std::exception&) {
        // the service is out of reach: the copy, if any
        list.failure = std::current_exception();
    }
    if (std::optional<OfflineCopy> copy = ContentCache().Find(list.copyName, list.account)) {
        list.reply = std::move(copy->body);
        list.offlineSince = copy->fetched;
    }
    return list;
}

void KeepOfflineCopy(const WorkspaceList& list)
{
    if (list.fetched)
        ContentCache().Store(list.copyName, list.reply, list.account);
}

} // namespace kx
