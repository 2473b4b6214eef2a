#include "workspace/workspace_pages.h"

#include "grid/check_images.h"
#include "grid/frm_notice.h"
#include "core/page_host.h"
#include "core/sms_balance.h"

namespace kx {

void RegisterWorkspacePages(PageRegistry& pages)
{
    pages.OnLogin([](PageHost&) { LoadCheckImages(); });
    pages.OnStarted([](PageHost& host) { CreateNoticeDialog(host.MainWindow()); });
    pages.OnSmsBalanceRefresh([](PageHost&) { get_smsnum(); });
}

} // namespace kx
