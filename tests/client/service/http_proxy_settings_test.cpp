// Which proxy parameters and credentials each proxy kind gives the shared client, and how the
// shared client is built anew. No network.

#include "service/http_client.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// One proxy kind: the stored kind and check flag, the HTTP proxy parameters and SOCKS info
// expected on the client, and the credentials mode, Stored unless a case says otherwise. PrintTo
// makes gtest print only the name.
struct KindCase {
    const char* name;
    int proxyType;
    bool pwCheck;
    std::string server;
    HttpProxyParams http;
    std::optional<SocksInfo> socks;
    HttpProxyCredentials credentials = HttpProxyCredentials::Stored;
    friend void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }
};

// Every case gets the same port 3128 and the same user and password, so cases differ only in kind,
// check flag and server.
ProxySettings Stored(int type, bool pwCheck, std::string server = "proxy.example")
{
    ProxySettings s;
    s.proxyType = type;
    s.proxyServer = std::move(server);
    s.proxyPort = 3128;
    s.proxyPWCheck = pwCheck;
    s.proxyUserName = "alice";
    s.proxyPassword = "p&ss";
    return s;
}

class ProxyKindTest : public ::testing::TestWithParam<KindCase> { };

TEST_P(ProxyKindTest, GivesCredentialsOnlyWhereTheKindSendsThem)
{
    const KindCase& c = GetParam();
    HttpClient client;
    // Leftovers of an earlier choice must not survive.
    client.SetHttpProxy({"old", 1, "u", "p"});
    client.AttachSocks({SocksVersion::Socks5, true, "old", 1, "u", "p"});

    ApplyProxySettings(client, Stored(c.proxyType, c.pwCheck, c.server), c.credentials);

    EXPECT_EQ(client.HttpProxy(), c.http);
    EXPECT_EQ(client.Socks(), c.socks);
}

const SocksInfo kSocks4None {SocksVersion::Socks4, false, "proxy.example", 3128, "", ""};
const SocksInfo kSocks4User {SocksVersion::Socks4, true, "proxy.example", 3128, "alice", "p&ss"};
const SocksInfo kSocks5None {SocksVersion::Socks5, false, "proxy.example", 3128, "", ""};
const SocksInfo kSocks5User {SocksVersion::Socks5, true, "proxy.example", 3128, "alice", "p&ss"};
const HttpProxyParams kHttpWithUser {"proxy.example", 3128, "alice", "p&ss"};
const HttpProxyParams kHttpNoUser {"proxy.example", 3128, "", ""};

// Stored mode sends HTTP credentials whatever the check flag, while WhenChecked sends them only
// when it is checked. SOCKS sends credentials only when checked. System uses the server as an HTTP
// proxy without credentials. Kinds 7 and -1 set neither proxy, like ProxyNone.
INSTANTIATE_TEST_SUITE_P(Kinds, ProxyKindTest,
    ::testing::Values(KindCase {"None", ProxyNone, true, "proxy.example", {}, std::nullopt},
        KindCase {"HttpUnchecked", ProxyHttp, false, "proxy.example", kHttpWithUser, std::nullopt},
        KindCase {"HttpChecked", ProxyHttp, true, "proxy.example", kHttpWithUser, std::nullopt},
        KindCase {"DialogHttpUnchecked", ProxyHttp, false, "proxy.example", kHttpNoUser,
            std::nullopt, HttpProxyCredentials::WhenChecked},
        KindCase {"DialogHttpChecked", ProxyHttp, true, "proxy.example", kHttpWithUser,
            std::nullopt, HttpProxyCredentials::WhenChecked},
        KindCase {"DialogSocks5Unchecked", ProxySocks5, false, "proxy.example", {}, kSocks5None,
            HttpProxyCredentials::WhenChecked},
        KindCase {"Socks4Unchecked", ProxySocks4, false, "proxy.example", {}, kSocks4None},
        KindCase {"Socks4Checked", ProxySocks4, true, "proxy.example", {}, kSocks4User},
        KindCase {"Socks5Unchecked", ProxySocks5, false, "proxy.example", {}, kSocks5None},
        KindCase {"Socks5Checked", ProxySocks5, true, "proxy.example", {}, kSocks5User},
        KindCase {"SystemNeverSendsCredentials", ProxySystem, true, "proxy.example", kHttpNoUser,
            std::nullopt},
        KindCase {
            "SystemWithoutServerIsDirect", ProxySystem, true, "", {"", 3128, "", ""}, std::nullopt},
        KindCase {"UnknownKindIsDirect", 7, true, "proxy.example", {}, std::nullopt},
        KindCase {"NegativeKindIsDirect", -1, true, "proxy.example", {}, std::nullopt}),
    [](const auto& test) { return std::string(test.param.name); });

