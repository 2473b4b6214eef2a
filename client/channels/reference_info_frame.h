#pragma once
// TframeCKZX: reference information (参考资讯): a list per day, fetched once per expiry period;
// December 2009 cannot be entered.

#include "channels/channel_frame.h"

namespace kx {

class TframeCKZX : public ChannelFrame {
    Q_OBJECT

public:
    // The frame opens on today's date, which loads its list.
    TframeCKZX(PageHost& host, QWidget* parent = nullptr);
};

} // namespace kx
