/*
 * Sends link clicks from embedded browsers to the main window through one host pointer kept for
 * the process. FollowLink decides from the kind of the call in the session state. OpenChannelItem
 * checks the id strictly, shows the channel's page and sends its frame's browser to the item's
 * content page.
 */
#include "channels/channel_links.h"

#include "channels/channel_feed.h"
#include "channels/channel_frame.h"
#include "core/client_state.h"
#include "core/page_host.h"
#include "core/session.h"
#include "service/channel_addresses.h"
#include "service/channel_kind.h"
#include "service/gb_qstring.h"
#include "web/link_click_filter.h"

namespace kx {

namespace {

PageHost*& HostSlot()
{
    // A function-local static, so there is one host for the whole process; it is nullptr until
    // SetChannelPageHost sets it.
    static PageHost* host = nullptr;
    return host;
}

} // namespace

void SetChannelPageHost(PageHost* host)
{
    HostSlot() = host;
    // FollowLink is installed only while there is a host for it to use.
    SetLinkFollower(host ? std::function<void(const QString&)>(FollowLink) : nullptr);
}

PageHost* ChannelPageHost() { return HostSlot(); }

void FollowLink(const QString& address)
{
    PageHost* host = ChannelPageHost();
    if (!host)
        return;
    const TDe& state = host->Session().state;
    const CallKind kind = state.currentCallKind;
    if (kind == CallKind::OutsidePage) {
        host->SetSiteLink(address);
        host->OpenSiteLink();
        return;
    }
    if (ChannelOfCallKind(kind))
        OpenChannelItem(FromGb(state.currentCall.target), kind);
    // any other kind: the click stays consumed and nothing opens
}

void OpenChannelItem(const QString& idText, CallKind callKind)
{
    const std::optional<ChannelKind> channel = ChannelOfCallKind(callKind);
    // Spaces around the id are trimmed first, so " 42 " gives 42, while "42a" gives no id and
    // nothing opens.
    const std::optional<std::int32_t> id = StrictDecimal(idText.trimmed().toStdString());
    PageHost* host = ChannelPageHost();
    if (!channel || !id || !host)
        return;
    host->RestoreMainWindow();
    // The page is shown before the frame is looked up, because showing it is what creates the
    // frame.
    host->ShowPage(ChannelPage(*channel));
    if (ChannelFrame* frame = ChannelFrameOf(*host, *channel))
        frame->ShowContentPage(QString::fromStdString(
            ContentPageUrl(host->Session().state.settings.serviceHost, *channel, *id)));
}

} // namespace kx
