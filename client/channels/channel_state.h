#pragma once
// Selection state the four channel frames share.

namespace kx {

struct ChannelState {
    // The row last selected in the title column of any channel grid (-1 when none); one
    // value serves all four grids.
    int highlightRow = -1;
    // How often a channel calendar was moved into December 2009; every eleventh time the
    // explanation is shown.
    int earlyDateTries = 0;
};

// The process-wide instance.
ChannelState& SharedChannelState();

} // namespace kx
