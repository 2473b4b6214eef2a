// GoogleTest main for the reminder delivery: an offscreen QApplication that can host Qt
// WebEngine, message boxes and desktop actions in test mode, and a private session bus so that
// desktop notifications reach only the test's own notification service.
#include "core/app_title.h"
#include "platform/desktop_actions.h"
#include "private_session_bus.h"
#include "web/program_scheme.h"
#include "web/web_processes.h"
#include "widgets/message_box.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <unistd.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    kx::test::PrivateSessionBus bus;
    if (bus.Start())
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().toUtf8());
    else
        qunsetenv("DBUS_SESSION_BUS_ADDRESS"); // no desktop bus: no notifications
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    kx::RegisterProgramScheme();
    // The browsers share their renderer process as in the client.
    kx::ChooseWebProcessModel();
    // named as kestrix names itself: notifications carry the application name
    QApplication::setApplicationName(QString::fromUtf8(kx::kAppTitle));
    kx::ui::SetTestMode(true);
    kx::desktop::SetTestMode(true);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    return result;
}
