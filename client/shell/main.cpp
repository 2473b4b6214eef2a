// kestrix: the client's start-up. One running copy per user; the settings file is read only by
// the copy that runs; the main window's creation runs the login, and the program ends when the
// login is closed or fails, or when the user leaves through the tray menu.

#include "client_state.h"
#include "configuration.h"
#include "frm_main.h"
#include "http_client.h"
#include "instance_slot.h"
#include "app_title.h"
#include "channel_pages.h"
#include "page_host.h"
#include "sendora_library.h"
#include "workspace_pages.h"

#include <QApplication>
#include <QDir>

namespace {

// The subsystems that supply the work area's pages and hook into the main window register
// here, one call each, before the main window is made.
void RegisterClientPages(kx::PageRegistry& pages)
{
    kx::RegisterWorkspacePages(pages);
    kx::RegisterChannelPages(pages);
}

} // namespace

int main(int argc, char** argv)
{
    // The embedded browser shares its graphics context with the windows.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // The title of the default error box.
    QApplication::setApplicationName(QString::fromUtf8(kx::kAppTitle));
    QApplication::setQuitOnLastWindowClosed(false);

    kx::InstanceSlot slot;
    if (slot.ClaimInstance())
        return 0;

    kx::TDe& state = kx::ClientState();
    state.appDir = QDir(QCoreApplication::applicationDirPath()).absolutePath().toStdString() + "/";
    state.configPath = kx::ChooseConfigPath(state.appDir);
    kx::LoadConfiguration(state);
    kx::CreateHttpClient(state.proxy, state.settings.headers);

    kx::SendoraLibrary sendora;
    sendora.Load(kx::SendoraLibrary::DefaultPath(state.appDir));

    state.loginPending = true;
    RegisterClientPages(kx::PageRegistry::Instance());

    kx::TfrmMain frmMain(state, kx::Http(), sendora);
    QObject::connect(&slot, &kx::InstanceSlot::restoreRequested, &frmMain,
                     [&frmMain] { frmMain.RestoreMainWindow(); });
    QObject::connect(&frmMain, &kx::TfrmMain::exitConfirmed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    if (!frmMain.FormCreate())
        return 0;
    frmMain.show();
    kx::PageRegistry::Instance().RunStarted(frmMain);
    return app.exec();
}
