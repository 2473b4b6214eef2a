#include "workspace_pages.h"

#include "check_images.h"
#include "frm_notice.h"
#include "page_host.h"
#include "sms_balance.h"

namespace kx {

void RegisterWorkspacePages(PageRegistry& pages)
{
    pages.OnLogin([](PageHost&) { LoadCheckImages(); });
    pages.OnStarted([](PageHost& host) { CreateNoticeDialog(host.MainWindow()); });
    pages.OnSmsBalanceRefresh([](PageHost&) { get_smsnum(); });
}

} // namespace kx
