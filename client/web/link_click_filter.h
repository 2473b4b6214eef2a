#pragma once
// What a left press on a link in an embedded browser does: the link goes to FollowLink, then
// the reminder tip window closes. FollowLink acts by the kind of the reminder shown last
// (currentCallKind): 9 opens the address through the main window's site link (http and https
// only), 5 to 8 open the reminder's item in its channel, anything else opens nothing.

#include "service/channel_kind.h"

#include <QString>

#include <functional>

class QWebEngineView;

namespace kx {

class PageHost;

// Installs the filter into a browser: every embedded browser that shows pages (the channel
// frames', the search frame's, the workspace frames', the tip window's) gets it once.
void LinkClickFilter(QWebEngineView* view);

void FollowLink(const QString& address);

// Brings the main window back, chooses the channel's page (creating its frame if needed,
// with its description page) and sends the frame's browser to the item's content page.
// `idText` must be a decimal item id; anything else opens nothing.
void OpenChannelItem(const QString& idText, int callKind);

// The main window the jumps go through; set when the channel pages are registered.
void SetChannelPageHost(PageHost* host);
PageHost* ChannelPageHost();

// How the reminder tip window is closed after a link press (set by the tip window).
void SetTipWindowCloser(std::function<void()> close);

} // namespace kx
