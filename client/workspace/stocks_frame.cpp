/*
 * Builds the self-selected stocks page: a stock grid over an information grid, with a web pane
 * beside them, laid out by MakeListAndPage. Showing the page fetches the stock list into the
 * session's state. A click on a stock row goes to ToggleCheck, makes the row current, searches the
 * service for the stock's code into the frame's own item list and shows the stock's remark in the
 * pane. A click on an information row then opens that item's content page. The session's
 * channels.shownRow is shared with those loads: each reset to -1 lets the next information click
 * navigate again, and the tool buttons do nothing when the offline bar refuses the change.
 */
#include "workspace/stocks_frame.h"

#include "core/client_state.h"
#include "core/item_type.h"
#include "core/session.h"
#include "core/workspace_list_copy.h"
#include "core/workspace_request.h"
#include "grid/check_column.h"
#include "grid/item_grid_view.h"
#include "grid/string_grid.h"
#include "items/item_actions.h"
#include "service/channel_addresses.h"
#include "service/error_text.h"
#include "service/gb_qstring.h"
#include "service/reply_text.h"
#include "web/web_pages.h"
#include "web/web_pane.h"
#include "widgets/message_box.h"
#include "widgets/offline_bar.h"
#include "widgets/tool_bar.h"
#include "workspace/list_and_page.h"
#include "workspace/note_editor.h"
#include "workspace/stock_list.h"
#include "workspace/workspace_cell_delegate.h"

#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace kx {

namespace {

constexpr int kLeftWidth = 474;
constexpr int kStockGridHeight = 216;

// The returned function holds a reference to state, so it is valid only while that state lives;
// loadZXG uses it within one call.
std::function<DateTime(std::string_view)> ReplyDates(const TDe& state)
{
    return [&state](std::string_view field) { return state.ReplyDate(field); };
}

} // namespace

TframeZXG::TframeZXG(PageHost& host, QWidget* parent)
    : QWidget(parent)
    , m_host(host)
    , m_stocks(new StringGrid(3, 1, this))
    , m_info(new StringGrid(4, 1, this))
{
    setObjectName(QStringLiteral("frameZXG"));
    const ListAndPage parts = MakeListAndPage(this, kLeftWidth);
    m_pnlSplit = parts.split;
    m_pnlLeft = parts.left;
    m_bsSkinToolBar1 = parts.toolBar;
    m_Swb3 = parts.page;
    m_btnSetNotice = AddToolButton(m_bsSkinToolBar1, "btnSetNotice",
        QStyle::SP_MessageBoxInformation, QStringLiteral("设置提醒"));
    m_btnAdd = AddToolButton(
        m_bsSkinToolBar1, "btnAdd", QStyle::SP_FileDialogNewFolder, QStringLiteral("增加"));
    m_btnDelete = AddToolButton(
        m_bsSkinToolBar1, "btnDelete", QStyle::SP_TrashIcon, QStringLiteral("删除"));

    // Three widths for the three stock columns and four for the information columns; the stock
    // grid keeps a fixed height while the information grid takes the remaining stretch.
    m_sgZxg = MakeWorkspaceGridView(m_stocks, kStockGridLook, {47, 37, 355}, m_pnlLeft);
    m_sgZxg->setObjectName(QStringLiteral("sgZxg"));
    m_sgZxg->setFixedHeight(kStockGridHeight);
    m_Adsg = MakeWorkspaceGridView(m_info, kStockInfoGridLook, {47, 248, 65, 81}, m_pnlLeft);
    m_Adsg->FitColumnsToText({StockInfoColumn::Category, StockInfoColumn::Time}, true);
    m_Adsg->setObjectName(QStringLiteral("Adsg"));
    InitStockGridTitle(*m_stocks);
    InitStockInfoGridTitle(*m_info);
    m_lblOffline = new OfflineBar(this);
    parts.leftColumn->addWidget(m_lblOffline);
    parts.leftColumn->addWidget(m_sgZxg);
    parts.leftColumn->addWidget(m_Adsg, 1);

    connect(m_sgZxg, &ItemGridView::ClickCell, this, &TframeZXG::sgZxgClickCell);
    connect(m_Adsg, &ItemGridView::ClickCell, this, &TframeZXG::AdsgClickCell);
    connect(m_btnSetNotice, &QToolButton::clicked, this, &TframeZXG::btnSetNoticeClick);
    connect(m_btnAdd, &QToolButton::clicked, this, &TframeZXG::btnAddClick);
    connect(m_btnDelete, &QToolButton::clicked, this, &TframeZXG::btnDeleteClick);
}

