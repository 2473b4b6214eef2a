// kestrix: the client's start-up. One running copy per desktop session; the settings file is read
// only by the copy that runs; the main window's creation runs the login, and the program ends when
// the login is closed or fails, or when the user leaves through the tray menu.

#include "core/app_title.h"
#include "core/client_state.h"
#include "core/configuration.h"
#include "core/page_host.h"
#include "core/sendora_library.h"
#include "platform/font_warmup.h"
#include "platform/instance_slot.h"
#include "platform/secret_store.h"
#include "qt_l10n/qt_translations.h"
#include "service/http_client.h"
#include "shell/busy_cursor.h"
#include "shell/main_window.h"
#include "shell/picture_preload.h"
#include "widgets/message_box.h"

#include <QApplication>
#include <QDir>
#include <QLoggingCategory>

int main(int argc, char** argv)
{
    // Standard error is for what a user or packager should act on. The web engine's account of
    // its set-up at every start and the pages' console lines are not; QT_LOGGING_RULES still
    // brings them back.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false\n"
                                                    "js.debug=false\n"
                                                    "js.info=false"));
    // The font configuration is read on a helper thread while the application object starts,
    // the login window's pictures while the settings are read and the windows made.
    kx::FontWarmup fonts;
    QApplication app(argc, argv);
    kx::PicturePreload pictures(kx::ProgramFolder(), kx::PicturePreload::LoginPictureNames());
    kx::PicturePreload::SetCurrent(&pictures);
    // The title of the default error box.
    QApplication::setApplicationName(QString::fromUtf8(kx::kAppTitle));
    kx::InstallQtChineseTranslations(); // Qt's own menus and dialogs speak Chinese too
    QApplication::setQuitOnLastWindowClosed(false);
    kx::ShowBusyCursorWhileRequestsWait();
    fonts.Wait();
    // The faces of every window, named so no text has to look for a fallback face: a Latin face,
    // then a single-file Chinese face (quicker to load than the Noto collection, which stands in
    // where it is missing).
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Droid Sans Fallback"),
        QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")});
    QApplication::setFont(font);

    kx::InstanceSlot slot;
    switch (slot.ClaimInstance()) {
    case kx::InstanceClaim::First:
        break;
    case kx::InstanceClaim::Raised:
        return 0;
    case kx::InstanceClaim::Unanswered:
        // Ending without a word would look like a start that failed.
        kx::ui::ShowMessage(nullptr, QStringLiteral("提示"),
            QStringLiteral("%1 已经在运行，但它没有回应显示窗口的请求。\n"
                           "请在通知区域找到它的图标，或结束它之后再启动。")
                .arg(QString::fromUtf8(kx::kAppTitle)),
            kx::ui::Icon::Warning);
        return 0;
    }

    kx::TDe& state = kx::ClientState();
    state.appDir = QDir(QCoreApplication::applicationDirPath()).absolutePath().toStdString() + "/";
    state.configPath = kx::ChooseConfigPath(state.appDir);
    state.secrets = &kx::DesktopSecrets();
    kx::LoadConfiguration(state);
    kx::CreateHttpClient(state.proxy, state.settings.headers, state.settings.tls);

    kx::SendoraLibrary sendora;
    sendora.Load(kx::SendoraLibrary::DefaultPath(state.appDir));

    state.loginPending = true;
    // The pages and hooks of the channels, the workspace and the reminders come with the pages
    // module, which the main window loads once the login reply has arrived (page_host.h).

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
