#include "channels/list_request.h"

#include "channels/channel_grid.h"
#include "channels/progress_indicator.h"
#include "grid/string_grid.h"
#include "service/request_wait.h"

#include <QPointer>

namespace kx {

void TList_Thread::Start(
    StringGrid* grid, ChannelKind kind, ChannelSession& session, ProgressIndicator* progress)
{
    if (!grid)
        return;
    QPointer<ProgressIndicator> indicator(progress);
    // A load that comes up while a request is being waited for (the event queue keeps running
    // meanwhile) waits for its end: loads run one at a time and in order.
    QMetaObject::invokeMethod(
        grid,
        [grid, kind, &session, indicator] {
            RunWhenNoRequestWaits(grid, [grid, kind, &session, indicator] {
                LoadChannelGrid(kind, *grid, session, indicator.data());
            });
        },
        Qt::QueuedConnection);
}

} // namespace kx