// Rebuilding keeps the same object, so references taken from Http() stay valid, and it resets
// everything a caller changed. Empty tokens give "QVCLNT" and "QV0200".
TEST(SharedHttpClient, RebuildKeepsTheObjectAndResetsEverySetting)
{
    ProxySettings socks = Stored(ProxySocks5, true);
    CreateHttpClient(socks, HeaderTokens {"AAAAAA", "BBBBBB"});
    HttpClient* first = &Http();
    EXPECT_EQ(first->ContentType(), "AAAAAA");
    EXPECT_EQ(first->ContentVersion(), "BBBBBB");
    ASSERT_TRUE(first->Socks().has_value());

    // These changes go to values that differ from the defaults, so the checks after the rebuild
    // can tell a reset from a kept value.
    first->SetContentType(HttpClient::kFormContentType);
    first->SetUserAgent("ZODE Devuvo ver1.0 Build0402");
    first->SetMaxRedirects(0);
    first->SetReadTimeout(6000);

    CreateHttpClient(Stored(ProxyNone, false), HeaderTokens {});
    EXPECT_EQ(&Http(), first);
    EXPECT_EQ(Http().ContentType(), "QVCLNT");
    EXPECT_EQ(Http().ContentVersion(), "QV0200");
    EXPECT_EQ(Http().UserAgent(), HttpClient::kDefaultUserAgent);
    EXPECT_EQ(Http().MaxRedirects(), HttpClient::kDefaultMaxRedirects);
    EXPECT_EQ(Http().ReadTimeout(), HttpClient::kDefaultReadTimeoutMs);
    // ProxyNone must remove the SOCKS proxy that the first build attached.
    EXPECT_FALSE(Http().Socks().has_value());
    EXPECT_TRUE(Http().HttpProxy().server.empty());
}

TEST(HttpClientSettings, ReadTimeoutIsAlwaysFinite)
{
    HttpClient client;
    EXPECT_GT(client.ReadTimeout(), 0);
    client.SetReadTimeout(6000);
    EXPECT_EQ(client.ReadTimeout(), 6000);
    // A read time-out of 0 is not kept: the client goes back to kDefaultReadTimeoutMs.
    client.SetReadTimeout(0); // "no time-out" is not allowed: back to the default bound
    EXPECT_EQ(client.ReadTimeout(), HttpClient::kDefaultReadTimeoutMs);
}

// A proxy that cannot be named fails the request as a proxy failure before anything is sent,
// instead of silently going direct or somewhere else.
TEST(HttpClientSettings, UnusableProxyAddressFailsAsProxyError)
{
    struct Case {
        const char* what;
        HttpProxyParams http;
        std::optional<SocksInfo> socks;
    };
    // Refused addresses: an empty SOCKS host, port 0, port 70000 (above 65535), and hosts
    // containing "/" or "@".
    const Case cases[] = {
        {"socks without host", {}, SocksInfo {SocksVersion::Socks4, false, "", 1080, "", ""}},
        {"socks port 0", {}, SocksInfo {SocksVersion::Socks5, false, "127.0.0.1", 0, "", ""}},
        {"http port 0", {"127.0.0.1", 0, "", ""}, std::nullopt},
        {"http port too big", {"127.0.0.1", 70000, "", ""}, std::nullopt},
        {"host with a path", {"evil.example/x", 8080, "", ""}, std::nullopt},
        {"host with user part", {"a@evil.example", 8080, "", ""}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HttpClient client;
        client.SetHttpProxy(c.http);
        if (c.socks)
            client.AttachSocks(*c.socks);
        try {
            // Any proxy failure here must be reported with the Proxy kind.
            client.Get("http://127.0.0.1:9/");
            ADD_FAILURE() << "no error";
        } catch (const HttpError& e) {
            EXPECT_EQ(e.Kind(), HttpErrorKind::Proxy) << e.what();
        }
    }
}

} // namespace
} // namespace kx
