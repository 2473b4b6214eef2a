// GoogleTest main with a QApplication and message boxes in test mode. The test program's own
// environment (tests/support/own_environment.cpp) has made it draw offscreen before main().
#include "widgets/message_box.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    kx::ui::SetTestMode(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
