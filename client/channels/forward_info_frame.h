#pragma once
// TframeQZXX: the monthly forward-looking information (每月前瞻信息). A date change only
// updates the status panes; the month tabs (this month and the next two) load a month's list,
// and the two calendar buttons step the calendar by a month.

#include "channels/channel_frame.h"

#include <QDate>

class QTabBar;
class QToolButton;

namespace kx {

// The year of a month tab laid out in the month of `shownFrom`: the tabs show that month and
// the next two, so a month before it is one of next year.
int MonthTabYear(int month, const QDate& shownFrom);

class TframeQZXX : public ChannelFrame {
    Q_OBJECT

public:
    TframeQZXX(PageHost& host, QWidget* parent = nullptr);

    // Sets the calendar to today, captions the twelve month tabs, shows only this month's
    // and the next two months' tabs, chooses this month's tab and loads its list.
    void InitTabeMonth();

    void rztabemonthChange(int index);
    void xpComboBox2Change(int index) override;
    void RzBmpButton30Click();
    void RzBmpButton31Click();

private:
    QTabBar* m_rztabemonth = nullptr; // month tabs
    QToolButton* m_RzBmpButton30 = nullptr; // 上一月
    QToolButton* m_RzBmpButton31 = nullptr; // 下一月
    QDate m_tabsShownFrom; // the day the shown tabs were chosen by
};

} // namespace kx
