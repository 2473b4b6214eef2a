#include "channels/investment_calendar_frame.h"

#include "channels/channel_descriptions.h"
#include "channels/channel_lists.h"
#include "channels/investment_calendar_export.h"
#include "core/client_state.h"
#include "core/session.h"
#include "widgets/calendar_file.h"
#include "widgets/lss_calendar.h"
#include "widgets/message_box.h"

#include <QApplication>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace kx {

TframeTZRL::TframeTZRL(PageHost& host, QWidget* parent)
    : ChannelFrame(host,
        Traits {.kind = ChannelKind::tzrl,
            .page = PageId::TZRL,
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
    m_btnExportCalendar = new QToolButton(this);
    m_btnExportCalendar->setObjectName(QStringLiteral("btnExportCalendar"));
    m_btnExportCalendar->setAutoRaise(true);
    m_btnExportCalendar->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    m_btnExportCalendar->setText(QStringLiteral("导出到日历"));
    m_btnExportCalendar->setToolTip(QStringLiteral("把日历所示月份的投资日历导出为日历文件(.ics)"));
    m_btnExportCalendar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    AddToolBarButton(m_btnExportCalendar);
    connect(m_btnExportCalendar, &QToolButton::clicked, this, &TframeTZRL::btnExportCalendarClick);
    OpenOnToday();
}

void TframeTZRL::btnExportCalendarClick()
{
    const QString name = QStringLiteral("投资日历-%1-%2.ics")
                             .arg(Calendar()->Year())
                             .arg(Calendar()->Month(), 2, 10, QLatin1Char('0'));
    const QString path = AskCalendarFile(this, name);
    if (!path.isEmpty())
        ExportMonth(path);
}

bool TframeTZRL::ExportMonth(const QString& path)
{
    const std::string host = m_host.Session().state.settings.serviceHost;
    int daysRead = 0;
    std::vector<CalendarEvent> events;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        events = TzrlMonthEvents(
            [](const std::string& url, std::string& body) {
                std::vector<InfoItem> items;
                return Channels().FetchFeed(url, ChannelKind::tzrl, items, &body);
            },
            host, Calendar()->Year(), Calendar()->Month(), daysRead);
        QApplication::restoreOverrideCursor();
    }
    if (daysRead == 0) {
        ui::ShowError(this, QStringLiteral("无法读取本月的投资日历，请检查网络后重试。"));
        return false;
    }
    return SaveCalendarFile(this, path, WriteCalendar(events), static_cast<int>(events.size()));
}

} // namespace kx
