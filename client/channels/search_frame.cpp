#include "channels/search_frame.h"

#include "channels/cell_styles.h"
#include "channels/search_cell_delegate.h"
#include "core/client_state.h"
#include "core/session.h"
#include "grid/check_column.h"
#include "grid/grid_look.h"
#include "grid/item_grid_view.h"
#include "grid/string_grid.h"
#include "items/item_actions.h"
#include "items/reminder_dialog.h"
#include "items/search_reply.h"
#include "items/ticked_selection.h"
#include "service/channel_addresses.h"
#include "service/error_text.h"
#include "service/field_limits.h"
#include "service/gb_qstring.h"
#include "service/http_client.h"
#include "service/reply_text.h"
#include "service/send_command.h"
#include "web/web_pane.h"
#include "widgets/ascii_entry.h"
#include "widgets/message_box.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace kx {

namespace {

const QString kPlaceholder = QStringLiteral("请输入查询条件");

// The hourglass while a search runs; restored on every way out.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

TframeSearch::TframeSearch(PageHost& host, QWidget* parent)
    : QWidget(parent)
    , m_host(host)
    , m_grid(new StringGrid(5, 1, this))
{
    setObjectName(QStringLiteral("frameSearch"));
    m_bsSkinToolBar1 = new QToolBar(this);
    m_bsSkinToolBar1->setObjectName(QStringLiteral("bsSkinToolBar1"));
    m_bsSkinToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_bsSkinToolBar1->setIconSize(QSize(16, 16));
    m_bsSkinSpeedButton1 = new QToolButton(m_bsSkinToolBar1);
    m_bsSkinSpeedButton1->setObjectName(QStringLiteral("bsSkinSpeedButton1"));
    m_bsSkinSpeedButton1->setText(QStringLiteral("设置提醒"));
    m_bsSkinSpeedButton1->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    m_bsSkinSpeedButton1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_bsSkinSpeedButton1->setAutoRaise(true);
    m_bsSkinSpeedButton2 = new QToolButton(m_bsSkinToolBar1);
    m_bsSkinSpeedButton2->setObjectName(QStringLiteral("bsSkinSpeedButton2"));
    m_bsSkinSpeedButton2->setText(QStringLiteral("加入收藏"));
    m_bsSkinSpeedButton2->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    m_bsSkinSpeedButton2->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_bsSkinSpeedButton2->setAutoRaise(true);
    m_EdtSearchKey = new QLineEdit(kPlaceholder, m_bsSkinToolBar1);
    m_EdtSearchKey->setObjectName(QStringLiteral("EdtSearchKey"));
    m_EdtSearchKey->setAccessibleName(QStringLiteral("查询关键字"));
    m_EdtSearchKey->setContextMenuPolicy(Qt::NoContextMenu);
    m_EdtSearchKey->setFixedWidth(220);
    m_btnSearch = new QPushButton(QStringLiteral("查询"), m_bsSkinToolBar1);
    m_btnSearch->setObjectName(QStringLiteral("btnSearch"));
    m_bsSkinToolBar1->addWidget(m_bsSkinSpeedButton1);
    m_bsSkinToolBar1->addWidget(m_bsSkinSpeedButton2);
    m_bsSkinToolBar1->addSeparator();
    m_bsSkinToolBar1->addWidget(m_EdtSearchKey);
    m_bsSkinToolBar1->addWidget(m_btnSearch);

    m_pnlSplit = new QSplitter(Qt::Horizontal, this);
    m_pnlSplit->setObjectName(QStringLiteral("pnlSplit"));
    m_pnlSplit->setChildrenCollapsible(false);
    m_pnlNotes = new QWidget(m_pnlSplit);
    m_pnlNotes->setObjectName(QStringLiteral("pnlNotes"));
    auto* notesBox = new QVBoxLayout(m_pnlNotes);
    notesBox->setContentsMargins(0, 0, 0, 0);
    m_AdGrid = new ItemGridView(m_grid, m_pnlNotes);
    m_AdGrid->setObjectName(QStringLiteral("AdGrid"));
    m_AdGrid->setItemDelegate(new SearchCellDelegate(m_AdGrid));
    notesBox->addWidget(m_AdGrid);
    m_grid->SetColWidths({47, 37, 245, 80, 80});
    m_AdGrid->FitColumnsToText({SearchColumn::Category, SearchColumn::Time}, true);
    m_grid->SetTitleWrap(kSearchTitleWrap);
    m_RzPanel2 = new QWidget(m_pnlSplit);
    m_RzPanel2->setObjectName(QStringLiteral("RzPanel2"));
    auto* browserBox = new QVBoxLayout(m_RzPanel2);
    browserBox->setContentsMargins(0, 0, 0, 0);
    m_Swb2 = new WebPane(m_RzPanel2);
    m_Swb2->setObjectName(QStringLiteral("Swb2"));
    browserBox->addWidget(m_Swb2);
    m_pnlSplit->addWidget(m_pnlNotes);
    m_pnlSplit->addWidget(m_RzPanel2);
    m_pnlSplit->setStretchFactor(1, 1);
    m_pnlSplit->setSizes({539, 480});

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(m_bsSkinToolBar1);
    root->addWidget(m_pnlSplit, 1);

    m_EdtSearchKey->installEventFilter(this);
    connect(m_EdtSearchKey, &QLineEdit::returnPressed, this, &TframeSearch::btnSearchClick);
    connect(m_btnSearch, &QPushButton::clicked, this, &TframeSearch::btnSearchClick);
    connect(
        m_bsSkinSpeedButton1, &QToolButton::clicked, this, &TframeSearch::bsSkinSpeedButton1Click);
    connect(
        m_bsSkinSpeedButton2, &QToolButton::clicked, this, &TframeSearch::bsSkinSpeedButton2Click);
    connect(m_AdGrid, &ItemGridView::ClickCell, this, &TframeSearch::AdGridClickCell);
}

void TframeSearch::PageShown(const PageRequest& request)
{
    InitGridTitle();
    if (request.trigger == PageTrigger::SearchButton) {
        m_EdtSearchKey->setText(request.searchText.trimmed());
        SearchByInput(request.searchText.trimmed());
    }
}

void TframeSearch::InitGridTitle() { InitSearchGridTitle(*m_grid); }

void TframeSearch::SearchByInput(const QString& text)
{
    TDe& state = m_host.Session().state;
    // The word goes as typed, within the length the service searches for, or not at all: the
    // results and the search box stay as they are.
    QString refusal;
    const std::optional<GbString> word = ToGbChecked(AsciiDigitsAndLetters(text), refusal);
    if (!word || word->size() > field::kSearchWordMax) {
        ui::Info(this, word ? QString::fromUtf8(field::kSearchWordRule) : refusal);
        return;
    }
    GbString reply;
    QString failure;
    {
        WaitCursor wait;
        m_grid->ClearCells();
        InitGridTitle(); // a search that finds nothing or fails keeps the header
        try {
            reply = Trim(SendCommand(m_host.Session().http, state.commandBase,
                command::Search(state.user.uid, *word), SendOptions {.setReadTimeout = true}));
        } catch (const std::exception& e) {
            // A search that could not be sent is no empty result: the user is told why.
            failure = ErrorText(e);
        }
    }
    if (!failure.isEmpty()) {
        ui::ShowError(this, QStringLiteral("查询失败：") + failure);
        return;
    }
    if (reply.size() < 2) {
        ui::Info(this, QStringLiteral("没有查询到数据!"));
        return;
    }
    SearchReadResult read;
    {
        WaitCursor wait;
        try {
            read = ReadSearchReply(reply, state.user.searchList,
                [&state](std::string_view field) { return state.ReplyDate(field); });
        } catch (const std::exception& e) {
            ui::ShowError(this, ErrorText(e));
            return;
        }
        state.user.listCount = read.elements;
        FillSearchGrid(*m_grid, state.user.searchList, read, state.dateFormat);
        m_host.Session().channels.shownRow = -1;
    }
}

void TframeSearch::AdGridClickCell(int col, int row)
{
    m_host.Session().state.currentCallKind = CallKind::None;
    ToggleCheck(col, row, *m_grid);
    Load_SearchHtml(row);
}

void TframeSearch::Load_SearchHtml(int row)
{
    if (row < m_grid->FixedRows())
        return;
    const std::optional<RowItem> item = m_grid->Item(row);
    if (!item || !item->page)
        return;
    m_Swb2->Navigate(QString::fromStdString(
        ContentPageUrl(m_host.Session().state.settings.serviceHost, *item->page, item->id)));
}

bool TframeSearch::OneTickedResult()
{
    const std::vector<int> rows = TickedRows(*m_grid);
    if (!rows.empty())
        m_host.Session().workspace.selectedItemIndex = rows.back() - 1;
    if (rows.empty()) {
        ui::Info(this, QStringLiteral("需要选择一条进行编辑!"));
        return false;
    }
    if (rows.size() > 1) {
        ui::Info(this, QStringLiteral("对于查询出来的结果您只能选择一条进行编辑!"));
        return false;
    }
    return true;
}

void TframeSearch::bsSkinSpeedButton1Click()
{
    if (OneTickedResult())
        NoticeAddSearch();
}

void TframeSearch::bsSkinSpeedButton2Click()
{
    if (OneTickedResult())
        CollectCheckedItems(m_host.Session(), this, *m_grid);
}

void TframeSearch::NoticeAddSearch()
{
    TfrmNotice& dialog = frmNotice(m_host.Session());
    dialog.Preset(NoticeForm::ForNewReminder(NowDateTime()));
    WorkspaceState& workspace = m_host.Session().workspace;
    workspace.pendingSelection.clear();
    // One result is ticked (OneTickedResult): it goes with its own type.
    workspace.pendingSelection = CollectTicked(*m_grid).SelectionText();
    if (workspace.pendingSelection.empty()) {
        ui::Info(this, NothingTickedMessage());
        return;
    }
    if (dialog.ShowModalFor(this) == QDialog::Accepted)
        m_host.Session().state.user.remindersLoaded = false; // the reminder list shows the new one
}

void TframeSearch::btnSearchClick() { SearchByInput(m_EdtSearchKey->text().trimmed()); }

bool TframeSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_EdtSearchKey) {
        if (event->type() == QEvent::FocusIn && m_EdtSearchKey->text() == kPlaceholder)
            m_EdtSearchKey->clear();
        else if (event->type() == QEvent::FocusOut && m_EdtSearchKey->text().trimmed().isEmpty())
            m_EdtSearchKey->setText(kPlaceholder);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kx
