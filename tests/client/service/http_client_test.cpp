// The shared HTTP client against a recording server on loopback: what goes on the wire, which
// header changes persist, and how failures reach the caller.

#include "loopback.h"
#include "recording_server.h"
#include "service/http_client.h"
#include "text/url_codec.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace kx {
namespace {

using namespace std::chrono_literals;
using test::RecordedRequest;
using test::RecordingServer;

// Each test gets its own recording server and a shared client rebuilt with no proxy and no header
// tokens, so settings changed by one test do not reach the next.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_server.Start();
        CreateHttpClient(ProxySettings {}, HeaderTokens {});
        // A fault shows up as a failure within seconds, never as a hung test.
        Http().SetReadTimeout(5000);
    }

    // The target is appended unaltered, so each test controls the exact bytes that the client is
    // given.
    std::string Url(std::string_view target) const
    {
        return m_server.BaseUrl() + std::string(target);
    }

    // With nothing recorded, an empty request is returned, so the checks that follow fail on empty
    // fields instead of indexing an empty list.
    RecordedRequest Last() const
    {
        auto requests = m_server.Requests();
        return requests.empty() ? RecordedRequest {} : requests.back();
    }

    // Runs `request`, expects an HttpError and answers it with the time it took.
    template <typename F> std::pair<HttpError, std::chrono::milliseconds> Failure(F request)
    {
        // steady_clock keeps the measured time independent of wall-clock changes during the
        // request.
        const auto start = std::chrono::steady_clock::now();
        try {
            request();
        } catch (const HttpError& e) {
            auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start);
            return {e, took};
        }
        // If the request does not throw, the failure is recorded and a placeholder error with 0 ms
        // is returned, so the caller's checks still run.
        ADD_FAILURE() << "the request did not fail";
        return {HttpError(HttpErrorKind::Other, "none"), 0ms};
    }

    RecordingServer m_server;
};

TEST_F(HttpClientTest, SendsTheTargetBytesAsGiven)
{
    struct Case {
        std::string given;
        std::string received;
    };
    // Each target comes back byte for byte, except that a space becomes %20 and CR LF becomes
    // %0D%0A. The injected "X: y" therefore stays inside the target, and no X header arrives.
    const Case cases[] = {
        {"/balance.php?http=shttp.balance?version=3", "/balance.php?http=shttp.balance?version=3"},
        // GBK bytes go out raw; escapes stay escapes, single or double.
        {"/u.php?http=shttp.getinfo_search?uid=7%26word=\xD6\xD0\xCE\xC4%20\xB9\xC9\x7C",
            "/u.php?http=shttp.getinfo_search?uid=7%26word=\xD6\xD0\xCE\xC4%20\xB9\xC9\x7C"},
        {"/u.php?http=shttp.login_in?ua=a%2526b%26pw=%2523x",
            "/u.php?http=shttp.login_in?ua=a%2526b%26pw=%2523x"},
        {"/u.php?http=shttp.pw_edit??uid=1", "/u.php?http=shttp.pw_edit??uid=1"},
        {"/a/../b/./c.php?x=^|\"", "/a/../b/./c.php?x=^|\""},
        // A request line cannot carry a raw space or line break.
        {"/s.php?w=a b\r\nX: y", "/s.php?w=a%20b%0D%0AX:%20y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        // Without SetReply the server answers with the body "ok".
        EXPECT_EQ(Http().Get(Url(c.given)), "ok");
        EXPECT_EQ(Last().method, "GET");
        EXPECT_EQ(Last().target, c.received);
        EXPECT_FALSE(Last().HasHeader("X"));
    }
}

// The first token is sent as Content-Type and the second as Content-Version.
TEST_F(HttpClientTest, EveryRequestCarriesTheIdentifyingTokens)
{
    CreateHttpClient(ProxySettings {}, HeaderTokens {"TOKEN1", "TOKEN2"});
    Http().Get(Url("/one"));
    // Disconnect makes the second request open a new connection, so the tokens are shown to belong
    // to the client, not to the connection.
    Http().Disconnect();
    Http().Get(Url("/two"));

    auto requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& r : requests) {
        EXPECT_EQ(r.Header("Content-Type"), "TOKEN1");
        EXPECT_EQ(r.Header("Content-Version"), "TOKEN2");
        EXPECT_EQ(r.Header("User-Agent"), HttpClient::kDefaultUserAgent);
    }
}

