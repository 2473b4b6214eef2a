// The pages module (libkx_pages.so, see core/page_host.h): registers with the main window every
// page and hook whose code needs Qt WebEngine. kestrix loads it once the login reply has
// arrived.

#include "channels/channel_pages.h"
#include "core/page_host.h"
#include "core/pages_plugin.h"
#include "reminders/reminder_delivery.h"
#include "web/help_window.h"
#include "web/program_scheme.h"
#include "web/service_page_view.h"
#include "web/web_processes.h"
#include "web/web_view_rendering.h"
#include "workspace/workspace_frames_registration.h"
#include "workspace/workspace_supplies.h"

#include <QObject>

namespace kx {

class PagesModule final : public QObject, public PagesPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KX_PAGES_PLUGIN_IID)
    Q_INTERFACES(kx::PagesPlugin)

public:
    void RegisterPages(PageRegistry& pages) override
    {
        ChooseWebProcessModel();
        ChooseWebViewRendering();
        RegisterProgramScheme();
        pages.SetServicePageFactory(
            [](QWidget* parent) -> ServicePage* { return new ServicePageView(parent); });
        pages.SetHelpWindowFactory(
            [](QWidget* owner, const QUrl& page) { HelpWindow::Show(owner, page); });
        RegisterWorkspacePages(pages);
        RegisterChannelPages(pages);
        RegisterWorkspaceFrames(pages);
        RegisterReminderDelivery(pages);
    }
};

} // namespace kx

#include "pages_module.moc"
