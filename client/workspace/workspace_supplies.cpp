#include "workspace/workspace_supplies.h"

#include "core/page_host.h"
#include "grid/check_images.h"
#include "items/reminder_dialog.h"

namespace kx {

void RegisterWorkspacePages(PageRegistry& pages)
{
    pages.OnLogin([](PageHost&) { LoadCheckImages(); });
    pages.OnStarted([](PageHost& host) { CreateNoticeDialog(host.Session(), host.MainWindow()); });
}

} // namespace kx
