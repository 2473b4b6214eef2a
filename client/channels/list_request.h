#pragma once
// TList_Thread: one list request of a channel frame. It hands LoadChannelList to the window
// thread's event queue and is gone; requests run one after another in the order they were
// made, and each reads the selected date when it runs. A request whose grid is gone by then
// is dropped.

namespace kx {

class ProgressIndicator;
class StringGrid;

class TList_Thread {
public:
    // Starts the request at once; the caller keeps nothing.
    static void Start(StringGrid* grid, int kind, ProgressIndicator* progress);

    TList_Thread() = delete;
};

} // namespace kx
