/*
 * Builds the work log page: a to-do box of fixed height over a done box, each with its own tool
 * bar and five-column grid, under one offline bar. Both lists live in the session's TUser, with a
 * list, an element count and a loaded flag for each. LoadList picks one set by its done argument,
 * fetches only when the flag is clear and always refills the grid from the kept list. Adding,
 * moving and deleting first ask the offline bar and send their command. They then clear the
 * affected loaded flags before reloading, since a reload with the flag set only redraws; a move
 * touches both lists, so it clears both flags.
 */
#include "workspace/work_log_frame.h"

#include "core/client_state.h"
#include "core/item_type.h"
#include "core/session.h"
#include "core/workspace_list_copy.h"
#include "core/workspace_request.h"
#include "grid/check_column.h"
#include "grid/item_grid_view.h"
#include "grid/string_grid.h"
#include "items/item_actions.h"
#include "service/error_text.h"
#include "service/reply_text.h"
#include "widgets/message_box.h"
#include "widgets/offline_bar.h"
#include "widgets/tool_bar.h"
#include "workspace/note_editor.h"
#include "workspace/work_log_list.h"
#include "workspace/workspace_cell_delegate.h"

#include <QGroupBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace kx {

namespace {

// The types handed to the note editor when adding to the to-do list and to the done list.
constexpr int kTodoType = 3;
constexpr int kDoneType = 4;
constexpr int kTodoBoxHeight = 227;

// The move command; with no id it is still sent, without its infoid parameter.
ServiceCommand MoveCommand(int uid, bool toDone, std::string_view ids)
{
    // With ids empty and the command text ending in "infoid=", those seven characters are cut off,
    // so the request goes out with no infoid parameter rather than an empty one.
    ServiceCommand command = command::UpdateUserInfo(
        uid, toDone ? command::UserInfoFlag::ToDone : command::UserInfoFlag::BackToTodo, ids);
    if (ids.empty() && command.text.ends_with("infoid="))
        command.text.resize(command.text.size() - std::string_view("infoid=").size());
    return command;
}

QGroupBox* MakeBox(const char* name, const QString& title, QWidget* parent)
{
    // Each box gets a vertical layout with 2-pixel margins and no spacing; the constructor adds
    // the tool bar and the grid to it through layout().
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    return box;
}

} // namespace

TframeGZRZ::TframeGZRZ(PageHost& host, QWidget* parent)
    : QWidget(parent)
    , m_host(host)
    , m_todo(new StringGrid(5, 1, this))
    , m_done(new StringGrid(5, 1, this))
{
    setObjectName(QStringLiteral("frameGZRZ"));
    m_gbDbsx = MakeBox("gbDbsx", QStringLiteral("待办事项"), this);
    m_gbDbsx->setFixedHeight(kTodoBoxHeight);
    m_tbDbsx = MakeToolBar(m_gbDbsx, "tbDbsx");
    m_btnDbSetNotice = AddToolButton(
        m_tbDbsx, "btnDbSetNotice", QStyle::SP_MessageBoxInformation, QStringLiteral("设置提醒"));
    m_btnDbAdd = AddToolButton(
        m_tbDbsx, "btnDbAdd", QStyle::SP_FileDialogNewFolder, QStringLiteral("增加信息"));
    m_btnDbDone = AddToolButton(
        m_tbDbsx, "btnDbDone", QStyle::SP_DialogApplyButton, QStringLiteral("标记完成"));
    m_btnDbDelete
        = AddToolButton(m_tbDbsx, "btnDbDelete", QStyle::SP_TrashIcon, QStringLiteral("删除"));
    // Five widths for the five columns; only the made and due time columns are then fitted to
    // their text.
    m_sgDbsx = MakeWorkspaceGridView(m_todo, kTodoGridLook, {47, 37, 322, 129, 149}, m_gbDbsx);
    m_sgDbsx->FitColumnsToText({WorkLogColumn::MadeTime, WorkLogColumn::DueTime});
    m_sgDbsx->setObjectName(QStringLiteral("sgDbsx"));
    m_gbDbsx->layout()->addWidget(m_tbDbsx);
    m_gbDbsx->layout()->addWidget(m_sgDbsx);

    m_gbYbsx = MakeBox("gbYbsx", QStringLiteral("已办事项"), this);
    m_tbYbsx = MakeToolBar(m_gbYbsx, "tbYbsx");
    m_btnYbAdd = AddToolButton(
        m_tbYbsx, "btnYbAdd", QStyle::SP_FileDialogNewFolder, QStringLiteral("增加信息"));
    m_btnYbUndone = AddToolButton(
        m_tbYbsx, "btnYbUndone", QStyle::SP_ArrowBack, QStringLiteral("标记未完成"));
    m_btnYbDelete
        = AddToolButton(m_tbYbsx, "btnYbDelete", QStyle::SP_TrashIcon, QStringLiteral("删除"));
    m_sgYbsx = MakeWorkspaceGridView(m_done, kDoneGridLook, {47, 37, 327, 136, 145}, m_gbYbsx);
    m_sgYbsx->FitColumnsToText({WorkLogColumn::MadeTime, WorkLogColumn::DueTime});
    m_sgYbsx->setObjectName(QStringLiteral("sgYbsx"));
    m_gbYbsx->layout()->addWidget(m_tbYbsx);
    m_gbYbsx->layout()->addWidget(m_sgYbsx);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(2);
    m_lblOffline = new OfflineBar(this);
    root->addWidget(m_lblOffline);
    root->addWidget(m_gbDbsx);
    // The done box takes the stretch, while the to-do box keeps its fixed height.
    root->addWidget(m_gbYbsx, 1);

    InitGridTitle(*m_todo);
    InitGridTitle(*m_done);

    connect(m_sgDbsx, &ItemGridView::ClickCell, this, &TframeGZRZ::sgDbsxClickCell);
    connect(m_sgYbsx, &ItemGridView::ClickCell, this, &TframeGZRZ::sgYbsxClickCell);
    connect(m_btnDbSetNotice, &QToolButton::clicked, this, &TframeGZRZ::btnDbSetNoticeClick);
    connect(m_btnDbAdd, &QToolButton::clicked, this, &TframeGZRZ::btnDbAddClick);
    connect(m_btnDbDone, &QToolButton::clicked, this, &TframeGZRZ::btnDbDoneClick);
    connect(m_btnDbDelete, &QToolButton::clicked, this, &TframeGZRZ::btnDbDeleteClick);
    connect(m_btnYbAdd, &QToolButton::clicked, this, &TframeGZRZ::btnYbAddClick);
    connect(m_btnYbUndone, &QToolButton::clicked, this, &TframeGZRZ::btnYbUndoneClick);
    connect(m_btnYbDelete, &QToolButton::clicked, this, &TframeGZRZ::btnYbDeleteClick);
}

