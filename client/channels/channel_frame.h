#pragma once
// What the four calendar channel frames share: the tool bar, the item grid sgDB, the lunar
// calendar with its hidden year and month lists, the embedded browser Swb1, and the handlers
// the frames have in common. Each frame (TframeCKZX, TframeTZRL, TframeQZXX, TframeJCHG) sets
// how it differs: which channel, whether the earliest-date guard applies, whether a date
// change loads the list, its tool bar.

#include "core/page_host.h"
#include "service/channel_kind.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QSplitter;
class QToolBar;
class QToolButton;

namespace kx {

class ItemGridView;
class LssCalendar;
class OfflineBar;
class ProgressBarIndicator;
class StringGrid;
class WebPane;

struct ChannelSession;

class ChannelFrame : public QWidget, public PageFrame {
    Q_OBJECT

public:
    ~ChannelFrame() override;

    ChannelKind Kind() const { return m_kind; }
    StringGrid* Grid() const { return m_grid; }

    // Shows the channel's description page in the browser.
    void PageShown(const PageRequest& request) override;
    void ShowDescriptionPage();

    // Handlers, by the form's control names.
    void LssCalendarChange(const QDate& date);
    void xpComboBox1Change(int index);
    virtual void xpComboBox2Change(int index);
    void sgDBSelectCell(int col, int row);
    void sgDBClickCell(int col, int row);
    void btnSetNoticeClick();
    void btnCollectClick();
    void btnRefClick();

    // Opens `url` in the browser beside the list (a link to one of the channel's items).
    void ShowContentPage(const QString& url);

protected:
    struct Traits {
        ChannelKind kind;
        PageId page;
        bool earliestDateGuard = true;
        bool setsHiddenLists = true;
        bool loadsOnDateChange = true;
        bool ticks = true;
        QString collectCaption; // "收藏" or "加入收藏"
        QString title; // the description page's title
        QString description;
    };

    ChannelFrame(PageHost& host, Traits traits, QWidget* parent);

    // Sets the calendar to today (which loads the day's list where a date change does).
    void OpenOnToday();
    // Adds a widget to the calendar panel's bottom row (the QZXX month buttons).
    void AddCalendarButton(QWidget* button);
    // The bar above the tool bar (the QZXX month tabs).
    void InsertAboveToolBar(QWidget* widget);
    // Adds a button at the end of the tool bar over the grid (TZRL's calendar export).
    void AddToolBarButton(QToolButton* button);
    // The calendar under the grid.
    LssCalendar* Calendar() const { return m_LssCalendar; }

    PageHost& m_host;
    // The chosen day and the row opened last, of the host's session.
    ChannelSession& m_channels;

private:
    void BuildControls();
    void FillStatusPanes(const QDate& date);
    void ShowGridMenu(const QPoint& point);

    // Controls, by their form names.
    QSplitter* m_pnlSplit = nullptr; // list side | browser side
    QWidget* m_pnlNotes = nullptr; // the list side: tool bar, grid, calendar
    QToolBar* m_bsSkinToolBar1 = nullptr; // tool bar over the grid
    QToolButton* m_btnSetNotice = nullptr;
    QToolButton* m_btnCollect = nullptr;
    QToolButton* m_btnRef = nullptr;
    OfflineBar* m_lblOffline = nullptr; // shown while the list is an offline copy
    ItemGridView* m_sgDB = nullptr;
    QWidget* m_RzSizePanel6 = nullptr; // the calendar panel under the grid
    LssCalendar* m_LssCalendar = nullptr;
    QLabel* m_lblYear = nullptr;
    QComboBox* m_xpComboBox1 = nullptr; // years, hidden
    QComboBox* m_xpComboBox2 = nullptr; // months, hidden
    QWidget* m_RzPanel1 = nullptr; // the browser side
    WebPane* m_Swb1 = nullptr; // browser showing the chosen item's page

    Traits m_traits;
    ChannelKind m_kind;
    StringGrid* m_grid;
    ProgressBarIndicator* m_progress;
    QWidget* m_calendarButtons = nullptr;
};

// The main window's page of a channel, and its frame (nullptr before its first use).
PageId ChannelPage(ChannelKind kind);
ChannelFrame* ChannelFrameOf(PageHost& host, ChannelKind kind);

} // namespace kx