TEST_F(HttpClientTest, FormPostSendsTheBodyAndItsHeaderChangesStay)
{
    const std::string command = "shttp.addinfo?uid=7&insert=1&type=3&htime=2010/5/6 "
                                "12:30:00&title=\xB1\xCA\xBC\xC7&info=a huiche b";
    // The body is "http=" followed by the form-encoded command, which holds GBK bytes and a space.
    const std::string body = "http=" + FormEncode(command);
    Http().SetUserAgent("ZODE Devuvo ver1.0 Build0402");
    Http().SetMaxRedirects(0);
    Http().SetContentType(HttpClient::kFormContentType);

    m_server.SetReply({200, "OK", "saved", {}});
    EXPECT_EQ(Http().PostForm(Url("/info.php"), body), "saved");

    RecordedRequest post = Last();
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.target, "/info.php");
    EXPECT_EQ(post.body, body);
    EXPECT_EQ(post.Header("Content-Length"), std::to_string(body.size()));
    EXPECT_EQ(post.Header("Content-Type"), "application/x-www-form-urlencoded");
    // No tokens were given, yet the default Content-Version still goes out with the form post.
    EXPECT_EQ(post.Header("Content-Version"), "QV0200");
    EXPECT_FALSE(post.HasHeader("Expect"));

    // Later commands go out with the same header values.
    Http().Disconnect();
    // Sent on a fresh connection after Disconnect: the content type, user agent and version set
    // before the post must still be in effect.
    Http().Get(Url("/cmd.php?http=shttp.getinfo_call?uid=7"));
    RecordedRequest get = Last();
    EXPECT_EQ(get.method, "GET");
    EXPECT_EQ(get.Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(get.Header("User-Agent"), "ZODE Devuvo ver1.0 Build0402");
    EXPECT_EQ(get.Header("Content-Version"), "QV0200");
    EXPECT_TRUE(get.body.empty());
}

