#include "channels/frame_tzrl.h"

#include "channels/channel_descriptions.h"

namespace kx {

TframeTZRL::TframeTZRL(PageHost& host, QWidget* parent)
    : ChannelFrame(host,
                   Traits{.kind = ChannelKind::tzrl,
                          .page = PageId::TZRL,
                          .itemType = 0,
                          .earliestDateGuard = false,
                          .setsHiddenLists = false,
                          .loadsOnDateChange = true,
                          .ticks = true,
                          .collectCaption = QStringLiteral("收藏"),
                          .title = TzrlDescription().title,
                          .description = TzrlDescription().text},
                   parent)
{
    setObjectName(QStringLiteral("frameTZRL"));
    OpenOnToday();
}

} // namespace kx
