/*
 * Builds and runs the page shared by the four calendar channel frames. A horizontal splitter holds
 * the list side (tool bar, offline bar, and the grid over the lunar calendar panel) and the
 * browser side. Control starts at the calendar: a date change records the chosen day in the
 * session's ChannelSession, fills the host's status panes, lines up the hidden year and month
 * lists, and starts a list thread that fills the grid. A grid click starts a thread that sends the
 * browser to the row's page. The Traits given at construction choose which of these steps run, and
 * frames add their own widgets through the protected helpers once the constructor has built the
 * controls.
 */
#include "channels/channel_frame.h"

#include "channels/cell_styles.h"
#include "channels/channel_cell_delegate.h"
#include "channels/channel_grid.h"
#include "channels/channel_state.h"
#include "channels/list_request.h"
#include "channels/page_request.h"
#include "channels/progress_bar_indicator.h"
#include "core/client_state.h"
#include "core/qt_dates.h"
#include "core/session.h"
#include "grid/check_column.h"
#include "grid/item_grid_view.h"
#include "grid/string_grid.h"
#include "items/item_actions.h"
#include "lunar/status_pane_texts.h"
#include "service/gb_qstring.h"
#include "web/web_pages.h"
#include "web/web_pane.h"
#include "widgets/lss_calendar.h"
#include "widgets/message_box.h"
#include "widgets/offline_bar.h"
#include "widgets/tool_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace kx {