// PostForm sets the form content type on the client itself, and it stays there for later requests.
TEST_F(HttpClientTest, FormPostSetsTheFormTypeItself)
{
    Http().PostForm(Url("/info.php"), "http=x");
    EXPECT_EQ(Last().Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(Http().ContentType(), HttpClient::kFormContentType);
}

TEST_F(HttpClientTest, HeaderValuesCannotAddHeaders)
{
    Http().SetUserAgent("agent\r\nX-Injected: 1");
    Http().SetContentVersion("QV0200\nX-Other: 2");
    Http().Get(Url("/"));
    EXPECT_FALSE(Last().HasHeader("X-Injected"));
    EXPECT_FALSE(Last().HasHeader("X-Other"));
    // CR and LF are dropped from header values, not the text after them, so "agent\r\nX-Injected:
    // 1" goes out as a single header.
    EXPECT_EQ(Last().Header("User-Agent"), "agentX-Injected: 1");
}

TEST_F(HttpClientTest, ErrorStatusRaisesWithTheStatusLine)
{
    struct Case {
        int status;
        const char* reason;
        HttpErrorKind kind;
    };
    // 407 is reported as a Proxy error and every other status as a Status error. In each case
    // what() is the status line, e.g. "HTTP/1.1 404 Not Found".
    const Case cases[] = {
        {404, "Not Found", HttpErrorKind::Status},
        {500, "Internal Server Error", HttpErrorKind::Status},
        {403, "Forbidden", HttpErrorKind::Status},
        {407, "Proxy Authentication Required", HttpErrorKind::Proxy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        m_server.SetReply({c.status, c.reason, "error page", {}});
        auto [error, took] = Failure([&] { Http().Get(Url("/x")); });
        EXPECT_EQ(error.Kind(), c.kind);
        EXPECT_EQ(error.Status(), c.status);
        EXPECT_EQ(
            std::string(error.what()), "HTTP/1.1 " + std::to_string(c.status) + " " + c.reason);
    }
    m_server.SetReply({200, "OK", "fine", {}});
    EXPECT_EQ(Http().Get(Url("/x")), "fine"); // the client is usable afterwards
}

TEST_F(HttpClientTest, RedirectsFollowOnlyWhenAllowed)
{
    // The reply always redirects to /next, so the chain of redirects never ends by itself.
    m_server.SetReply({302, "Found", "moved", {{"Location", "/next"}}});
    Http().SetMaxRedirects(0);
    EXPECT_EQ(Http().Get(Url("/start")), "moved");
    EXPECT_EQ(m_server.Requests().size(), 1u);

    Http().SetMaxRedirects(2);
    auto [error, took] = Failure([&] { Http().Get(Url("/start")); });
    EXPECT_EQ(error.Kind(), HttpErrorKind::Other);
    auto requests = m_server.Requests();
    // Recorded requests: 0 is /start with redirects off, 1 is /start, 2 and 3 are the two followed
    // hops to /next. A third hop would go over the limit, so the request fails with Other.
    ASSERT_EQ(requests.size(), 4u); // the first request and two redirects
    EXPECT_EQ(requests[2].target, "/next");
}

TEST_F(HttpClientTest, ServerThatStopsAnsweringEndsWithTheReadTimeout)
{
    struct Case {
        RecordingServer::Mode mode;
        HttpErrorKind kind;
    };
    // A stall before or during the body ends as a Timeout. A closed connection with no reply is
    // Other, with no wait for the time-out.
    const Case cases[] = {
        {RecordingServer::Mode::Stall, HttpErrorKind::Timeout},
        {RecordingServer::Mode::StallMidBody, HttpErrorKind::Timeout},
        {RecordingServer::Mode::CloseWithoutReply, HttpErrorKind::Other},
    };
    Http().SetReadTimeout(400);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        m_server.SetMode(c.mode);
        auto [error, took] = Failure([&] { Http().Get(Url("/stall")); });
        EXPECT_EQ(error.Kind(), c.kind) << error.what();
        EXPECT_LT(took, 3s);
        if (c.kind == HttpErrorKind::Timeout) {
            // The 10 ms of slack allows for clock granularity below the 400 ms read time-out.
            EXPECT_GE(took, 390ms);
        }
    }
    // The next request works on a fresh connection.
    m_server.SetMode(RecordingServer::Mode::Respond);
    EXPECT_EQ(Http().Get(Url("/after")), "ok");
}

TEST_F(HttpClientTest, FormPostAlsoEndsWithTheReadTimeout)
{
    Http().SetReadTimeout(300);
    m_server.SetMode(RecordingServer::Mode::Stall);
    auto [error, took] = Failure([&] { Http().PostForm(Url("/info.php"), "http=x"); });
    EXPECT_EQ(error.Kind(), HttpErrorKind::Timeout);
    EXPECT_LT(took, 3s);
}

// The read time-out counts time without received bytes, not the length of the whole reply.
TEST_F(HttpClientTest, SlowButSteadyReplyIsNotCutOff)
{
    Http().SetReadTimeout(400);
    m_server.SetReply({200, "OK", "0123456789", {}});
    // Ten bytes 100 ms apart take about 1 s in all, longer than the 400 ms read time-out, yet no
    // gap between bytes reaches it.
    m_server.SetMode(RecordingServer::Mode::Trickle, 100ms); // about one second in all
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Http().Get(Url("/slow")), "0123456789");
    // Checks that the delivery really was slow, so the success above is not due to a fast reply.
    EXPECT_GT(std::chrono::steady_clock::now() - start, 800ms);
}

// However steadily the bytes come, the whole request has a deadline: the client's total
// time-out, or the call's own when that is shorter.
TEST_F(HttpClientTest, TrickledReplyEndsAtTheDeadline)
{
    struct Case {
        const char* name;
        int clientTotalMs;
        int callTotalMs; // 0: none of its own
        std::chrono::milliseconds expected;
    };
    // 200 bytes at 50 ms each take 10 s, longer than every deadline here. The deadline is the
    // shorter of the two that are set: 600 ms against 5000 ms gives 600 ms.
    const Case cases[] = {
        {"client's total", 900, 0, 900ms},
        {"call's own", 0, 700, 700ms},
        {"client's total is shorter", 600, 5000, 600ms},
    };
    m_server.SetReply({200, "OK", std::string(200, 'x'), {}});
    m_server.SetMode(RecordingServer::Mode::Trickle, 50ms); // ten seconds in all
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Http().SetTotalTimeout(c.clientTotalMs);
        auto [error, took] = Failure([&] {
            if (c.callTotalMs > 0)
                Http().Get(Url("/slow"), c.callTotalMs);
            else
                Http().Get(Url("/slow"));
        });
        EXPECT_EQ(error.Kind(), HttpErrorKind::Timeout) << error.what();
        EXPECT_GE(took, c.expected - 20ms);
        EXPECT_LT(took, c.expected + 2s);
    }
    // The last case left 600 ms. Setting 0 goes back to the default instead of removing the
    // deadline.
    EXPECT_EQ(Http().TotalTimeout(), 600);
    Http().SetTotalTimeout(0);
    EXPECT_EQ(Http().TotalTimeout(), HttpClient::kDefaultTotalTimeoutMs);
}

