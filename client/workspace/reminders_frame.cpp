#include "workspace/reminders_frame.h"

#include "core/client_state.h"
#include "core/session.h"
#include "core/workspace_list_copy.h"
#include "core/workspace_request.h"
#include "grid/check_column.h"
#include "grid/item_grid_view.h"
#include "grid/string_grid.h"
#include "items/item_actions.h"
#include "items/reminder_dialog.h"
#include "items/reminder_values.h"
#include "service/error_text.h"
#include "service/reply_text.h"
#include "widgets/calendar_file.h"
#include "widgets/message_box.h"
#include "widgets/offline_bar.h"
#include "widgets/tool_bar.h"
#include "workspace/notice_list.h"
#include "workspace/reminder_calendar_export.h"
#include "workspace/workspace_cell_delegate.h"

#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace kx {

namespace {
constexpr int kReminderType = 7; // a reminder itself, when it is changed
}

TframeMyNotice::TframeMyNotice(PageHost& host, QWidget* parent)
    : QWidget(parent)
    , m_host(host)
    , m_grid(new StringGrid(6, 1, this))
{
    setObjectName(QStringLiteral("frameMyNotice"));
    const QString hint = QStringLiteral(
        "设置提醒，请进入每月前瞻信息、参考资讯、投资日历以及工作日志进行提醒设置。");
    m_bsSkinToolBar1 = MakeToolBar(this, "bsSkinToolBar1");
    m_btnSetNotice = AddToolButton(m_bsSkinToolBar1, "btnSetNotice",
        QStyle::SP_MessageBoxInformation, QStringLiteral("设置提醒"));
    m_btnSetNotice->setToolTip(hint);
    m_btnDelete = AddToolButton(
        m_bsSkinToolBar1, "btnDelete", QStyle::SP_TrashIcon, QStringLiteral("删除"));
    m_btnExportCalendar = AddToolButton(m_bsSkinToolBar1, "btnExportCalendar",
        QStyle::SP_DialogSaveButton, QStringLiteral("导出到日历"));
    m_btnExportCalendar->setToolTip(QStringLiteral("把全部提醒导出为日历文件(.ics)"));
    m_lblHint = new QLabel(hint, m_bsSkinToolBar1);
    m_lblHint->setObjectName(QStringLiteral("lblHint"));
    m_lblHint->setStyleSheet(QStringLiteral("color: red; padding-left: 8px;"));
    m_bsSkinToolBar1->addWidget(m_lblHint);

    m_sgMyNoticeList
        = MakeWorkspaceGridView(m_grid, kNoticeGridLook, {47, 37, 340, 80, 160, 101}, this);
    m_sgMyNoticeList->FitColumnsToText({NoticeColumn::Category, NoticeColumn::RemindTime});
    m_sgMyNoticeList->setObjectName(QStringLiteral("sgMyNoticeList"));
    InitNoticeGridTitle(*m_grid);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(m_bsSkinToolBar1);
    m_lblOffline = new OfflineBar(this);
    root->addWidget(m_lblOffline);
    root->addWidget(m_sgMyNoticeList, 1);

    connect(
        m_sgMyNoticeList, &ItemGridView::ClickCell, this, &TframeMyNotice::sgMyNoticeListClickCell);
    connect(m_btnSetNotice, &QToolButton::clicked, this, &TframeMyNotice::btnSetNoticeClick);
    connect(m_btnDelete, &QToolButton::clicked, this, &TframeMyNotice::btnDeleteClick);
    connect(
        m_btnExportCalendar, &QToolButton::clicked, this, &TframeMyNotice::btnExportCalendarClick);
}

TframeMyNotice::~TframeMyNotice() = default;

void TframeMyNotice::PageShown(const PageRequest&) { NoticeList(); }

void TframeMyNotice::NoticeList()
{
    TDe& state = m_host.Session().state;
    TUser& user = state.user;
    if (!user.remindersLoaded) {
        ResetNoticeGrid(*m_grid, static_cast<int>(user.noticeList.size()));
        const WorkspaceList got = FetchWorkspaceList(m_host.Session(),
            command::GetNotices(user.uid, m_host.Session().channels.selected.text));
        const GbString& reply = got.reply; // empty when neither the service nor a copy answers
        const bool fetched = got.fetched;
        m_lblOffline->ShowFetched(got.offlineSince);
        ShowLoadOutcome(*m_grid, QStringLiteral("列表加载失败"), got.ShownFailure());
        try {
            NoticeRead read = ReadNotices(
                reply, [&state](std::string_view field) { return state.ReplyDate(field); });
            KeepOfflineCopy(got);
            user.noticeList = std::move(read.list);
            user.remindersLoaded = fetched;
        } catch (const ReplyFormatError& e) {
            user.noticeList.clear();
            ui::ShowError(this, ErrorText(e));
        }
        FillNoticeGrid(*m_grid, user.noticeList, state.dateFormat);
    }
    m_host.Session().channels.shownRow = -1;
}

void TframeMyNotice::NoticeAUpdate()
{
    const std::optional<int> chosen = SingleTickRule(m_host.Session(), this, *m_grid);
    if (!chosen)
        return;
    TDe& state = m_host.Session().state;
    try {
        if (*chosen < 0 || *chosen >= static_cast<int>(state.user.noticeList.size()))
            return; // the ticked row shows no reminder
        const TNotice& notice = state.user.noticeList[static_cast<std::size_t>(*chosen)];
        TfrmNotice& dialog = frmNotice(m_host.Session());
        dialog.Preset(NoticeForm::FromNotice(notice));
        m_host.Session().workspace.pendingSelection
            = SelectionText(kReminderType, std::to_string(notice.id));
        if (dialog.ShowModalFor(this) == QDialog::Accepted) {
            state.user.remindersLoaded = false;
            NoticeList();
        }
    } catch (const std::exception&) {
        // the action ends silently
    }
}

void TframeMyNotice::sgMyNoticeListClickCell(int col, int row) { ToggleCheck(col, row, *m_grid); }

void TframeMyNotice::btnSetNoticeClick()
{
    if (m_lblOffline->RefuseChange(this))
        return;
    NoticeAUpdate();
}

void TframeMyNotice::btnDeleteClick()
{
    if (m_lblOffline->RefuseChange(this))
        return;
    TDe& state = m_host.Session().state;
    const DeleteOutcome outcome = DeleteTicked(m_host.Session(), this, *m_grid,
        [&state](std::string_view ids) { return command::DeleteNotices(state.user.uid, ids); });
    switch (outcome) {
    case DeleteOutcome::Sent:
        state.user.remindersLoaded = false;
        NoticeList();
        break;
    case DeleteOutcome::Offline:
        NoticeList();
        break;
    case DeleteOutcome::Cancelled:
    case DeleteOutcome::NothingTicked:
    case DeleteOutcome::Failed: // shown in the error box; the list stays as it is
        break;
    }
}

void TframeMyNotice::btnExportCalendarClick()
{
    const QString path = AskCalendarFile(this, QStringLiteral("我的提醒.ics"));
    if (!path.isEmpty())
        ExportReminders(path);
}

bool TframeMyNotice::ExportReminders(const QString& path)
{
    NoticeList();
    const std::vector<TNotice>& notices = m_host.Session().state.user.noticeList;
    return SaveCalendarFile(
        this, path, WriteCalendar(NoticeEvents(notices)), static_cast<int>(notices.size()));
}

} // namespace kx
