#include "web/link_click_filter.h"

#include "service/channel_addresses.h"
#include "channels/channel_feed.h"
#include "channels/channel_frame.h"
#include "core/client_state.h"
#include "service/gb_qstring.h"
#include "core/page_host.h"
#include "web/web_link_bridge.h"
#include "web/web_pane.h"

#include <QPointer>
#include <QWebEngineView>

namespace kx {

namespace {

PageHost*& HostSlot()
{
    static PageHost* host = nullptr;
    return host;
}

std::function<void()>& TipCloser()
{
    static std::function<void()> close;
    return close;
}

} // namespace

void SetChannelPageHost(PageHost* host) { HostSlot() = host; }
PageHost* ChannelPageHost() { return HostSlot(); }
void SetTipWindowCloser(std::function<void()> close) { TipCloser() = std::move(close); }

void LinkClickFilter(QWebEngineView* view)
{
    WebLinkBridge* bridge = WebLinkBridge::Install(view);
    if (!bridge || bridge->property("kxFollowsLinks").toBool())
        return;
    bridge->setProperty("kxFollowsLinks", true);
    QObject::connect(bridge, &WebLinkBridge::LinkPressed, bridge, [](const QString& href) {
        FollowLink(href);
        if (TipCloser())
            TipCloser()();
    });
}

void FollowLink(const QString& address)
{
    const TDe& state = ClientState();
    const int kind = state.currentCallKind;
    if (kind == 9) {
        if (PageHost* host = ChannelPageHost()) {
            host->SetSiteLink(address);
            host->OpenSiteLink();
        }
        return;
    }
    if (ChannelOfCallKind(kind))
        OpenChannelItem(FromGb(state.currentCall.target), kind);
    // any other kind: the click stays consumed and nothing opens
}

void OpenChannelItem(const QString& idText, int callKind)
{
    const std::optional<ChannelKind> channel = ChannelOfCallKind(callKind);
    const std::optional<std::int32_t> id = StrictDecimal(idText.trimmed().toStdString());
    PageHost* host = ChannelPageHost();
    if (!channel || !id || !host)
        return;
    host->RestoreMainWindow();
    host->ShowPage(ChannelPage(*channel));
    if (ChannelFrame* frame = ChannelFrameOf(*host, *channel))
        frame->Swb1->Navigate(QString::fromStdString(ContentPageUrl(*channel, *id)));
}

} // namespace kx