// The client takes in no more than kMaxReplyBytes, whether the reply says its length up front
// or never ends; the connection is given up and the next request works.
TEST_F(HttpClientTest, OverlongReplyStopsAtTheCap)
{
    struct Case {
        RecordingServer::Mode mode;
        std::size_t bodyBytes;
    };
    // Endless mode never ends its body, while Respond states a length one byte over the cap. Both
    // must end as TooLarge.
    const Case cases[] = {
        {RecordingServer::Mode::Endless, 64 * 1024},
        {RecordingServer::Mode::Respond, HttpClient::kMaxReplyBytes + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        m_server.SetReply({200, "OK", std::string(c.bodyBytes, 'y'), {}});
        m_server.SetMode(c.mode);
        auto [error, took] = Failure([&] { Http().Get(Url("/big")); });
        EXPECT_EQ(error.Kind(), HttpErrorKind::TooLarge) << error.what();
        EXPECT_LT(took, 5s);
    }
    // Exactly the cap is still a reply.
    m_server.SetMode(RecordingServer::Mode::Respond);
    // The boundary: kMaxReplyBytes bytes are accepted in full, while one more byte failed above.
    m_server.SetReply({200, "OK", std::string(HttpClient::kMaxReplyBytes, 'z'), {}});
    EXPECT_EQ(Http().Get(Url("/full")).size(), HttpClient::kMaxReplyBytes);
}

TEST_F(HttpClientTest, RefusedConnectionReachesTheCaller)
{
    // Nothing listens on this port, so the connection is refused and must show up as Unreachable.
    const int port = test::UnusedLoopbackPort();
    auto [error, took]
        = Failure([&] { Http().Get("http://127.0.0.1:" + std::to_string(port) + "/balance.php"); });
    EXPECT_EQ(error.Kind(), HttpErrorKind::Unreachable) << error.what();
    EXPECT_LT(took, 3s);
}

TEST_F(HttpClientTest, DisconnectMakesTheNextRequestOpenAFreshConnection)
{
    Http().Get(Url("/1"));
    Http().Get(Url("/2"));
    // Keep-alive: the first two requests share connection 1. Only Disconnect makes the third open
    // connection 2.
    EXPECT_EQ(m_server.ConnectionCount(), 1); // kept alive between requests
    Http().Disconnect();
    Http().Get(Url("/3"));
    EXPECT_EQ(m_server.ConnectionCount(), 2);
    auto requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].connection, 1);
    EXPECT_EQ(requests[2].connection, 2);
}

// Without a proxy kind the client connects directly, whatever the environment says.
// Sets the proxy variables of the environment for the lifetime of the object.
class ProxyEnvironment {
public:
    // All four names, in both letter cases, are set to the same proxy. The destructor unsets all
    // of them.
    explicit ProxyEnvironment(const std::string& proxy)
    {
        for (const char* name : kNames)
            ::setenv(name, proxy.c_str(), 1);
    }
    ~ProxyEnvironment()
    {
        for (const char* name : kNames)
            ::unsetenv(name);
    }

private:
    static constexpr const char* kNames[] = {"http_proxy", "HTTP_PROXY", "ALL_PROXY", "all_proxy"};
};

TEST_F(HttpClientTest, EnvironmentProxyIsIgnored)
{
    // The proxy named in the environment is an unused loopback port, so the request could only
    // succeed by going direct.
    ProxyEnvironment environment("http://127.0.0.1:" + std::to_string(test::UnusedLoopbackPort()));
    EXPECT_EQ(Http().Get(Url("/direct")), "ok");
    // The target stays a plain path, not the absolute URL that a request through an HTTP proxy
    // carries.
    EXPECT_EQ(Last().target, "/direct");
}

} // namespace
} // namespace kx
