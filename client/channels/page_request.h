#pragma once
// Opening the content page of the row clicked in a channel grid (TWebShow_Thread), and the
// page addresses of search results.

#include "service/channel_kind.h"

#include <functional>
#include <optional>
#include <string>

namespace kx {

struct ClientSession;
class ProgressIndicator;
class StringGrid;

// Where a page routine sends the browser.
using Navigate = std::function<void(const std::string& url)>;

// The page routine of a channel grid, run on the window thread: the grid's current row opens
// the page of the item it holds and gets the opened mark. Nothing happens for no row or for
// the row whose page was opened last (the session's shownRow). CKZX and JCHG remember the row
// in shownRow, so a second click on it does nothing; TZRL and QZXX open it again. CKZX drives
// the progress indicator and always leaves it at 0. A row without an item of the channel opens
// nothing.
void RunPageRoutine(ClientSession& session, ChannelKind kind, StringGrid& grid,
    ProgressIndicator* progress, const Navigate& navigate);

class TWebShow_Thread {
public:
    // Hands the page routine to the window thread's event queue; the routine reads the grid's
    // current row when it runs. Dropped when the grid is gone by then.
    static void Start(ClientSession& session, StringGrid* grid, Navigate navigate, ChannelKind kind,
        ProgressIndicator* progress);

    TWebShow_Thread() = delete;
};

} // namespace kx
