#include "channels/channel_pages.h"

#include "channels/channel_links.h"
#include "channels/channel_lists.h"
#include "channels/forward_info_frame.h"
#include "channels/highlights_frame.h"
#include "channels/investment_calendar_frame.h"
#include "channels/reference_info_frame.h"
#include "channels/search_frame.h"
#include "core/page_host.h"
#include "service/date_time.h"
#include "web/link_click_filter.h"

namespace kx {

void RegisterChannelPages(PageRegistry& pages)
{
    pages.Register(PageId::QZXX, [](PageHost& host, QWidget* parent) -> QWidget* {
        SetChannelPageHost(&host);
        return new TframeQZXX(host, parent);
    });
    pages.Register(PageId::TZRL, [](PageHost& host, QWidget* parent) -> QWidget* {
        SetChannelPageHost(&host);
        return new TframeTZRL(host, parent);
    });
    pages.Register(PageId::CKZX, [](PageHost& host, QWidget* parent) -> QWidget* {
        SetChannelPageHost(&host);
        return new TframeCKZX(host, parent);
    });
    pages.Register(PageId::JCHG, [](PageHost& host, QWidget* parent) -> QWidget* {
        SetChannelPageHost(&host);
        return new TframeJCHG(host, parent);
    });
    pages.Register(PageId::Search, [](PageHost& host, QWidget* parent) -> QWidget* {
        SetChannelPageHost(&host);
        return new TframeSearch(host, parent);
    });
    pages.OnLogin([](PageHost& host) {
        SetChannelPageHost(&host);
        Channels().Stores().Clear();
    });
    pages.OnTimer1([](PageHost&) { Channels().ExpireChannelLists(NowDateTime()); });
}

} // namespace kx
