#pragma once
// TList_Thread: one list request of a channel frame. It hands the list load (LoadChannelGrid)
// to the window thread's event queue and is gone; requests run one after another in the order
// they were made, and each reads the chosen day of its session when it runs. A request whose
// grid is gone by then is dropped.

#include "service/channel_kind.h"

namespace kx {

class ProgressIndicator;
class StringGrid;
struct ChannelSession;

class TList_Thread {
public:
    // Starts the request at once; the caller keeps nothing. `session` outlives the request.
    static void Start(
        StringGrid* grid, ChannelKind kind, ChannelSession& session, ProgressIndicator* progress);

    TList_Thread() = delete;
};

} // namespace kx
