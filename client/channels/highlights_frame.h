#pragma once
// TframeJCHG: the highlights review (精彩回顾): always the same list, fetched on every date change;
// no tool bar and no tick column.

#include "channels/channel_frame.h"

namespace kx {

class TframeJCHG : public ChannelFrame {
    Q_OBJECT

public:
    // The frame opens on today's date, which loads its list.
    TframeJCHG(PageHost& host, QWidget* parent = nullptr);
};

} // namespace kx
