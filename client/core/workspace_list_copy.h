#pragma once
// Reading a workspace list (自选股, 我的提醒, 我的收藏, 工作日志) with its offline copy: every
// reply that reads as its list is kept for the logged-in user; when the service cannot be
// reached, the last one stands in, with the time it was fetched, so the page shows its last
// known content. A reply that does not read (a portal's page, a cut-off list) leaves the last
// good copy as it was.

#include "service/service_commands.h"
#include "text/gb_text.h"

#include <QString>

#include <exception>
#include <string>

namespace kx {

struct ClientSession;

struct WorkspaceList {
    GbString reply; // empty when there is neither an answer nor a copy
    bool fetched = false; // the reply came from the service
    QString offlineSince; // the reply is the copy fetched then (empty for a fresh reply)
    std::exception_ptr failure; // why the service did not answer (null when it did)
    std::string copyName; // the offline copy a fresh reply replaces once it has been read
    std::string account;

    // The failure to tell the user of: none when a copy stood in for the answer.
    std::exception_ptr ShownFailure() const { return offlineSince.isEmpty() ? failure : nullptr; }
};

// Sends a list command (without the online check); never throws for a failed request.
WorkspaceList FetchWorkspaceList(ClientSession& session, const ServiceCommand& command);

// Keeps a fresh reply as its list's offline copy (a copy that stood in stays as it is). Called
// once the reply has been read as the list.
void KeepOfflineCopy(const WorkspaceList& list);

} // namespace kx
