// GoogleTest main for tests with browsers: a QApplication that can host Qt WebEngine, the
// client's program scheme, and message boxes in test mode. The test program's own environment
// (tests/support/own_environment.cpp) has made it draw offscreen before main().
#include "web/program_scheme.h"
#include "web/web_processes.h"
#include "widgets/message_box.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    kx::RegisterProgramScheme();
    // The browsers share their renderer process as in the client.
    kx::ChooseWebProcessModel();
    kx::ui::SetTestMode(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
