// Workspace requests and the SMS balance query against a recording server on loopback.
#include "core/client_state.h"
#include "core/sms_balance.h"
#include "core/workspace_request.h"
#include "platform/network_info.h"
#include "recording_server.h"
#include "service/http_client.h"
#include "test_session.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// The fixture brings up a fresh recording server for each test, and gives the shared client state
// a command base that points at it and the user id 42. SetUp forces the online check to true, and
// TearDown clears that override with nullopt.
class WorkspaceRequests : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.Start();
        ClientState().commandBase = server.BaseUrl() + "/u/abc/cmd.php?http=";
        ClientState().user.uid = 42;
        SetOnlineOverride(true);
    }
    void TearDown() override
    {
        SetOnlineOverride(std::nullopt);
        server.Stop();
    }
    // Every later request to the server is answered with 200 OK and this body, until Reply or
    // SetReply is called again.
    void Reply(std::string body) { server.SetReply({200, "OK", std::move(body), {}}); }

    test::RecordingServer server;
};

TEST_F(WorkspaceRequests, SendsWithSpacesEscapedAndAnswersTheTrimmedReply)
{
    Reply("  done\r\n");
    // The spaces and carriage return around "done" are stripped from the reply. The command
    // travels as one query value after "http=", with its "&" sent as %26 and its space as %20.
    const auto reply = WorkspaceRequest(test::TestSession(), command::Search(42, "a b"));
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, "done");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].target,
        "/u/abc/cmd.php?http=shttp.getinfo_search?uid=42%26word=a%20b");
    // The request leaves a read timeout of 6000 on the shared client.
    EXPECT_EQ(Http().ReadTimeout(), 6000);
}

TEST_F(WorkspaceRequests, OfflineSendsNothingUnlessTold)
{
    // While offline, the default request drops the command before it reaches the server. Passing
    // checkOnline = false sends it anyway, which gives exactly one recorded request.
    SetOnlineOverride(false);
    Reply("x");
    EXPECT_FALSE(WorkspaceRequest(test::TestSession(), command::GetSmsNumber(42)));
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(
        WorkspaceRequest(test::TestSession(), command::GetSmsNumber(42), {.checkOnline = false}));
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(WorkspaceRequests, ErrorsReachTheCaller)
{
    server.SetReply({500, "Internal Server Error", "oops", {}});
    // A 500 reply reaches the caller as a thrown HttpError, not as an empty result.
    EXPECT_THROW(WorkspaceRequest(test::TestSession(), command::GetSmsNumber(42)), HttpError);
}

TEST_F(WorkspaceRequests, SmsBalance)
{
    TUser& user = ClientState().user;
    user.smsQuota = 5;
    user.smsBalance = 4;
    struct Case {
        const char* reply;
        bool updated;
        int quota;
        int balance;
    };
    // All cases update the same user in order, so a rejected reply must leave the last accepted
    // numbers. After "\r\n20^0\r\n" sets 20 and 0, the replies "0", "x^y" and "7^" must each leave
    // 20 and 0.
    const Case cases[] = {
        {"100^37", true, 100, 37}, {"\r\n20^0\r\n", true, 20, 0},
        {"0", false, 20, 0}, // a status without "^" keeps the numbers
        {"x^y", false, 20, 0}, // not numbers
        {"7^", false, 20, 0}, // an empty balance field
    };
    for (const Case& c : cases) {
        Reply(c.reply);
        // get_smsnum returns true exactly when the reply changed the user's quota and balance.
        EXPECT_EQ(get_smsnum(test::TestSession()), c.updated) << c.reply;
        EXPECT_EQ(user.smsQuota, c.quota) << c.reply;
        EXPECT_EQ(user.smsBalance, c.balance) << c.reply;
    }
    EXPECT_EQ(
        server.Requests().back().target, "/u/abc/cmd.php?http=shttp.get_smsnum?uid=42%26cpid=3");

    // failures and no connection keep the numbers
    server.SetReply({404, "Not Found", "", {}});
    EXPECT_FALSE(get_smsnum(test::TestSession()));
    SetOnlineOverride(false);
    // The request count is taken while offline, so an unchanged count shows nothing was sent. The
    // balance keeps the 0 from the last accepted reply.
    const std::size_t before = server.Requests().size();
    EXPECT_FALSE(get_smsnum(test::TestSession()));
    EXPECT_EQ(server.Requests().size(), before);
    EXPECT_EQ(user.smsBalance, 0);
}

} // namespace
} // namespace kx
