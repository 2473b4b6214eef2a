#pragma once
// The demo user logged in against a real kestrix-service on loopback: the login alone
// (LoginDemo) and the fixture most tests against the service start from (LoggedInStandIn).

#include "stand_in_service.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace kx::test {

// Resets the shared client and the workspace state of ClientState(), logs "demo" in against
// `service` (settings file in `configDir`) and answers an empty text, or what went wrong.
std::string LoginDemo(const testsupport::StandInService& service, const std::string& configDir);

// A running service, the network taken as up, and the demo user logged in with a settings
// folder of the test's own. Fixtures that add to SetUp call this one first.
class LoggedInStandIn : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    testsupport::StandInService service;
    QTemporaryDir config;
};

} // namespace kx::test
