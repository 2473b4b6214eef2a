#include "tlist_thread.h"

#include "channel_lists.h"
#include "progress_indicator.h"
#include "string_grid.h"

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
