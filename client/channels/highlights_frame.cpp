#include "channels/highlights_frame.h"

#include "channels/channel_descriptions.h"

namespace kx {

TframeJCHG::TframeJCHG(PageHost& host, QWidget* parent)
    : ChannelFrame(host,
        Traits {.kind = ChannelKind::jchg,
            .page = PageId::JCHG,
            .earliestDateGuard = true,
            .setsHiddenLists = true,
            .loadsOnDateChange = true,
            .ticks = false,
            .collectCaption = QString(),
            .title = JchgDescription().title,
            .description = JchgDescription().text},
        parent)
{
    setObjectName(QStringLiteral("frameJCHG"));
    OpenOnToday();
}

} // namespace kx
