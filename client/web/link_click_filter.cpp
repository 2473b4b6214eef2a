/*
 * Keeps two process-wide callbacks in function-local statics and connects each view's
 * WebLinkBridge to them. A pressed link is handed to the follower first, and the tip window is
 * closed after that.
 */
#include "web/link_click_filter.h"

#include "web/web_link_bridge.h"

#include <QWebEngineView>

namespace kx {

namespace {

std::function<void(const QString&)>& Follower()
{
    static std::function<void(const QString&)> follow;
    return follow;
}

std::function<void()>& TipCloser()
{
    static std::function<void()> close;
    return close;
}

} // namespace

void SetLinkFollower(std::function<void(const QString&)> follow) { Follower() = std::move(follow); }
void SetTipWindowCloser(std::function<void()> close) { TipCloser() = std::move(close); }

void LinkClickFilter(QWebEngineView* view)
{
    WebLinkBridge* bridge = WebLinkBridge::Install(view);
    // The kxFollowsLinks property marks a bridge that is already connected, so installing twice
    // into one view does not follow a link twice.
    if (!bridge || bridge->property("kxFollowsLinks").toBool())
        return;
    bridge->setProperty("kxFollowsLinks", true);
    // The callbacks are read at press time, so a follower set after installation still takes
    // effect.
    QObject::connect(bridge, &WebLinkBridge::LinkPressed, bridge, [](const QString& href) {
        if (Follower())
            Follower()(href);
        if (TipCloser())
            TipCloser()();
    });
}

} // namespace kx
