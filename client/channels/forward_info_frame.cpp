#include "channels/forward_info_frame.h"

#include "channels/channel_descriptions.h"
#include "channels/list_request.h"
#include "core/client_state.h"
#include "core/qt_dates.h"
#include "core/session.h"
#include "widgets/lss_calendar.h"

#include <QComboBox>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>

namespace kx {

TframeQZXX::TframeQZXX(PageHost& host, QWidget* parent)
    : ChannelFrame(host,
        Traits {.kind = ChannelKind::qzxx,
            .page = PageId::QZXX,
            .earliestDateGuard = true,
            .setsHiddenLists = true,
            .loadsOnDateChange = false,
            .ticks = true,
            .collectCaption = QStringLiteral("加入收藏"),
            .title = QzxxDescription().title,
            .description = QzxxDescription().text},
        parent)
{
    setObjectName(QStringLiteral("frameQZXX"));
    m_rztabemonth = new QTabBar(this);
    m_rztabemonth->setObjectName(QStringLiteral("rztabemonth"));
    m_rztabemonth->setExpanding(false);
    m_rztabemonth->setDrawBase(false);
    for (int month = 0; month < 12; ++month)
        m_rztabemonth->addTab(QString());
    InsertAboveToolBar(m_rztabemonth);

    m_RzBmpButton30 = new QToolButton(this);
    m_RzBmpButton30->setObjectName(QStringLiteral("RzBmpButton30"));
    m_RzBmpButton30->setArrowType(Qt::LeftArrow);
    m_RzBmpButton30->setToolTip(QStringLiteral("上一月"));
    m_RzBmpButton30->setAccessibleName(m_RzBmpButton30->toolTip());
    m_RzBmpButton31 = new QToolButton(this);
    m_RzBmpButton31->setObjectName(QStringLiteral("RzBmpButton31"));
    m_RzBmpButton31->setArrowType(Qt::RightArrow);
    m_RzBmpButton31->setToolTip(QStringLiteral("下一月"));
    m_RzBmpButton31->setAccessibleName(m_RzBmpButton31->toolTip());
    AddCalendarButton(m_RzBmpButton30);
    AddCalendarButton(m_RzBmpButton31);

    connect(m_rztabemonth, &QTabBar::currentChanged, this, &TframeQZXX::rztabemonthChange);
    // A click on the tab that is already current chooses its month as well, so every shown
    // tab loads its list when clicked.
    connect(m_rztabemonth, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0 && index == m_rztabemonth->currentIndex())
            rztabemonthChange(index);
    });
    connect(m_RzBmpButton30, &QToolButton::clicked, this, &TframeQZXX::RzBmpButton30Click);
    connect(m_RzBmpButton31, &QToolButton::clicked, this, &TframeQZXX::RzBmpButton31Click);
    InitTabeMonth();
}

int MonthTabYear(int month, const QDate& shownFrom)
{
    return month >= shownFrom.month() ? shownFrom.year() : shownFrom.year() + 1;
}

void TframeQZXX::InitTabeMonth()
{
    m_tabsShownFrom = Today();
    Calendar()->SetDate(m_tabsShownFrom);
    static const char* const kCaptions[]
        = {"一月份信息", "二月份信息", "三月份信息", "四月份信息", "五月份信息", "六月份信息",
            "七月份信息", "八月份信息", "九月份信息", "十月份信息", "十一月份信息", "十二月份信息"};
    const int current = m_tabsShownFrom.month() - 1;
    {
        const QSignalBlocker block(m_rztabemonth);
        for (int i = 0; i < 12; ++i) {
            m_rztabemonth->setTabText(i, QString::fromUtf8(kCaptions[i]));
            m_rztabemonth->setTabVisible(i, false);
        }
        for (int step = 0; step < 3; ++step)
            m_rztabemonth->setTabVisible((current + step) % 12, true);
        m_rztabemonth->setCurrentIndex(current);
    }
    // The tab shown as chosen is this month's, and its list is the one on screen.
    rztabemonthChange(current);
}

void TframeQZXX::rztabemonthChange(int index)
{
    if (index < 0)
        return;
    const int month = index + 1;
    if (m_rztabemonth->isTabVisible(index)) {
        // A shown tab names one month of the three from the day the tabs were laid out, never
        // the month of the year the calendar was moved to since.
        const QDate first(MonthTabYear(month, m_tabsShownFrom), month, 1);
        Calendar()->SetDate(
            QDate(first.year(), month, std::min(Calendar()->Date().day(), first.daysInMonth())));
    } else {
        Calendar()->SetMonth(month); // a hidden tab, chosen through the month list
    }
    const QDate date = Calendar()->Date();
    SelectedDay& selected = m_channels.selected;
    selected.date = FromQDate(date);
    selected.year = date.year();
    selected.month = date.month();
    TList_Thread::Start(Grid(), ChannelKind::qzxx, m_channels, nullptr);
}

void TframeQZXX::xpComboBox2Change(int index)
{
    ChannelFrame::xpComboBox2Change(index);
    m_rztabemonth->setCurrentIndex(index);
}

void TframeQZXX::RzBmpButton30Click() { Calendar()->SetDate(Calendar()->Date().addMonths(-1)); }

void TframeQZXX::RzBmpButton31Click() { Calendar()->SetDate(Calendar()->Date().addMonths(1)); }

} // namespace kx
