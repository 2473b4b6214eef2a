#pragma once
// What the windows, frames and hooks of a run work on: the state of the logged-in user, the one
// HTTP connection to the service, and the selection the item grids share. The main window holds
// the session over the state and client main() gives it, and hands it on to every frame and hook
// through PageHost::Session(); the frames reach for no process-wide instance themselves.

#include "core/channel_session.h"
#include "text/gb_text.h"

namespace kx {

struct TDe;
class HttpClient;

// The selection the item grids share.
struct WorkspaceState {
    // "type=" + ItemType + "%26infoid=" + ids: the ticked items handed to the reminder dialog
    // or to the collect command. Rebuilt by every action that uses it; empty when nothing was
    // ticked.
    GbString pendingSelection;
    // The list index of the item chosen last (the page opened, the one ticked entry edited).
    int selectedItemIndex = -1;
};

struct ClientSession {
    TDe& state;
    HttpClient& http;
    WorkspaceState workspace;
    // The chosen day and the row opened last.
    ChannelSession channels;
};

} // namespace kx
