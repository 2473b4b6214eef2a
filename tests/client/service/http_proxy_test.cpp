// The proxy kinds against real proxies on loopback: tinyproxy with basic authentication (HTTP
// proxy kinds 1 and 4), danted (SOCKS4, kind 2) and microsocks with user and password (SOCKS5,
// kind 3). Each case shows which credentials reach the proxy.

#include "danted_launcher.h"
#include "loopback.h"
#include "microsocks_launcher.h"
#include "recording_server.h"
#include "service/http_client.h"
#include "tinyproxy_launcher.h"

#include <gtest/gtest.h>

#include <optional>

namespace kx {
namespace {

using namespace std::chrono_literals;
using test::RecordingServer;

constexpr const char* kUser = "alice";
constexpr const char* kPassword = "s3cret";

class HttpProxyTest : public ::testing::Test {
protected:
    void SetUp() override { m_server.Start(); }

    // Builds the shared client as the program does at start, for a proxy at 127.0.0.1:port.
    void Build(int kind, int port, bool pwCheck, std::string password = kPassword,
        std::string server = "127.0.0.1")
    {
        ProxySettings s;
        s.proxyType = kind;
        s.proxyServer = std::move(server);
        s.proxyPort = port;
        s.proxyPWCheck = pwCheck;
        s.proxyUserName = kUser;
        s.proxyPassword = std::move(password);
        CreateHttpClient(s, HeaderTokens {});
        Http().SetReadTimeout(5000);
    }

    // The request through the shared client: the body, or the error it raised.
    std::optional<HttpError> Fetch(
        const std::string& target = "/cmd.php?http=shttp.getinfo_call?uid=7")
    {
        try {
            EXPECT_EQ(Http().Get(m_server.BaseUrl() + target), "ok");
            return std::nullopt;
        } catch (const HttpError& e) {
            return e;
        }
    }

