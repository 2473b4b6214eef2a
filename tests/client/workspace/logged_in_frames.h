#pragma once
// Test fixture: a real kestrix-service with the demo user logged in and a page host for the
// frames a test makes.
#include "channels/channel_links.h"
#include "channels/channel_lists.h"
#include "fake_page_host.h"
#include "stand_in_login.h"
#include "widgets/message_box.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kx::test {

class LoggedInFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.Start()) << service.Error();
        ASSERT_EQ(LoginDemo(service, config.path().toStdString()), "");
        Channels().Reset();
        SetChannelPageHost(&host);
        ui::TakeShownMessages();
    }
    void TearDown() override
    {
        SetChannelPageHost(nullptr);
        service.Stop();
    }

    testsupport::StandInService service;
    QTemporaryDir config;
    FakePageHost host;
};

} // namespace kx::test
