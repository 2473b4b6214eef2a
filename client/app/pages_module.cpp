// The pages module (libkx_pages.so, see page_host.h): registers with the main window every page
// and hook whose code needs Qt WebEngine. kestrix loads it once the login reply has arrived.

#include "channels/channel_pages.h"
#include "core/page_host.h"
#include "reminders/reminder_delivery.h"
#include "web/service_page_view.h"
#include "workspace/workspace_frames_registration.h"
#include "workspace/workspace_pages.h"

extern "C" __attribute__((visibility("default"))) void kx_register_pages(kx::PageRegistry* pages)
{
    pages->SetServicePageFactory([](QWidget* parent) -> kx::ServicePage* {
        return new kx::ServicePageView(parent);
    });
    kx::RegisterWorkspacePages(*pages);
    kx::RegisterChannelPages(*pages);
    kx::RegisterWorkspaceFrames(*pages);
    kx::RegisterReminderDelivery(*pages);
}
