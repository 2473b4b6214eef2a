#pragma once
// Following a link pressed in an embedded browser (web/link_click_filter.h). What happens
// depends on the kind of the reminder shown last (currentCallKind): an outside page opens through
// the main window's site link (http and https only), a channel item opens in its channel,
// anything else opens nothing.

#include "service/channel_kind.h"

#include <QString>

namespace kx {

class PageHost;

void FollowLink(const QString& address);

// Brings the main window back, chooses the channel's page (creating its frame if needed,
// with its description page) and sends the frame's browser to the item's content page.
// `idText` must be a decimal item id; anything else opens nothing.
void OpenChannelItem(const QString& idText, CallKind callKind);

// The main window the jumps go through; set when the channel pages are registered. Setting a
// host also makes FollowLink the link follower of every filtered browser; nullptr stops both.
void SetChannelPageHost(PageHost* host);
PageHost* ChannelPageHost();

} // namespace kx