TframeZXG::~TframeZXG() = default;

void TframeZXG::PageShown(const PageRequest& request)
{
    // A list whose last load failed (the service was out of reach) is fetched again.
    if (request.created || !m_host.Session().state.user.stocksLoaded)
        UserStockList();
}

void TframeZXG::UserStockList()
{
    TDe& state = m_host.Session().state;
    const WorkspaceList got
        = FetchWorkspaceList(m_host.Session(), command::GetUserStocks(state.user.uid));
    const GbString& reply = got.reply; // empty when neither the service nor a copy answers
    const bool fetched = got.fetched;
    m_lblOffline->ShowFetched(got.offlineSince);
    ShowLoadOutcome(*m_stocks, QStringLiteral("列表加载失败"), got.ShownFailure());
    // Cleared before parsing, so a reply that fails to read leaves the list marked unloaded and
    // PageShown fetches it again.
    state.user.stocksLoaded = false;
    std::vector<TUserStock> list;
    try {
        list = ReadUserStocks(reply);
        // The offline copy is kept only after the reply has been read without error.
        KeepOfflineCopy(got);
    } catch (const ReplyFormatError& e) {
        // the load stops here: the grid keeps its rows
        ui::ShowError(this, ErrorText(e));
        return;
    }
    state.user.stockList = std::move(list);
    // An answer from the offline copy leaves the flag clear, so the next showing of the page tries
    // the service again.
    state.user.stocksLoaded = fetched;
    // Resetting the shown row lets the next click on an information row navigate, even at the same
    // row number as before.
    m_host.Session().channels.shownRow = -1;
    FillStockGrid(*m_stocks, state.user.stockList);
}

void TframeZXG::loadZXG()
{
    TDe& state = m_host.Session().state;
    // Row 0 is the header, so grid row r maps to list index r - 1; the header or no current row
    // gives a negative index and leaves the information grid empty.
    const int index = m_stocks->CurrentRow() - 1;
    m_host.Session().workspace.selectedItemIndex = index;
    ClearStockInfoGrid(*m_info);
    // Emptied before the request, so a failed or empty search leaves no items of the previously
    // chosen stock behind.
    m_stockItems.clear();
    if (index < 0 || index >= static_cast<int>(state.user.stockList.size()))
        return;
    const GbString word = Trim(state.user.stockList[static_cast<std::size_t>(index)].stockcode);
    GbString reply;
    try {
        // Sent without the online check; no answer becomes an empty reply, and any exception
        // leaves the grid empty without a message.
        reply = WorkspaceRequest(
            m_host.Session(), command::Search(state.user.uid, word), {.checkOnline = false})
                    .value_or(GbString());
    } catch (const std::exception&) {
        return; // the information grid stays empty
    }
    if (reply.size() <= 1)
        return;
    StockInfoRead read;
    try {
        read = ReadStockInfo(reply, ReplyDates(state));
    } catch (const ReplyFormatError& e) {
        ui::ShowError(this, ErrorText(e));
        return;
    }
    m_stockItems = std::move(read.list);
    FillStockInfoGrid(*m_info, m_stockItems, read.elements, read.parsed, state.dateFormat);
    m_host.Session().channels.shownRow = -1;
}

