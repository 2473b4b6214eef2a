#pragma once
// Reading a workspace list (自选股, 我的提醒, 我的收藏, 工作日志) with its offline copy: every
// reply is kept for the logged-in user; when the service cannot be reached, the last reply
// stands in, with the time it was fetched, so the page shows its last known content.

#include "service/service_commands.h"
#include "text/gb_text.h"

#include <QString>

#include <exception>

namespace kx {

struct ClientSession;

struct WorkspaceList {
    GbString reply; // empty when there is neither an answer nor a copy
    bool fetched = false; // the reply came from the service
    QString offlineSince; // the reply is the copy fetched then (empty for a fresh reply)
    std::exception_ptr failure; // why the service did not answer (null when it did)

    // The failure to tell the user of: none when a copy stood in for the answer.
    std::exception_ptr ShownFailure() const { return offlineSince.isEmpty() ? failure : nullptr; }
};

// Sends a list command (without the online check); never throws for a failed request.
WorkspaceList FetchWorkspaceList(ClientSession& session, const ServiceCommand& command);

} // namespace kx
