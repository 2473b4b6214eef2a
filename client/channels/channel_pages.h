#pragma once
// Registers the channel frames, the search frame and the channels' hooks with the main
// window: the stores emptied at login, the lists marked stale on every Timer1 tick, and the
// main window as the target of jumps to channel items.

namespace kx {

class PageRegistry;

void RegisterChannelPages(PageRegistry& pages);

} // namespace kx
