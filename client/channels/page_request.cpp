#include "channels/page_request.h"

#include "channels/channel_grid.h"
#include "channels/progress_indicator.h"
#include "core/client_state.h"
#include "core/session.h"
#include "grid/string_grid.h"
#include "service/channel_addresses.h"

#include <QPointer>

namespace kx {

void RunPageRoutine(ClientSession& session, ChannelKind kind, StringGrid& grid,
    ProgressIndicator* progress, const Navigate& navigate)
{
    int& shownRow = session.channels.shownRow;
    const int row = grid.CurrentRow();
    if (row < 0 || row == shownRow)
        return;
    session.workspace.selectedItemIndex = row;
    const bool ckzx = kind == ChannelKind::ckzx;
    if (ckzx && progress) {
        progress->SetTotal(100);
        progress->SetCompleted(0);
    }
    const std::optional<RowItem> item = grid.Item(row);
    if (item && item->page == kind) {
        if (navigate)
            navigate(ContentPageUrl(session.state.settings.serviceHost, kind, item->id));
        grid.SetPicture(ChannelColumn::ReadMark, row, kOpenedPicture);
        if (ckzx) {
            shownRow = row;
            if (progress)
                progress->SetCompleted(50);
        } else if (kind == ChannelKind::jchg) {
            shownRow = row;
        }
    }
    if (ckzx && progress)
        progress->SetCompleted(0);
}

void TWebShow_Thread::Start(ClientSession& session, StringGrid* grid, Navigate navigate,
    ChannelKind kind, ProgressIndicator* progress)
{
    if (!grid)
        return;
    QPointer<ProgressIndicator> indicator(progress);
    QMetaObject::invokeMethod(
        grid,
        [&session, grid, navigate = std::move(navigate), kind, indicator] {
            RunPageRoutine(session, kind, *grid, indicator.data(), navigate);
        },
        Qt::QueuedConnection);
}

} // namespace kx
