#pragma once
// How the item grids and workspace frames send a command: unless told otherwise nothing is
// sent without a connection; spaces go as "%20"; the shared client waits at most 6000 ms for
// the reply; the connection is closed first, so each command uses a fresh one.

#include "service/service_commands.h"
#include "text/gb_text.h"

#include <optional>

namespace kx {

struct ClientSession;

struct WorkspaceRequestOptions {
    bool checkOnline = true; // send nothing when IsOnline() is false
};

// Answers the trimmed reply, or nothing when the online check stopped the request. Request
// errors raise HttpError to the caller, which decides what a failure does.
std::optional<GbString> WorkspaceRequest(
    ClientSession& session, const ServiceCommand& command, WorkspaceRequestOptions options = {});

} // namespace kx
