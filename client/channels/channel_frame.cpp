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

constexpr int kNotesWidth = 420;
constexpr int kCalendarHeight = 120;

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
    SharedChannelState().highlightRow = -1;
    BuildControls();
}

ChannelFrame::~ChannelFrame() = default;

void ChannelFrame::BuildControls()
{
    // Left: tool bar, grid, calendar panel. Right: the browser.
    pnlSplit = new QSplitter(Qt::Horizontal, this);
    pnlSplit->setChildrenCollapsible(false);
    pnlNotes = new QWidget(pnlSplit);
    auto* notesBox = new QVBoxLayout(pnlNotes);
    notesBox->setContentsMargins(0, 0, 0, 0);
    notesBox->setSpacing(0);

    bsSkinToolBar1 = new QToolBar(pnlNotes);
    bsSkinToolBar1->setFixedHeight(25);
    bsSkinToolBar1->setIconSize(QSize(16, 16));
    bsSkinToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto makeButton = [this](QStyle::StandardPixmap icon, const QString& hint) {
        auto* button = new QToolButton(bsSkinToolBar1);
        button->setAutoRaise(true);
        button->setIcon(style()->standardIcon(icon));
        button->setText(hint);
        button->setToolTip(hint);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        bsSkinToolBar1->addWidget(button);
        return button;
    };
    btnSetNotice = makeButton(QStyle::SP_MessageBoxInformation, QStringLiteral("设置提醒"));
    btnCollect = makeButton(QStyle::SP_DialogSaveButton, m_traits.collectCaption);
    btnRef = makeButton(QStyle::SP_BrowserReload, QStringLiteral("刷新"));
    bsSkinToolBar1->setVisible(ChannelItemType(m_kind).has_value());
    notesBox->addWidget(bsSkinToolBar1);
    lblOffline = new OfflineBar(pnlNotes);
    notesBox->addWidget(lblOffline);
    connect(m_grid, &StringGrid::SourceChanged, this,
        [this] { lblOffline->ShowFetched(m_grid->Source().offlineSince); });

    auto* leftSplit = new QSplitter(Qt::Vertical, pnlNotes);
    leftSplit->setChildrenCollapsible(false);
    sgDB = new ItemGridView(m_grid, leftSplit);
    sgDB->setObjectName(QStringLiteral("sgDB"));
    sgDB->setAccessibleName(m_traits.title);
    m_grid->SetPictureName(kUnreadPicture, QStringLiteral("未读"));
    m_grid->SetPictureName(kOpenedPicture, QStringLiteral("已读"));
    PageHost* host = &m_host;
    sgDB->setItemDelegate(
        new ChannelCellDelegate([host](int index) { return host->GridPicture(index); }, sgDB));
    sgDB->setShowGrid(true);
    sgDB->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grid->SetColWidths({20, m_kind == ChannelKind::jchg ? 0 : 25, 28, 310, 0});
    m_grid->SetTitleWrap(kChannelTitleWrap);

    RzSizePanel6 = new QWidget(leftSplit);
    auto* calendarBox = new QVBoxLayout(RzSizePanel6);
    calendarBox->setContentsMargins(0, 0, 0, 0);
    calendarBox->setSpacing(0);
    Calendar = new LssCalendar(RzSizePanel6);
    Calendar->setAccessibleName(QStringLiteral("日历"));
    Calendar->setObjectName(QStringLiteral("LssCalendar"));
    calendarBox->addWidget(Calendar, 1);
    m_calendarButtons = new QWidget(RzSizePanel6);
    auto* buttonRow = new QHBoxLayout(m_calendarButtons);
    buttonRow->setContentsMargins(2, 0, 2, 0);
    lblYear = new QLabel(QStringLiteral("年"), m_calendarButtons);
    lblYear->hide();
    xpComboBox1 = new QComboBox(m_calendarButtons);
    for (int year = 2010; year <= 2049; ++year)
        xpComboBox1->addItem(QString::number(year));
    xpComboBox2 = new QComboBox(m_calendarButtons);
    for (int month = 1; month <= 12; ++month)
        xpComboBox2->addItem(QString::number(month));
    xpComboBox1->hide();
    xpComboBox2->hide();
    buttonRow->addWidget(xpComboBox1);
    buttonRow->addWidget(lblYear);
    buttonRow->addWidget(xpComboBox2);
    buttonRow->addStretch();
    m_calendarButtons->hide();
    calendarBox->addWidget(m_calendarButtons);
    leftSplit->addWidget(sgDB);
    leftSplit->addWidget(RzSizePanel6);
    leftSplit->setStretchFactor(0, 1);
    leftSplit->setStretchFactor(1, 0);
    leftSplit->setSizes({400, std::max(kCalendarHeight, Calendar->minimumSizeHint().height())});
    notesBox->addWidget(leftSplit, 1);

    RzPanel1 = new QWidget(pnlSplit);
    auto* browserBox = new QVBoxLayout(RzPanel1);
    browserBox->setContentsMargins(0, 0, 0, 0);
    Swb1 = new WebPane(RzPanel1);
    Swb1->setObjectName(QStringLiteral("Swb1"));
    browserBox->addWidget(Swb1);
    pnlSplit->addWidget(pnlNotes);
    pnlSplit->addWidget(RzPanel1);
    pnlSplit->setStretchFactor(0, 0);
    pnlSplit->setStretchFactor(1, 1);
    pnlSplit->setSizes({kNotesWidth, 600});

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(pnlSplit);

    connect(Calendar, &LssCalendar::OnChange, this, &ChannelFrame::LssCalendarChange);
    connect(xpComboBox1, &QComboBox::currentIndexChanged, this, &ChannelFrame::xpComboBox1Change);
    connect(xpComboBox2, &QComboBox::currentIndexChanged, this,
        [this](int index) { xpComboBox2Change(index); });
    connect(sgDB, &ItemGridView::SelectCell, this, &ChannelFrame::sgDBSelectCell);
    connect(sgDB, &ItemGridView::ClickCell, this, &ChannelFrame::sgDBClickCell);
    connect(sgDB, &QWidget::customContextMenuRequested, this, &ChannelFrame::ShowGridMenu);
    connect(btnSetNotice, &QToolButton::clicked, this, &ChannelFrame::btnSetNoticeClick);
    connect(btnCollect, &QToolButton::clicked, this, &ChannelFrame::btnCollectClick);
    connect(btnRef, &QToolButton::clicked, this, &ChannelFrame::btnRefClick);
}

