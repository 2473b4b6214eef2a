#pragma once
// What a left press on a link in an embedded browser does: the link goes to the link follower
// (the channels' FollowLink once their pages are registered), then the reminder tip window
// closes.

#include <QString>

#include <functional>

class QWebEngineView;

namespace kx {

// Installs the filter into a browser: every embedded browser that shows pages (the channel
// frames', the search frame's, the workspace frames', the tip window's) gets it once.
void LinkClickFilter(QWebEngineView* view);

// Where the pressed links go; nothing follows them while none is set.
void SetLinkFollower(std::function<void(const QString& address)> follow);

// How the reminder tip window is closed after a link press (set by the tip window).
void SetTipWindowCloser(std::function<void()> close);

} // namespace kx