void TframeZXG::openZXGWeb(int row)
{
    TDe& state = m_host.Session().state;
    // Cleared on every call, even when the row is then ignored.
    state.currentCallKind = CallKind::None;
    // A click on the header or on the row already shown does nothing, so a second click does not
    // reload the page.
    if (row < m_info->FixedRows() || row == m_host.Session().channels.shownRow)
        return;
    const int index = row - 1;
    m_host.Session().workspace.selectedItemIndex = index;
    const std::optional<RowItem> item = m_info->Item(row);
    // A row whose item has no page navigates nowhere but still becomes the shown row.
    if (item && item->page)
        m_Swb3->Navigate(QString::fromStdString(
            ContentPageUrl(state.settings.serviceHost, *item->page, item->id)));
    m_host.Session().channels.shownRow = row;
}

void TframeZXG::sgZxgClickCell(int col, int row)
{
    // The row must be current before loadZXG, which reads the current row; the remark is shown
    // after loadZXG has reset the shown row.
    ToggleCheck(col, row, *m_stocks);
    m_stocks->SetCurrentRow(row);
    loadZXG();
    ShowStockRemark(row);
}

void TframeZXG::ShowStockRemark(int row)
{
    // The remark typed with the stock in the note editor shows beside its information.
    const std::vector<TUserStock>& list = m_host.Session().state.user.stockList;
    // Subtracting the fixed rows maps a grid row to its stock list index; header rows and rows
    // past the list show nothing.
    const int index = row - m_stocks->FixedRows();
    if (index < 0 || index >= static_cast<int>(list.size()))
        return;
    const TUserStock& stock = list[static_cast<std::size_t>(index)];
    const QString remark = FromGb(Trim(stock.info));
    if (remark.isEmpty())
        return;
    // The remark is HTML-escaped before its line breaks become <br>, so the inserted tags survive
    // while markup typed into the remark shows as text; \r\n is replaced first so such a pair
    // yields one <br>, not two.
    QString body = QStringLiteral("备注：") + remark.toHtmlEscaped();
    body.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"))
        .replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    // The stock code, used as the page title, is escaped the same way, converted from GB to
    // QString and back.
    ShowNotePage(ToGb(FromGb(stock.stockcode).toHtmlEscaped()), ToGb(body), m_Swb3->View());
}

void TframeZXG::AdsgClickCell(int col, int row) { openZXGWeb(row); }

void TframeZXG::btnSetNoticeClick()
{
    // When the offline bar refuses the change, the button does nothing.
    if (m_lblOffline->RefuseChange(this))
        return;
    RemindCheckedItems(m_host.Session(), this, *m_stocks);
}

void TframeZXG::btnAddClick()
{
    if (m_lblOffline->RefuseChange(this))
        return;
    frmNoteAdd(m_host.Session()).OpenForAdding(this, static_cast<int>(ItemType::Stock));
    // The list is fetched again after the dialog closes, whatever the user did in it.
    UserStockList();
}

void TframeZXG::btnDeleteClick()
{
    if (m_lblOffline->RefuseChange(this))
        return;
    TDe& state = m_host.Session().state;
    const DeleteOutcome outcome = DeleteTicked(
        m_host.Session(), this, *m_stocks,
        [&state](std::string_view ids) { return command::DeleteUserStocks(state.user.uid, ids); },
        DeleteTickedOptions {.confirm = true, .reportErrors = false});
    switch (outcome) {
    case DeleteOutcome::Sent:
        // Only a sent delete marks the reminder list stale, so it is fetched again where that flag
        // is checked.
        state.user.remindersLoaded = false; // the stocks' reminders went with them
        UserStockList();
        break;
    // The list is reloaded, but the reminder flag is left as it is.
    case DeleteOutcome::Offline:
        UserStockList();
        break;
    case DeleteOutcome::Cancelled:
    case DeleteOutcome::NothingTicked:
    // reportErrors is false, so a failure ends here without a message.
    case DeleteOutcome::Failed: // ends silently
        break;
    }
}

} // namespace kx
