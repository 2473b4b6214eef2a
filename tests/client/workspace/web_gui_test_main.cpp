// GoogleTest main for the workspace frames: an offscreen QApplication that can host Qt
// WebEngine, and message boxes in test mode.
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
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    kx::RegisterProgramScheme();
    // The browsers share their renderer process as in the client.
    kx::ChooseWebProcessModel();
    kx::ui::SetTestMode(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
