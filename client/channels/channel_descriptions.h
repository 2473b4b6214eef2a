#pragma once
// The channels' captions and description texts, shown on each channel's description page.

#include <QString>

namespace kx {

struct ChannelDescription {
    QString title;
    QString text;
};

ChannelDescription QzxxDescription();
ChannelDescription TzrlDescription();
ChannelDescription CkzxDescription();
ChannelDescription JchgDescription();

} // namespace kx
