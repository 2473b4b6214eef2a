#include "channels/page_request.h"

#include "channels/channel_lists.h"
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
    TDe& state = session.state;
    const int row = grid.CurrentRow();
    if (row < 0 || row == state.shownRow)
        return;
    session.workspace.selectedItemIndex = row;
    const bool ckzx = kind == ChannelKind::ckzx;
    if (ckzx && progress) {
        progress->SetTotal(100);
        progress->SetCompleted(0);
    }
    const std::optional<InfoItem> item = Channels().ItemOfRow(kind, grid, row);
    if (item) {
        if (navigate)
            navigate(ContentPageUrl(state.settings.serviceHost, kind, item->id));
        grid.SetPicture(kReadMarkColumn, row, kOpenedPicture);
        if (ckzx) {
            state.shownRow = row;
            if (progress)
                progress->SetCompleted(50);
        } else if (kind == ChannelKind::jchg) {
            state.shownRow = row;
        }
    }
    if (ckzx && progress)
        progress->SetCompleted(0);
}

void TWebShow_Thread::Start(ClientSession& session, StringGrid* grid, Navigate navigate, int kind,
    ProgressIndicator* progress)
{
    const std::optional<ChannelKind> channel = ChannelKindOf(kind);
    if (!grid || !channel)
        return;
    QPointer<ProgressIndicator> indicator(progress);
    QMetaObject::invokeMethod(
        grid,
        [&session, grid, navigate = std::move(navigate), channel, indicator] {
            RunPageRoutine(session, *channel, *grid, indicator.data(), navigate);
        },
        Qt::QueuedConnection);
}

} // namespace kx
