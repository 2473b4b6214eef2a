#pragma once
// TframeQZXX: the monthly forward-looking information (每月前瞻信息). A date change only
// updates the status panes; the month tabs (this month and the next two) load a month's list,
// and the two calendar buttons step the calendar by a month.

#include "channels/channel_frame.h"

class QTabBar;
class QToolButton;

namespace kx {

class TframeQZXX : public ChannelFrame {
    Q_OBJECT

public:
    TframeQZXX(PageHost& host, QWidget* parent = nullptr);

    // Sets the calendar to now, captions the twelve month tabs and shows only this month's
    // and the next two months' tabs. No tab change happens, so the list stays empty until a
    // month is chosen.
    void InitTabeMonth();

    void rztabemonthChange(int index);
    void xpComboBox2Change(int index) override;
    void RzBmpButton30Click();
    void RzBmpButton31Click();

    QTabBar* rztabemonth = nullptr;       // month tabs
    QToolButton* RzBmpButton30 = nullptr; // 上一月
    QToolButton* RzBmpButton31 = nullptr; // 下一月
};

} // namespace kx