TframeGZRZ::~TframeGZRZ() = default;

void TframeGZRZ::PageShown(const PageRequest& request)
{
    // On a first showing the captions are written again before the lists load.
    if (request.created) {
        InitGridTitle(*m_todo);
        InitGridTitle(*m_done);
    }
    // Later uses show the lists as they are, except one whose last load failed (the service
    // was out of reach): its loaded flag is clear, and it is fetched again.
    const TUser& user = m_host.Session().state.user;
    // The done list loads before the to-do list; each is fetched only when the page is new or its
    // flag is clear.
    if (request.created || !user.yibanLoaded)
        YiBanList();
    if (request.created || !user.daibanLoaded)
        DaiBanList();
}

void TframeGZRZ::InitGridTitle(StringGrid& grid) { InitWorkLogGridTitle(grid); }

void TframeGZRZ::DaiBanList() { LoadList(false); }
void TframeGZRZ::YiBanList() { LoadList(true); }

void TframeGZRZ::LoadList(bool done)
{
    TDe& state = m_host.Session().state;
    TUser& user = state.user;
    // References into the session's state picked by done, so the rest of the method handles either
    // list the same way.
    bool& loaded = done ? user.yibanLoaded : user.daibanLoaded;
    std::vector<TUserInfo>& list = done ? user.doneList : user.todoList;
    std::int32_t& count = done ? user.doneCount : user.todoCount;
    // With the flag set, the kept list is only laid into the grid again, with no request.
    if (!loaded) {
        const WorkspaceList got = FetchWorkspaceList(m_host.Session(),
            done ? command::GetDone(user.uid, m_host.Session().channels.selected.text)
                 : command::GetTodo(user.uid, m_host.Session().channels.selected.text));
        const GbString& reply = got.reply; // empty when neither the service nor a copy answers
        const bool fetched = got.fetched;
        (done ? m_doneOffline : m_todoOffline) = got.offlineSince;
        m_lblOffline->ShowFetched(m_todoOffline.isEmpty() ? m_doneOffline : m_todoOffline);
        ShowLoadOutcome(
            done ? *m_done : *m_todo, QStringLiteral("列表加载失败"), got.ShownFailure());
        try {
            WorkLogRead read = ReadWorkLog(
                reply, [&state](std::string_view field) { return state.ReplyDate(field); });
            KeepOfflineCopy(got);
            list = std::move(read.list);
            count = read.elements;
            // Set from fetched, so a list read from the offline copy stays marked unloaded and the
            // next showing tries the service again.
            loaded = fetched;
        } catch (const ReplyFormatError& e) {
            // A reply that cannot be read empties the kept list and zeroes its count; the flag
            // stays clear, and the grid below is filled empty.
            list.clear();
            count = 0;
            ui::ShowError(this, ErrorText(e));
        }
    }
    FillWorkLogGrid(done ? *m_done : *m_todo, list, count,
        done ? ItemType::Yiban : ItemType::Daiban, state.dateFormat,
        done ? kDoneGridLook : kTodoGridLook);
    // The shared shown row is reset after every fill.
    m_host.Session().channels.shownRow = -1;
}

