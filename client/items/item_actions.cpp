/*
 * Implements the tick-based actions that item grids share. Each action reads the ticked rows
 * through CollectTicked or TickedRows and answers an empty selection with a message before it
 * talks to the service or to the reminder dialog. The collect and remind actions store the
 * selection text in the workspace's pendingSelection, and the reminder dialog sends that text with
 * notice_add, so the field has to be filled before the dialog is shown. After a request that got a
 * reply, the matching flag on the user state is cleared so that list counts as stale.
 */
#include "items/item_actions.h"

#include "core/client_state.h"
#include "core/session.h"
#include "core/workspace_request.h"
#include "grid/check_column.h"
#include "grid/string_grid.h"
#include "items/reminder_dialog.h"
#include "items/reminder_values.h"
#include "service/error_text.h"
#include "widgets/message_box.h"

#include <exception>

namespace kx {

QString NothingTickedMessage()
{
    return QStringLiteral("请勾选需要提醒的信息!小技巧：可以选择最上部的选择框进行全选!");
}

void CollectCheckedItems(ClientSession& session, QWidget* parent, const StringGrid& grid)
{
    WorkspaceState& workspace = session.workspace;
    workspace.pendingSelection.clear();
    workspace.pendingSelection = CollectTicked(grid).SelectionText();
    if (workspace.pendingSelection.empty()) {
        ui::Info(parent, NothingTickedMessage());
        return;
    }
    TDe& state = session.state;
    // ReportErrors shows any error the request throws in the error box; the favourites flag is
    // reset only once a reply came back, so a failed or unconnected request changes nothing.
    ui::ReportErrors(parent, [&] {
        const std::optional<GbString> reply = WorkspaceRequest(session,
            command::AddCollect(state.user.uid, state.user.orgId, workspace.pendingSelection));
        if (!reply)
            return; // no connection: nothing sent, nothing said
        state.user.favouritesLoaded = false;
        ui::Info(parent, QStringLiteral("您的信息已经收藏成功!"));
    });
}

void RemindCheckedItems(ClientSession& session, QWidget* parent, const StringGrid& grid)
{
    try {
        // The single dialog of the run is fetched and preset before the tick check, so an empty
        // selection returns with the dialog preset but never shown.
        TfrmNotice& dialog = frmNotice(session);
        dialog.Preset(NoticeForm::ForNewReminder(NowDateTime()));
        WorkspaceState& workspace = session.workspace;
        workspace.pendingSelection.clear();
        workspace.pendingSelection = CollectTicked(grid).SelectionText();
        if (workspace.pendingSelection.empty()) {
            ui::Info(parent, NothingTickedMessage());
            return;
        }
        // Only an accepted dialog marks the reminders stale, and the dialog accepts only after
        // notice_add got a reply; Cancel leaves the list as it is.
        if (dialog.ShowModalFor(parent) == QDialog::Accepted)
            session.state.user.remindersLoaded = false;
    } catch (const std::exception&) {
        // the action ends silently
    }
}

std::optional<int> SingleTickRule(ClientSession& session, QWidget* parent, const StringGrid& grid)
{
    const std::vector<int> rows = TickedRows(grid);
    if (rows.empty()) {
        ui::Info(parent, QStringLiteral("需要选择一条进行编辑!"));
        return std::nullopt;
    }
    if (rows.size() > 1) {
        ui::Info(parent, QStringLiteral("不能对多条进行编辑，请选择一条进行编辑!"));
        return std::nullopt;
    }
    // ItemIndexOfRow turns the ticked grid row into an item list index using the grid's count of
    // fixed rows, and that index is both stored and returned.
    const int index = ItemIndexOfRow(rows.front(), grid.FixedRows());
    session.workspace.selectedItemIndex = index;
    return index;
}

DeleteOutcome DeleteTicked(ClientSession& session, QWidget* parent, const StringGrid& grid,
    const std::function<ServiceCommand(std::string_view ids)>& command, DeleteTickedOptions options)
{
    // The confirmation comes before the ticks are collected, so a refusal returns Cancelled even
    // when nothing is ticked.
    if (options.confirm && !ui::Confirm(parent, QStringLiteral("删除信息，确认？")))
        return DeleteOutcome::Cancelled;
    const TickedSelection selection = CollectTicked(grid);
    if (selection.Empty())
        return DeleteOutcome::NothingTicked;
    try {
        // The caller's function turns the ids string into the command; an empty reply means no
        // connection and becomes Offline, while a thrown error becomes Failed below.
        return WorkspaceRequest(session, command(selection.ids)) ? DeleteOutcome::Sent
                                                                 : DeleteOutcome::Offline;
    } catch (const std::exception& e) {
        if (options.reportErrors)
            ui::ShowError(parent, ErrorText(e));
        return DeleteOutcome::Failed;
    }
}

} // namespace kx