    RecordingServer m_server;
};

struct HttpKindCase {
    const char* name;
    int kind;
    bool pwCheck;
    const char* password;
    int status; // 0: the request reaches the server
    friend void PrintTo(const HttpKindCase& c, std::ostream* os) { *os << c.name; }
};

class HttpProxyKindTest : public HttpProxyTest,
                          public ::testing::WithParamInterface<HttpKindCase> { };

TEST_P(HttpProxyKindTest, TinyproxyWithBasicAuthentication)
{
    const HttpKindCase& c = GetParam();
    test::TinyproxyLauncher proxy(kUser, kPassword);
    proxy.Start();
    Build(c.kind, proxy.Port(), c.pwCheck, c.password);

    auto error = Fetch("/cmd.php?http=shttp.getinfo_search?uid=7%26word=\xD6\xD0%20a");
    if (c.status == 0) {
        ASSERT_FALSE(error) << error->what();
        auto requests = m_server.Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_NE(requests[0].Header("Via").find("tinyproxy"), std::string::npos);
        EXPECT_EQ(
            requests[0].target, "/cmd.php?http=shttp.getinfo_search?uid=7%26word=\xD6\xD0%20a");
        EXPECT_EQ(requests[0].Header("Content-Type"), "QVCLNT");
        EXPECT_EQ(requests[0].Header("Content-Version"), "QV0200");
    } else {
        ASSERT_TRUE(error);
        EXPECT_EQ(error->Status(), c.status) << error->what();
        EXPECT_TRUE(m_server.Requests().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, HttpProxyKindTest,
    ::testing::Values(
        // Kind 1 sends the stored user name and password whether or not the box is ticked.
        HttpKindCase {"HttpChecked", ProxyHttp, true, kPassword, 0},
        HttpKindCase {"HttpUncheckedStillSendsCredentials", ProxyHttp, false, kPassword, 0},
        // tinyproxy answers wrong credentials with 401 and missing ones with 407.
        HttpKindCase {"HttpUncheckedWrongPassword", ProxyHttp, false, "wrong", 401},
        // Kind 4 never sends credentials, even ticked and stored.
        HttpKindCase {"SystemCheckedSendsNone", ProxySystem, true, kPassword, 407},
        HttpKindCase {"SystemUncheckedSendsNone", ProxySystem, false, kPassword, 407}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(HttpProxyTest, ProxyAuthenticationFailureIsAProxyError)
{
    test::TinyproxyLauncher proxy(kUser, kPassword);
    proxy.Start();
    Build(ProxySystem, proxy.Port(), false);
    auto error = Fetch();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), HttpErrorKind::Proxy);
    EXPECT_EQ(std::string(error->what()).find(kPassword), std::string::npos);
}

TEST_F(HttpProxyTest, SystemKindWithoutServerConnectsDirectly)
{
    Build(ProxySystem, 3128, true, kPassword, "");
    auto error = Fetch();
    ASSERT_FALSE(error) << error->what();
    ASSERT_EQ(m_server.Requests().size(), 1u);
    EXPECT_FALSE(m_server.Requests()[0].HasHeader("Via"));
}

TEST_F(HttpProxyTest, Socks4SendsTheUserIdOnlyWhenChecked)
{
    test::DantedLauncher proxy;
    proxy.Start();

    Build(ProxySocks4, proxy.Port(), false);
    auto error = Fetch();
    ASSERT_FALSE(error) << error->what();

    Build(ProxySocks4, proxy.Port(), true);
    error = Fetch();
    ASSERT_FALSE(error) << error->what();

    EXPECT_EQ(m_server.Requests().size(), 2u);
    const auto ids = proxy.Socks4UserIds();
    // The launcher's own readiness probe is not a SOCKS request, so these are ours alone.
    EXPECT_EQ(ids, (std::vector<std::string> {"", kUser})) << proxy.Log().substr(0, 2000);
    EXPECT_EQ(proxy.Log().find(kPassword), std::string::npos);
}

struct Socks5Case {
    const char* name;
    bool pwCheck;
    const char* password;
    bool reaches;
    friend void PrintTo(const Socks5Case& c, std::ostream* os) { *os << c.name; }
};

class Socks5KindTest : public HttpProxyTest, public ::testing::WithParamInterface<Socks5Case> { };

TEST_P(Socks5KindTest, MicrosocksWithUserAndPassword)
{
    const Socks5Case& c = GetParam();
    test::MicrosocksLauncher proxy(kUser, kPassword);
    proxy.Start();
    Build(ProxySocks5, proxy.Port(), c.pwCheck, c.password);

    auto error = Fetch();
    if (c.reaches) {
        ASSERT_FALSE(error) << error->what();
        EXPECT_EQ(m_server.Requests().size(), 1u);
        EXPECT_NE(proxy.Log().find("connected to 127.0.0.1:" + std::to_string(m_server.Port())),
            std::string::npos);
    } else {
        ASSERT_TRUE(error);
        EXPECT_EQ(error->Kind(), HttpErrorKind::Proxy) << error->what();
        EXPECT_EQ(std::string(error->what()).find(c.password), std::string::npos);
        EXPECT_TRUE(m_server.Requests().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, Socks5KindTest,
    ::testing::Values(Socks5Case {"Checked", true, kPassword, true},
        // Unticked, the stored user name is not offered: the proxy refuses.
        Socks5Case {"UncheckedSendsNoCredentials", false, kPassword, false},
        Socks5Case {"CheckedWrongPassword", true, "wrong", false}),
    [](const auto& test) { return std::string(test.param.name); });

// An HTTP proxy set while a SOCKS layer is attached is reached through the SOCKS proxy.
TEST_F(HttpProxyTest, HttpProxyBehindTheSocksLayer)
{
    test::MicrosocksLauncher socks(kUser, kPassword);
    test::TinyproxyLauncher http(kUser, kPassword);
    socks.Start();
    http.Start();
    Build(ProxySocks5, socks.Port(), true);
    Http().SetHttpProxy({"127.0.0.1", http.Port(), kUser, kPassword});

    auto error = Fetch();
    ASSERT_FALSE(error) << error->what();
    ASSERT_EQ(m_server.Requests().size(), 1u);
    EXPECT_NE(m_server.Requests()[0].Header("Via").find("tinyproxy"), std::string::npos);
    EXPECT_NE(socks.Log().find("connected to 127.0.0.1:" + std::to_string(http.Port())),
        std::string::npos);

    // Detached, the HTTP proxy is reached directly.
    Http().DetachSocks();
    Http().Disconnect();
    error = Fetch();
    ASSERT_FALSE(error) << error->what();
    EXPECT_EQ(m_server.Requests().size(), 2u);
}

TEST_F(HttpProxyTest, ProxyThatRefusesIsAProxyError)
{
    for (int kind : {ProxyHttp, ProxySocks4, ProxySocks5}) {
        SCOPED_TRACE(kind);
        Build(kind, test::UnusedLoopbackPort(), true);
        auto error = Fetch();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->Kind(), HttpErrorKind::Proxy) << error->what();
    }
}

} // namespace
} // namespace kx