namespace {

// Starting width of the list side; the browser side starts at 600 and, with stretch factor 1,
// takes any extra width.
constexpr int kNotesWidth = 420;
// The least starting height of the calendar panel; the calendar's own size hint wins when it is
// larger.
constexpr int kCalendarHeight = 120;

// The status pane texts come as UTF-8 std::string; passing the size means the length is not taken
// by scanning for a terminator.
QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

ChannelFrame::ChannelFrame(PageHost& host, Traits traits, QWidget* parent)
    : QWidget(parent)
    , m_host(host)
    , m_channels(host.Session().channels)
    , m_traits(std::move(traits))
    , m_kind(m_traits.kind)
    , m_grid(new StringGrid(kChannelGridColumns, 0, this))
    , m_progress(new ProgressBarIndicator(host.ProgressStatus(), this))
{
    // A highlight row of -1 draws no title row highlighted, so a new frame starts with none.
    SharedChannelState().highlightRow = -1;
    // Runs after the member initialisers because it uses m_grid, m_traits and m_kind.
    BuildControls();
}

ChannelFrame::~ChannelFrame() = default;

void ChannelFrame::BuildControls()
{
    // Left: tool bar, grid, calendar panel. Right: the browser.
    m_pnlSplit = new QSplitter(Qt::Horizontal, this);
    m_pnlSplit->setObjectName(QStringLiteral("pnlSplit"));
    m_pnlSplit->setChildrenCollapsible(false);
    m_pnlNotes = new QWidget(m_pnlSplit);
    m_pnlNotes->setObjectName(QStringLiteral("pnlNotes"));
    auto* notesBox = new QVBoxLayout(m_pnlNotes);
    notesBox->setContentsMargins(0, 0, 0, 0);
    notesBox->setSpacing(0);

    m_bsSkinToolBar1 = MakeToolBar(m_pnlNotes, "bsSkinToolBar1");
    // Each tool button gets its hint as its tooltip as well.
    auto makeButton = [this](const char* name, QStyle::StandardPixmap icon, const QString& hint) {
        QToolButton* button = AddToolButton(m_bsSkinToolBar1, name, icon, hint);
        button->setToolTip(hint);
        return button;
    };
    m_btnSetNotice
        = makeButton("btnSetNotice", QStyle::SP_MessageBoxInformation, QStringLiteral("设置提醒"));
    m_btnCollect = makeButton("btnCollect", QStyle::SP_DialogSaveButton, m_traits.collectCaption);
    m_btnRef = makeButton("btnRef", QStyle::SP_BrowserReload, QStringLiteral("刷新"));
    // JCHG has no item type, so its frame shows no tool bar and none of the tick actions.
    m_bsSkinToolBar1->setVisible(ChannelItemType(m_kind).has_value());
    notesBox->addWidget(m_bsSkinToolBar1);
    m_lblOffline = new OfflineBar(m_pnlNotes);
    notesBox->addWidget(m_lblOffline);
    // The offline bar follows the grid's source, which ShowChannelList replaces with each list it
    // shows, together with the list's offline time.
    connect(m_grid, &StringGrid::SourceChanged, this,
        [this] { m_lblOffline->ShowFetched(m_grid->Source().offlineSince); });

    auto* leftSplit = new QSplitter(Qt::Vertical, m_pnlNotes);
    leftSplit->setChildrenCollapsible(false);
    m_sgDB = new ItemGridView(m_grid, leftSplit);
    m_sgDB->setObjectName(QStringLiteral("sgDB"));
    m_sgDB->setAccessibleName(m_traits.title);
    m_grid->SetPictureName(kUnreadPicture, QStringLiteral("未读"));
    m_grid->SetPictureName(kOpenedPicture, QStringLiteral("已读"));
    // The delegate keeps the host by pointer and asks it for the picture of a cell's index
    // (kUnreadPicture 0, kOpenedPicture 4).
    PageHost* host = &m_host;
    m_sgDB->setItemDelegate(
        new ChannelCellDelegate([host](int index) { return host->GridPicture(index); }, m_sgDB));
    m_sgDB->setShowGrid(true);
    m_sgDB->setContextMenuPolicy(Qt::CustomContextMenu);
    // Widths of number, tick, read mark, title and hidden columns; a width of 0 hides the tick
    // column for JCHG. LayColumns in channel_grid.cpp sets the same widths again for every list
    // shown.
    m_grid->SetColWidths({20, m_kind == ChannelKind::jchg ? 0 : 25, 28, 310, 0});
    m_grid->SetTitleWrap(kChannelTitleWrap);

    m_RzSizePanel6 = new QWidget(leftSplit);
    m_RzSizePanel6->setObjectName(QStringLiteral("RzSizePanel6"));
    auto* calendarBox = new QVBoxLayout(m_RzSizePanel6);
    calendarBox->setContentsMargins(0, 0, 0, 0);
    calendarBox->setSpacing(0);
    m_LssCalendar = new LssCalendar(m_RzSizePanel6);
    m_LssCalendar->setAccessibleName(QStringLiteral("日历"));
    m_LssCalendar->setObjectName(QStringLiteral("LssCalendar"));
    calendarBox->addWidget(m_LssCalendar, 1);
    m_calendarButtons = new QWidget(m_RzSizePanel6);
    auto* buttonRow = new QHBoxLayout(m_calendarButtons);
    buttonRow->setContentsMargins(2, 0, 2, 0);
    m_lblYear = new QLabel(QStringLiteral("年"), m_calendarButtons);
    m_lblYear->setObjectName(QStringLiteral("lblYear"));
    m_lblYear->hide();
    m_xpComboBox1 = new QComboBox(m_calendarButtons);
    m_xpComboBox1->setObjectName(QStringLiteral("xpComboBox1"));
    // Forty years, 2010 to 2049. setCurrentText on this non-editable list only moves to an item
    // whose text matches, so a calendar year outside the range leaves the selection as it was.
    for (int year = 2010; year <= 2049; ++year)
        m_xpComboBox1->addItem(QString::number(year));
    m_xpComboBox2 = new QComboBox(m_calendarButtons);
    m_xpComboBox2->setObjectName(QStringLiteral("xpComboBox2"));
    for (int month = 1; month <= 12; ++month)
        m_xpComboBox2->addItem(QString::number(month));
    m_xpComboBox1->hide();
    m_xpComboBox2->hide();
    buttonRow->addWidget(m_xpComboBox1);
    buttonRow->addWidget(m_lblYear);
    buttonRow->addWidget(m_xpComboBox2);
    buttonRow->addStretch();
    // The bottom row stays hidden until AddCalendarButton puts a button in it.
    m_calendarButtons->hide();
    calendarBox->addWidget(m_calendarButtons);
    leftSplit->addWidget(m_sgDB);
    leftSplit->addWidget(m_RzSizePanel6);
    leftSplit->setStretchFactor(0, 1);
    leftSplit->setStretchFactor(1, 0);
    // The grid starts at 400 pixels. With stretch factors 1 and 0, resizing goes to the grid and
    // the calendar keeps its height.
    leftSplit->setSizes(
        {400, std::max(kCalendarHeight, m_LssCalendar->minimumSizeHint().height())});
    notesBox->addWidget(leftSplit, 1);

    m_RzPanel1 = new QWidget(m_pnlSplit);
    m_RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    auto* browserBox = new QVBoxLayout(m_RzPanel1);
    browserBox->setContentsMargins(0, 0, 0, 0);
    m_Swb1 = new WebPane(m_RzPanel1);
    m_Swb1->setObjectName(QStringLiteral("Swb1"));
    browserBox->addWidget(m_Swb1);
    m_pnlSplit->addWidget(m_pnlNotes);
    m_pnlSplit->addWidget(m_RzPanel1);
    m_pnlSplit->setStretchFactor(0, 0);
    m_pnlSplit->setStretchFactor(1, 1);
    m_pnlSplit->setSizes({kNotesWidth, 600});

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(m_pnlSplit);

    connect(m_LssCalendar, &LssCalendar::OnChange, this, &ChannelFrame::LssCalendarChange);
    // xpComboBox2Change is virtual, so a frame that overrides it is the one that gets the month
    // index.
    connect(m_xpComboBox1, &QComboBox::currentIndexChanged, this, &ChannelFrame::xpComboBox1Change);
    connect(m_xpComboBox2, &QComboBox::currentIndexChanged, this,
        [this](int index) { xpComboBox2Change(index); });
    connect(m_sgDB, &ItemGridView::SelectCell, this, &ChannelFrame::sgDBSelectCell);
    connect(m_sgDB, &ItemGridView::ClickCell, this, &ChannelFrame::sgDBClickCell);
    connect(m_sgDB, &QWidget::customContextMenuRequested, this, &ChannelFrame::ShowGridMenu);
    connect(m_btnSetNotice, &QToolButton::clicked, this, &ChannelFrame::btnSetNoticeClick);
    connect(m_btnCollect, &QToolButton::clicked, this, &ChannelFrame::btnCollectClick);
    connect(m_btnRef, &QToolButton::clicked, this, &ChannelFrame::btnRefClick);
}

void ChannelFrame::InsertAboveToolBar(QWidget* widget)
{
    // The cast holds because BuildControls gave m_pnlNotes a QVBoxLayout. Index 0 puts the widget
    // above the tool bar.
    auto* box = static_cast<QVBoxLayout*>(m_pnlNotes->layout());
    box->insertWidget(0, widget);
}

void ChannelFrame::AddToolBarButton(QToolButton* button) { m_bsSkinToolBar1->addWidget(button); }

void ChannelFrame::AddCalendarButton(QWidget* button)
{
    // The last item of the row is the stretch, so a new button goes just before it and buttons
    // pack to the left in the order they are added. With only the built-in widgets the row counts
    // four items, so the first button goes in at index 3.
    auto* row = static_cast<QHBoxLayout*>(m_calendarButtons->layout());
    row->insertWidget(row->count() - 1, button);
    m_calendarButtons->show();
}

// Moves the calendar to the machine's current date; any loading follows from the calendar's own
// change handling.
void ChannelFrame::OpenOnToday() { m_LssCalendar->SetDate(QDate::currentDate()); }

// The request is not read: each showing of the page puts the description page back in the browser.
void ChannelFrame::PageShown(const PageRequest& request) { ShowDescriptionPage(); }

void ChannelFrame::ShowDescriptionPage()
{
    // Title and description are converted to GB2312 text for ShowInfoPage.
    ShowInfoPage(ToGb(m_traits.title), ToGb(m_traits.description), m_Swb1->View());
}

void ChannelFrame::ShowContentPage(const QString& url) { m_Swb1->Navigate(url); }

void ChannelFrame::FillStatusPanes(const QDate& date)
{
    // When the calendar has no facts for the date, the status panes keep what they showed.
    const std::optional<DayFacts> facts = m_LssCalendar->Facts(date);
    if (!facts)
        return;
    m_host.SetStatusText(StatusPane::DateAndWeek, FromUtf8(StatusPaneTexts::DateAndWeek(*facts)));
    m_host.SetStatusText(StatusPane::ZodiacSign, FromUtf8(StatusPaneTexts::ZodiacSign(*facts)));
    m_host.SetStatusText(StatusPane::LunarDate, FromUtf8(StatusPaneTexts::LunarDate(*facts)));
    m_host.SetStatusText(
        StatusPane::SexagenaryNames, FromUtf8(StatusPaneTexts::SexagenaryNames(*facts)));
    m_host.SetStatusText(StatusPane::Festivals, FromUtf8(StatusPaneTexts::Festivals(*facts)));
}

void ChannelFrame::LssCalendarChange(const QDate& date)
{
    // The chosen day is written to the host's session, where the list thread started below reads
    // it.
    SelectedDay& selected = m_channels.selected;
    selected.date = FromQDate(date);
    selected.year = date.year();
    selected.month = date.month();

    // Only December 2009 is guarded, and only for frames with earliestDateGuard. The counter grows
    // on each guarded change; on the 11th it passes 10, the message shows once and the count
    // starts over.
    const bool guarded
        = m_traits.earliestDateGuard && selected.year == 2009 && selected.month == 12;
    if (guarded) {
        ChannelState& shared = SharedChannelState();
        if (++shared.earlyDateTries > 10) {
            shared.earlyDateTries = 0;
            ui::Info(this, QStringLiteral("QuorvelVantelo提供的信息从2010年1月开始!"));
        }
        // Moving on by 30 days runs this handler again for the new day.
        m_LssCalendar->SetDate(date.addDays(30));
    } else {
        selected.day = date.day();
        selected.text = date.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
        FillStatusPanes(date);
        if (m_traits.setsHiddenLists) {
            // The blockers stop setCurrentText from firing the lists' change handlers, which would
            // set the calendar's year or month again and re-enter this handler.
            const QSignalBlocker blockYears(m_xpComboBox1);
            const QSignalBlocker blockMonths(m_xpComboBox2);
            m_xpComboBox1->setCurrentText(QString::number(m_LssCalendar->Year()));
            m_xpComboBox2->setCurrentText(QString::number(m_LssCalendar->Month()));
        }
        // The thread gets the session's channel state so that it loads the day just chosen.
        if (m_traits.loadsOnDateChange)
            TList_Thread::Start(m_grid, m_kind, m_channels, m_progress);
    }
    // Both lists are enabled after every change, the guarded one included.
    m_xpComboBox2->setEnabled(true);
    m_xpComboBox1->setEnabled(true);
}

void ChannelFrame::xpComboBox1Change(int index)
{
    bool ok = false;
    // The items are all numbers put in by BuildControls; if the text does not convert, the
    // calendar is left alone.
    const int year = m_xpComboBox1->itemText(index).toInt(&ok);
    if (ok)
        m_LssCalendar->SetYear(year);
}

void ChannelFrame::xpComboBox2Change(int index)
{
    bool ok = false;
    const int month = m_xpComboBox2->itemText(index).toInt(&ok);
    if (ok)
        m_LssCalendar->SetMonth(month);
}

void ChannelFrame::sgDBSelectCell(int col, int row)
{
    // Only a selection in the title column moves the highlight. The viewport is repainted so that
    // the delegate draws the new highlight row.
    if (col == kTitleColumn) {
        SharedChannelState().highlightRow = row;
        m_sgDB->viewport()->update();
    }
}

void ChannelFrame::sgDBClickCell(int col, int row)
{
    // The pane is held through QPointer because the thread calls back later. If the pane has been
    // destroyed by then, the URL is dropped.
    QPointer<WebPane> pane(m_Swb1);
    TWebShow_Thread::Start(
        m_host.Session(), m_grid,
        [pane](const std::string& url) {
            if (pane)
                pane->Navigate(QString::fromStdString(url));
        },
        m_kind, m_progress);
    // For frames with ticks, a click on a cell also toggles the tick through ToggleCheck.
    if (m_traits.ticks)
        ToggleCheck(col, row, *m_grid);
}

void ChannelFrame::btnSetNoticeClick()
{
    // This is the same test that hides the tool bar. For JCHG, which has no item type, the button
    // does nothing.
    if (ChannelItemType(m_kind))
        RemindCheckedItems(m_host.Session(), this, *m_grid);
}

void ChannelFrame::btnCollectClick()
{
    if (ChannelItemType(m_kind))
        CollectCheckedItems(m_host.Session(), this, *m_grid);
}

// Refreshing runs the date handler again with the calendar's current date. That fills the status
// panes again and, where loadsOnDateChange is set, reloads the list.
void ChannelFrame::btnRefClick() { LssCalendarChange(m_LssCalendar->Date()); }

void ChannelFrame::ShowGridMenu(const QPoint& point)
{
    // The host may have no help menu for the page. The position is in viewport coordinates, as
    // customContextMenuRequested gives them for a scroll area, so it is mapped from the viewport.
    if (QMenu* menu = m_host.ChannelHelpMenu(m_traits.page))
        menu->popup(m_sgDB->viewport()->mapToGlobal(point));
}

PageId ChannelPage(ChannelKind kind)
{
    // Each enumerator has its page. A value outside the enumeration falls through to CKZX.
    switch (kind) {
    case ChannelKind::tzrl:
        return PageId::TZRL;
    case ChannelKind::ckzx:
        return PageId::CKZX;
    case ChannelKind::qzxx:
        return PageId::QZXX;
    case ChannelKind::jchg:
        return PageId::JCHG;
    }
    return PageId::CKZX;
}

ChannelFrame* ChannelFrameOf(PageHost& host, ChannelKind kind)
{
    // Yields nullptr when the host has no frame for the page or the frame there is not a
    // ChannelFrame.
    return dynamic_cast<ChannelFrame*>(host.Frame(ChannelPage(kind)));
}

} // namespace kx
