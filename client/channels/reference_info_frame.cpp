#include "channels/reference_info_frame.h"

#include "channels/channel_descriptions.h"

namespace kx {

TframeCKZX::TframeCKZX(PageHost& host, QWidget* parent)
    : ChannelFrame(host,
        Traits {.kind = ChannelKind::ckzx,
            .page = PageId::CKZX,
            .earliestDateGuard = true,
            .setsHiddenLists = true,
            .loadsOnDateChange = true,
            .ticks = true,
            .collectCaption = QStringLiteral("收藏"),
            .title = CkzxDescription().title,
            .description = CkzxDescription().text},
        parent)
{
    setObjectName(QStringLiteral("frameCKZX"));
    OpenOnToday();
}

} // namespace kx
