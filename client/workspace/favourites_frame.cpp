/*
 * Favourites page of the workspace: a tool bar with remind and delete buttons, an offline bar and
 * a grid on the left, and a web page on the right. CollectList rebuilds the grid on each showing
 * but fetches only while user.favouritesLoaded is false. A double click opens an entry's page.
 * Delete sends the ticked ids and refills the list from the delete's reply. While the offline bar
 * shows, both changes are refused.
 */
#include "workspace/favourites_frame.h"

#include "core/client_state.h"
#include "core/session.h"
#include "core/workspace_list_copy.h"
#include "core/workspace_request.h"
#include "grid/check_column.h"
#include "grid/item_grid_view.h"
#include "grid/string_grid.h"
#include "items/item_actions.h"
#include "items/ticked_selection.h"
#include "service/channel_addresses.h"
#include "service/error_text.h"
#include "service/gb_qstring.h"
#include "service/reply_text.h"
#include "web/web_pane.h"
#include "widgets/message_box.h"
#include "widgets/offline_bar.h"
#include "widgets/tool_bar.h"
#include "workspace/collect_list.h"
#include "workspace/list_and_page.h"
#include "workspace/workspace_cell_delegate.h"

#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace kx {

namespace {
constexpr int kLeftWidth = 474;
} // namespace

TframeSCJ::TframeSCJ(PageHost& host, QWidget* parent)
    : QWidget(parent)
    , m_host(host)
    , m_grid(new StringGrid(5, 1, this))
{
    setObjectName(QStringLiteral("frameSCJ"));
    const ListAndPage parts = MakeListAndPage(this, kLeftWidth);
    m_pnlSplit = parts.split;
    m_pnlLeft = parts.left;
    m_bsSkinToolBar1 = parts.toolBar;
    m_Swb3 = parts.page;
    m_btnSetNotice = AddToolButton(m_bsSkinToolBar1, "btnSetNotice",
        QStyle::SP_MessageBoxInformation, QStringLiteral("设置提醒"));
    m_btnDelete = AddToolButton(
        m_bsSkinToolBar1, "btnDelete", QStyle::SP_TrashIcon, QStringLiteral("删除"));
    // Starting widths in pixels, one per CollectColumn; Category and Time then widen to fit their
    // text.
    m_sgSCJList
        = MakeWorkspaceGridView(m_grid, kCollectGridLook, {47, 37, 194, 64, 103}, m_pnlLeft);
    m_sgSCJList->FitColumnsToText({CollectColumn::Category, CollectColumn::Time});
    m_sgSCJList->setObjectName(QStringLiteral("sgSCJList"));
    // Captions are set at once, so the grid has titles before any fetch.
    InitCollectGridTitle(*m_grid);
    m_lblOffline = new OfflineBar(this);
    parts.leftColumn->addWidget(m_lblOffline);
    parts.leftColumn->addWidget(m_sgSCJList, 1);

    connect(m_sgSCJList, &ItemGridView::ClickCell, this, &TframeSCJ::sgSCJListClickCell);
    connect(m_sgSCJList, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            sgSCJListDblClick(m_grid->GridRow(index));
    });
    connect(m_btnSetNotice, &QToolButton::clicked, this, &TframeSCJ::btnSetNoticeClick);
    connect(m_btnDelete, &QToolButton::clicked, this, &TframeSCJ::btnDeleteClick);
}

TframeSCJ::~TframeSCJ() = default;

void TframeSCJ::PageShown(const PageRequest&) { CollectList(); }

void TframeSCJ::CollectList(const std::optional<GbString>& reply)
{
    TDe& state = m_host.Session().state;
    TUser& user = state.user;
    // Emptied first, so a failed load shows captions and the load message rather than the old
    // rows.
    ResetCollectGrid(*m_grid);
    if (!user.favouritesLoaded) {
        WorkspaceList got; // a reply handed in is not the list's own fetch: no copy of it
        if (reply) {
            got.reply = *reply;
        } else {
            // the reply is empty when neither the service nor a copy answers
            got = FetchWorkspaceList(m_host.Session(),
                command::GetCollects(user.uid, m_host.Session().channels.selected.text));
            // Only the list's own fetch shows or hides the offline bar; a reply handed in leaves
            // it as it was.
            m_lblOffline->ShowFetched(got.offlineSince);
            ShowLoadOutcome(*m_grid, QStringLiteral("列表加载失败"), got.ShownFailure());
        }
        try {
            user.collectList = ReadCollects(
                got.reply, [&state](std::string_view field) { return state.ReplyDate(field); });
            KeepOfflineCopy(got);
            // Taken from the fetch rather than set to true, so the next showing fetches again
            // whenever this fetch did not count as fetched.
            user.favouritesLoaded = got.fetched;
        } catch (const ReplyFormatError& e) {
            // The flag is left false, so a malformed reply is fetched and read again on the next
            // showing.
            user.collectList.clear();
            ui::ShowError(this, ErrorText(e));
        }
    }
    FillCollectGrid(*m_grid, user.collectList, state.dateFormat);
    // -1 matches no row, so after a refill a double click on any row opens its page.
    m_host.Session().channels.shownRow = -1;
}

void TframeSCJ::sgSCJListClickCell(int col, int row) { ToggleCheck(col, row, *m_grid); }

void TframeSCJ::sgSCJListDblClick(int row)
{
    TDe& state = m_host.Session().state;
    // Caption rows and the row already shown are ignored.
    if (row < m_grid->FixedRows() || row == m_host.Session().channels.shownRow)
        return;
    // Row 1 holds entry 0, so row 3 selects index 2.
    const int index = row - 1;
    m_host.Session().workspace.selectedItemIndex = index;
    const std::optional<RowItem> item = m_grid->Item(row);
    // A row without an item or page opens nothing, but it still becomes the shown row.
    if (item && item->page)
        m_Swb3->Navigate(QString::fromStdString(
            ContentPageUrl(state.settings.serviceHost, *item->page, item->id)));
    m_host.Session().channels.shownRow = row;
}

void TframeSCJ::btnSetNoticeClick()
{
    if (m_lblOffline->RefuseChange(this))
        return;
    RemindCheckedItems(m_host.Session(), this, *m_grid);
}

void TframeSCJ::btnDeleteClick()
{
    if (m_lblOffline->RefuseChange(this))
        return;
    if (!ui::Confirm(this, QStringLiteral("删除信息，确认？")))
        return;
    TDe& state = m_host.Session().state;
    const TickedSelection ticked = CollectTicked(*m_grid);
    if (ticked.Empty()) {
        ui::Info(this, QStringLiteral("请勾选相应的数据!"));
        return;
    }
    std::optional<GbString> reply;
    // A failure shows in the error box; the grid and the loaded flag stay as they are.
    if (!ui::ReportErrors(this, [&] {
            reply = WorkspaceRequest(
                m_host.Session(), command::DeleteCollects(state.user.uid, ticked.ids));
        }))
        return;
    if (!reply)
        return; // no connection: nothing was sent
    // Cleared so CollectList reads the delete's reply, which lists the favourites that remain,
    // instead of keeping the old list.
    state.user.favouritesLoaded = false;
    CollectList(*reply);
}

} // namespace kx