void TframeGZRZ::sgDbsxClickCell(int col, int row) { ToggleCheck(col, row, *m_todo); }
void TframeGZRZ::sgYbsxClickCell(int col, int row) { ToggleCheck(col, row, *m_done); }

void TframeGZRZ::btnDbSetNoticeClick()
{
    if (m_lblOffline->RefuseChange(this))
        return;
    RemindCheckedItems(m_host.Session(), this, *m_todo);
}

void TframeGZRZ::btnDbAddClick()
{
    if (m_lblOffline->RefuseChange(this))
        return;
    frmNoteAdd(m_host.Session()).OpenForAdding(this, kTodoType);
    DaiBanList();
}

void TframeGZRZ::btnYbAddClick()
{
    if (m_lblOffline->RefuseChange(this))
        return;
    frmNoteAdd(m_host.Session()).OpenForAdding(this, kDoneType);
    YiBanList();
}

void TframeGZRZ::btnDbDoneClick() { MoveTicked(*m_todo, true); }
void TframeGZRZ::btnYbUndoneClick() { MoveTicked(*m_done, false); }

void TframeGZRZ::MoveTicked(StringGrid& grid, bool toDone)
{
    if (m_lblOffline->RefuseChange(this))
        return;
    TDe& state = m_host.Session().state;
    GbString ids;
    // Builds a comma list of the ids of ticked rows that hold an item, so items 12 and 30 give
    // "12,30"; every ticked row is unticked here, before the request, so the ticks are gone even
    // if it fails.
    for (int row : TickedRows(grid)) {
        if (const std::optional<RowItem> item = grid.Item(row)) {
            if (!ids.empty())
                ids += ',';
            ids += std::to_string(item->id);
        }
        grid.SetCell(kCheckColumn, row, kUntickedText);
    }
    // No connection check: a failure shows in the error box and nothing reloads.
    if (!ui::ReportErrors(this, [&] {
            // With nothing ticked the command is still sent, without ids.
            WorkspaceRequest(
                m_host.Session(), MoveCommand(state.user.uid, toDone, ids), {.checkOnline = false});
        }))
        return;
    // Both flags are cleared because the items leave one list and enter the other; the list they
    // left is loaded first.
    state.user.daibanLoaded = false;
    state.user.yibanLoaded = false;
    if (toDone) {
        DaiBanList();
        YiBanList();
    } else {
        YiBanList();
        DaiBanList();
    }
}

void TframeGZRZ::btnDbDeleteClick() { DeleteTickedEntries(false); }
void TframeGZRZ::btnYbDeleteClick() { DeleteTickedEntries(true); }

void TframeGZRZ::DeleteTickedEntries(bool done)
{
    if (m_lblOffline->RefuseChange(this))
        return;
    TDe& state = m_host.Session().state;
    // The done list asks through the standard confirmation dialog.
    if (done
        && ui::ShowMessage(this, QStringLiteral("确认"), QStringLiteral("删除信息，确认？"),
               ui::Icon::Question, true)
            != ui::Answer::Ok)
        return;
    const command::UserInfoFlag flag
        = done ? command::UserInfoFlag::DeleteDone : command::UserInfoFlag::DeleteTodo;
    const DeleteOutcome outcome = DeleteTicked(
        m_host.Session(), this, done ? *m_done : *m_todo,
        [&state, flag](
            std::string_view ids) { return command::UpdateUserInfo(state.user.uid, flag, ids); },
        DeleteTickedOptions {.confirm = !done, .reportErrors = true});
    switch (outcome) {
    // Only the list deleted from is marked stale and fetched again.
    case DeleteOutcome::Sent:
        (done ? state.user.yibanLoaded : state.user.daibanLoaded) = false;
        LoadList(done);
        break;
    // LoadList runs without clearing the flag, so a list still marked loaded is only redrawn from
    // what is kept.
    case DeleteOutcome::Offline:
        LoadList(done);
        break;
    case DeleteOutcome::Cancelled:
    case DeleteOutcome::NothingTicked:
    // These end without a reload.
    case DeleteOutcome::Failed:
        break;
    }
}

} // namespace kx
