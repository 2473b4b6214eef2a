#pragma once
// TframeTZRL: the investment calendar (投资日历): a list per day, fetched on every date change; every date can be entered.

#include "channels/channel_frame.h"

namespace kx {

class TframeTZRL : public ChannelFrame {
    Q_OBJECT

public:
    // The frame opens on today's date, which loads its list.
    TframeTZRL(PageHost& host, QWidget* parent = nullptr);
};

} // namespace kx
