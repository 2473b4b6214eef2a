/*
 * Checks SendCommand and BalanceStep against a local RecordingServer that records each request's
 * target and connection. SendCommand sends a command appended to a base URL and returns the raw
 * body, with failures raised as HttpError. BalanceStep reads a "host:port" reply and, only when
 * that reply qualifies, points both the base URL and the server name at that host's login script.
 */
#include "recording_server.h"
#include "service/http_client.h"
#include "service/send_command.h"

#include <gtest/gtest.h>

using namespace kx;
using kx::test::RecordingServer;

namespace {

class SendCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_server.Start();
        m_base = m_server.BaseUrl() + "/balance.php?http=";
    }
    // Sets the body that the server returns for every later request.
    void Reply(std::string body)
    {
        RecordingServer::Reply r;
        r.body = std::move(body);
        m_server.SetReply(r);
    }

    RecordingServer m_server;
    HttpClient m_http;
    GbString m_base;
};

} // namespace

TEST_F(SendCommandTest, SendsTheCommandOnAFreshConnectionWithSpacesEncoded)
{
    Reply(" 1^x \r\n");
    auto search = command::Search(5, "\xD6\xD0\xB9\xFA a&b");
    // With setReadTimeout the client's read time-out becomes kCommandReadTimeoutMs, as the next
    // line checks; the second command leaves it as it is.
    EXPECT_EQ(SendCommand(m_http, m_base, search, {.setReadTimeout = true}), " 1^x \r\n");
    EXPECT_EQ(m_http.ReadTimeout(), kCommandReadTimeoutMs);
    SendCommand(m_http, m_base, command::GetCall(5));

    auto requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The space arrives as %20, and the '&' typed in the word arrives as %2526, meaning %26 with
    // its '%' escaped again. The command's own %26 separator arrives once, and the GBK bytes
    // arrive raw.
    EXPECT_EQ(requests[0].target,
        "/balance.php?http=shttp.getinfo_search?uid=5%26word=\xD6\xD0\xB9\xFA%20a%2526b");
    EXPECT_EQ(requests[1].target, "/balance.php?http=shttp.getinfo_call?uid=5");
    // Different connection values show that each command opened a new connection.
    EXPECT_NE(requests[0].connection, requests[1].connection);
}

TEST_F(SendCommandTest, BalanceStepMovesToTheLoginScript)
{
    struct Case {
        const char* reply;
        bool moves;
    };
    const Case cases[] = {
        {"  127.0.0.2:10012\r\n", true},
        {"srv.example.cn:10012", true},
        {"1.2.3.4:80", false}, // shorter than 15
        {"<html>Proxy Error</html>", false}, // no host and port
        {"evil.example.cn/x?:1001", false},
    };
    for (const Case& c : cases) {
        Reply(c.reply);
        GbString base = m_base;
        GbString server = "unchanged";
        // The copies of base and server let a failing case show that both are left exactly as they
        // were.
        EXPECT_EQ(BalanceStep(m_http, base, server), c.moves) << c.reply;
        if (c.moves) {
            // Trim drops the blanks and "\r\n" around the first reply.
            EXPECT_EQ(server, Trim(c.reply));
            EXPECT_EQ(base, "http://" + Trim(c.reply) + "/login.php?http=");
        } else {
            EXPECT_EQ(server, "unchanged");
            EXPECT_EQ(base, m_base);
        }
    }
    // The last step was sent to the unchanged balance base, carrying the balance command.
    EXPECT_EQ(m_server.Requests().back().target, "/balance.php?http=shttp.balance?version=3");
}

TEST_F(SendCommandTest, ErrorsReachTheCaller)
{
    // With the server stopped the connection fails, and the HttpError reaches the caller.
    m_server.Stop();
    EXPECT_THROW(SendCommand(m_http, m_base, command::GetCall(1)), HttpError);
}

// A reply that trickles in never trips the read time-out; the command's own deadline ends it,
// whether or not the command sets the read time-out.
TEST_F(SendCommandTest, TrickledReplyEndsAtTheCommandDeadline)
{
    using namespace std::chrono_literals;
    Reply(std::string(100, '7'));
    // 100 bytes at one per 100 ms take about ten seconds, far beyond the command's total deadline.
    m_server.SetMode(RecordingServer::Mode::Trickle, 100ms); // ten seconds in all
    for (bool setReadTimeout : {false, true}) {
        SCOPED_TRACE(setReadTimeout);
        const auto start = std::chrono::steady_clock::now();
        try {
            SendCommand(m_http, m_base, command::GetCall(1), {.setReadTimeout = setReadTimeout});
            ADD_FAILURE() << "the command did not fail";
        } catch (const HttpError& e) {
            EXPECT_EQ(e.Kind(), HttpErrorKind::Timeout) << e.what();
        }
        const auto took = std::chrono::steady_clock::now() - start;
        // The allowed window runs from 50 ms before the total deadline to 2 s after it.
        EXPECT_GE(took, std::chrono::milliseconds(kCommandTotalTimeoutMs) - 50ms);
        EXPECT_LT(took, std::chrono::milliseconds(kCommandTotalTimeoutMs) + 2s);
    }
}