void ChannelFrame::InsertAboveToolBar(QWidget* widget)
{
    auto* box = static_cast<QVBoxLayout*>(pnlNotes->layout());
    box->insertWidget(0, widget);
}

void ChannelFrame::AddCalendarButton(QWidget* button)
{
    auto* row = static_cast<QHBoxLayout*>(m_calendarButtons->layout());
    row->insertWidget(row->count() - 1, button);
    m_calendarButtons->show();
}

void ChannelFrame::OpenOnToday() { Calendar->SetDate(QDate::currentDate()); }

void ChannelFrame::PageShown(const PageRequest& request) { ShowDescriptionPage(); }

void ChannelFrame::ShowDescriptionPage()
{
    ShowInfoPage(ToGb(m_traits.title), ToGb(m_traits.description), Swb1->View());
}

void ChannelFrame::FillStatusPanes(const QDate& date)
{
    const std::optional<DayFacts> facts = Calendar->Facts(date);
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
    SelectedDay& selected = m_channels.selected;
    selected.date = FromQDate(date);
    selected.year = date.year();
    selected.month = date.month();

    const bool guarded
        = m_traits.earliestDateGuard && selected.year == 2009 && selected.month == 12;
    if (guarded) {
        ChannelState& shared = SharedChannelState();
        if (++shared.earlyDateTries > 10) {
            shared.earlyDateTries = 0;
            ui::Info(this, QStringLiteral("QuorvelVantelo提供的信息从2010年1月开始!"));
        }
        // Moving on by 30 days runs this handler again for the new day.
        Calendar->SetDate(date.addDays(30));
    } else {
        selected.day = date.day();
        selected.text = date.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
        FillStatusPanes(date);
        if (m_traits.setsHiddenLists) {
            const QSignalBlocker blockYears(xpComboBox1);
            const QSignalBlocker blockMonths(xpComboBox2);
            xpComboBox1->setCurrentText(QString::number(Calendar->Year()));
            xpComboBox2->setCurrentText(QString::number(Calendar->Month()));
        }
        if (m_traits.loadsOnDateChange)
            TList_Thread::Start(m_grid, m_kind, m_channels, m_progress);
    }
    xpComboBox2->setEnabled(true);
    xpComboBox1->setEnabled(true);
}

void ChannelFrame::xpComboBox1Change(int index)
{
    bool ok = false;
    const int year = xpComboBox1->itemText(index).toInt(&ok);
    if (ok)
        Calendar->SetYear(year);
}

void ChannelFrame::xpComboBox2Change(int index)
{
    bool ok = false;
    const int month = xpComboBox2->itemText(index).toInt(&ok);
    if (ok)
        Calendar->SetMonth(month);
}

void ChannelFrame::sgDBSelectCell(int col, int row)
{
    if (col == kTitleColumn) {
        SharedChannelState().highlightRow = row;
        sgDB->viewport()->update();
    }
}

void ChannelFrame::sgDBClickCell(int col, int row)
{
    QPointer<WebPane> pane(Swb1);
    TWebShow_Thread::Start(
        m_host.Session(), m_grid,
        [pane](const std::string& url) {
            if (pane)
                pane->Navigate(QString::fromStdString(url));
        },
        m_kind, m_progress);
    if (m_traits.ticks)
        ToggleCheck(col, row, *m_grid);
}

void ChannelFrame::btnSetNoticeClick()
{
    if (ChannelItemType(m_kind))
        RemindCheckedItems(m_host.Session(), this, *m_grid);
}

void ChannelFrame::btnCollectClick()
{
    if (ChannelItemType(m_kind))
        CollectCheckedItems(m_host.Session(), this, *m_grid);
}

void ChannelFrame::btnRefClick() { LssCalendarChange(Calendar->Date()); }

void ChannelFrame::ShowGridMenu(const QPoint& point)
{
    if (QMenu* menu = m_host.ChannelHelpMenu(m_traits.page))
        menu->popup(sgDB->viewport()->mapToGlobal(point));
}

PageId ChannelPage(ChannelKind kind)
{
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
    return dynamic_cast<ChannelFrame*>(host.Frame(ChannelPage(kind)));
}

} // namespace kx
