// The pages module (libkx_pages.so, see page_host.h): registers with the main window every page
// and hook whose code needs Qt WebEngine. kestrix loads it once the login reply has arrived.

#include "channel_pages.h"
#include "page_host.h"
#include "reminder_delivery.h"
#include "service_page_view.h"
#include "web_view_rendering.h"
#include "workspace_frames_registration.h"
#include "workspace_pages.h"

extern "C" __attribute__((visibility("default"))) void kx_register_pages(kx::PageRegistry* pages)
{
    kx::ChooseWebViewRendering();
    pages->SetServicePageFactory([](QWidget* parent) -> kx::ServicePage* {
        return new kx::ServicePageView(parent);
    });
    kx::RegisterWorkspacePages(*pages);
    kx::RegisterChannelPages(*pages);
    kx::RegisterWorkspaceFrames(*pages);
    kx::RegisterReminderDelivery(*pages);
}
