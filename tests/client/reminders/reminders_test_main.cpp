// GoogleTest main for the reminder delivery: as tests/support/web_test_main.cpp, with desktop
// actions in test mode too and a private session bus, so that desktop notifications reach only
// the test's own notification service.
#include "core/app_title.h"
#include "platform/desktop_actions.h"
#include "private_session_bus.h"
#include "web/program_scheme.h"
#include "web/web_processes.h"
#include "widgets/message_box.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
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
