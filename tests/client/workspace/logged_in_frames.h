#pragma once
// Test fixture: a real kestrix-service with the demo user logged in and a page host for the
// frames a test makes.
#include "channels/channel_links.h"
#include "channels/channel_lists.h"
#include "fake_page_host.h"
#include "logged_in_stand_in.h"
#include "widgets/message_box.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kx::test {

class LoggedInFrames : public LoggedInStandIn {
protected:
    void SetUp() override
    {
        LoggedInStandIn::SetUp();
        if (HasFatalFailure())
            return;
        Channels().Reset();
        SetChannelPageHost(&host);
        ui::TakeShownMessages();
    }
    void TearDown() override
    {
        SetChannelPageHost(nullptr);
        LoggedInStandIn::TearDown();
    }

    FakePageHost host;
};

} // namespace kx::test
