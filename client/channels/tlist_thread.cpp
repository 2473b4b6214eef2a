#include "channels/tlist_thread.h"

#include "channels/channel_lists.h"
#include "channels/progress_indicator.h"
#include "grid/string_grid.h"

#include <QPointer>

namespace kx {

void TList_Thread::Start(StringGrid* grid, int kind, ProgressIndicator* progress)
{
    if (!grid)
        return;
    QPointer<ProgressIndicator> indicator(progress);
    QMetaObject::invokeMethod(
        grid,
        [grid, kind, indicator] { Channels().LoadChannelList(kind, *grid, indicator.data()); },
        Qt::QueuedConnection);
}

} // namespace kx
