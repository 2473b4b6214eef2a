// The client over HTTPS against a real kestrix-service with a certificate made at test time:
// login, a command, a reminder poll, a feed and the note form all go encrypted, also through
// an HTTP proxy; certificates of an unknown authority, expired ones and ones for another name are
// refused with their reason, and so is a plain address handed out by a service, with nothing
// sent in the clear.

#include "channels/feed_reader.h"
#include "core/client_state.h"
#include "http_server.h"
#include "platform/network_info.h"
#include "recording_server.h"
#include "service/channel_addresses.h"
#include "service/error_text.h"
#include "service/http_client.h"
#include "service/send_command.h"
#include "service/service_commands.h"
#include "service/service_tls.h"
#include "shell/login_flow.h"
#include "shell_test_env.h"
#include "stand_in_service.h"
#include "test_pki.h"
#include "tinyproxy_launcher.h"
#include "tls_certificates.h"
#include "web/certificate_check.h"
#include "workspace/note_post.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <openssl/pem.h>
#include <unistd.h>

namespace kx {
namespace {

using testsupport::AccessLogLines;
using testsupport::ShellTestEnv;
using testsupport::StandInService;
using testsupport::TestPki;

struct Recorder final : LoginObserver {
    std::vector<std::string> messages;
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void Accepted() override { }
    void Progress(int) override { }
};

// A stand-in serving HTTPS with the certificate `issue` makes for its address.
std::unique_ptr<StandInService> HttpsService(
    std::function<TestPki::Issued(const std::string& host)> issue)
{
    StandInService::Options options;
    options.scheme = "https";
    options.hostArgs = [issue](const std::string& host) {
        const TestPki::Issued issued = issue(host);
        return std::vector<std::string> {
            "--tls-cert", issued.certificate.string(), "--tls-key", issued.key.string()};
    };
    return std::make_unique<StandInService>(options);
}

class ServiceTlsTest : public ::testing::Test {
protected:
    void SetUp() override { SetOnlineOverride(true); }
    void TearDown() override
    {
        SetOnlineOverride(std::nullopt);
        SetServiceTls({});
    }

    // The client's settings for `host` with servicescheme=https and the test's authority.
    void Configure(const std::string& host)
    {
        env = std::make_unique<ShellTestEnv>(host);
        env->SetConfig("servicescheme", "https");
        env->SetConfig("servicecafile", pki.CaFile().string());
        env->LoadState(state);
        CreateHttpClient(state.proxy, state.settings.headers, state.settings.tls);
    }
    LoginOutcome Login()
    {
        LoginInput input {"demo", "demo123", false, false};
        return RunLogin(state, Http(), input, observer);
    }

    TestPki pki;
    std::unique_ptr<ShellTestEnv> env;
    TDe state;
    Recorder observer;
};

TEST_F(ServiceTlsTest, LoginCommandsFeedAndNoteGoOverHttps)
{
    auto service = HttpsService([this](const std::string& host) { return pki.Issue(host); });
    ASSERT_TRUE(service->Start()) << service->Error();
    Configure(service->Host());
    ASSERT_TRUE(state.settings.tls.https);

    ASSERT_EQ(Login(), LoginOutcome::Completed) << testing::PrintToString(observer.messages);
    EXPECT_EQ(state.commandBase.rfind("https://" + service->Host() + ":10012/s/", 0), 0u)
        << state.commandBase;
    // A command and the reminder poll.
    EXPECT_NO_THROW(SendCommand(Http(), state.commandBase, command::GetUserStocks(state.user.uid)));
    EXPECT_NO_THROW(SendCommand(Http(), state.commandBase, command::GetCall(state.user.uid)));
    // Every channel's feed from the content server.
    FeedReader feeds;
    for (ChannelKind kind :
        {ChannelKind::tzrl, ChannelKind::ckzx, ChannelKind::qzxx, ChannelKind::jchg}) {
        std::string feed;
        EXPECT_TRUE(feeds.Fetch(FeedUrl(service->Host(), kind, 2026, 5, 4), feed))
            << static_cast<int>(kind);
        EXPECT_NE(feed.find("<?xml"), std::string::npos);
    }
    // The note form.
    NoteEntry note;
    note.type = 5;
    note.time = NoteTime(DateTime {}, 9, 30);
    note.title = "601318";
    PostNote(Http(), state, note);

    const std::string data = service->DataDir().string();
    EXPECT_EQ(AccessLogLines(data, "login_in").size(), 1u);
    EXPECT_EQ(AccessLogLines(data, "getinfo_call").size(), 1u);
    EXPECT_EQ(AccessLogLines(data, "/content/xml/").size(), 4u);
    EXPECT_EQ(AccessLogLines(data, "POST /info.php").size(), 1u);
}

TEST_F(ServiceTlsTest, AnHttpProxyCarriesTheEncryptedTraffic)
{
    auto service = HttpsService([this](const std::string& host) { return pki.Issue(host); });
    ASSERT_TRUE(service->Start()) << service->Error();
    test::TinyproxyLauncher proxy;
    proxy.Start();
    Configure(service->Host());
    state.proxy.proxyType = ProxyHttp;
    state.proxy.proxyServer = proxy.Host();
    state.proxy.proxyPort = proxy.Port();
    CreateHttpClient(state.proxy, state.settings.headers, state.settings.tls);

    ASSERT_EQ(Login(), LoginOutcome::Completed) << testing::PrintToString(observer.messages);
    EXPECT_NE(proxy.Log().find("CONNECT"), std::string::npos) << proxy.Log();
    EXPECT_EQ(AccessLogLines(service->DataDir().string(), "login_in").size(), 1u);
}

TEST_F(ServiceTlsTest, RefusedCertificatesSayWhyAndNothingReachesTheService)
{
    TestPki stranger("an authority the client does not know");
    struct Case {
        const char* what;
        std::function<TestPki::Issued(const std::string&)> issue;
        HttpErrorKind kind;
    } cases[] = {
        {"unknown authority", [&](const std::string& host) { return stranger.Issue(host); },
            HttpErrorKind::TlsUntrusted},
        {"expired",
            [&](const std::string& host) {
                return pki.Issue(host, -30 * TestPki::kDay, -TestPki::kDay);
            },
            HttpErrorKind::TlsExpired},
        {"another name", [&](const std::string&) { return pki.Issue("other.example"); },
            HttpErrorKind::TlsWrongName},
    };
    for (const auto& c : cases) {
        auto service = HttpsService(c.issue);
        ASSERT_TRUE(service->Start()) << service->Error();
        Configure(service->Host());
        observer.messages.clear();
        EXPECT_EQ(Login(), LoginOutcome::Refused) << c.what;
        const std::string expected = NetworkFailureText(c.kind).toStdString();
        EXPECT_EQ(observer.messages, std::vector<std::string> {expected}) << c.what;
        EXPECT_EQ(expected.rfind("无法建立加密连接：", 0), 0u);
        EXPECT_TRUE(AccessLogLines(service->DataDir().string(), "").empty()) << c.what;
    }
}

// A service of the test's own, serving HTTPS with the test's certificate on the balance port,
// whose replies hand out plain addresses.
class TamperingService {
public:
    // `balance` makes the balance reply for the address the service got.
    TamperingService(TestPki& pki, std::function<std::string(const std::string& host)> balance,
        std::string loginScript)
        : m_server(2)
    {
        auto balanceReply = std::make_shared<std::string>();
        m_server.Get("/balance.php",
            [balanceReply](const standin::HttpRequest&, standin::HttpResponse& res) {
                res.Set(200, *balanceReply, "text/plain");
            });
        m_server.Get(
            "/login.php", [loginScript](const standin::HttpRequest&, standin::HttpResponse& res) {
                res.Set(200,
                    "0^10001^1^13800000000^2026-01-01kong00:00:00^1^2026-01-01kong00:00:00^"
                    "2027-01-01^-^KX010001^-^100^20^"
                        + loginScript + "^kestrix-service",
                    "text/plain");
            });
        for (int attempt = 0; attempt < 32 && m_host.empty(); ++attempt) {
            const unsigned seed = static_cast<unsigned>(::getpid()) * 7919u + attempt * 104729u;
            const std::string host = "127." + std::to_string(2 + seed % 250) + "."
                + std::to_string((seed / 250) % 256) + "." + std::to_string(2 + seed % 199);
            std::string error;
            if (m_server.Bind(host, 10011, error))
                m_host = host;
        }
        if (m_host.empty())
            return;
        *balanceReply = balance(m_host);
        const auto issued = pki.Issue(m_host);
        m_certificates = std::make_shared<standin::TlsCertificates>(issued.certificate, issued.key);
        std::string error;
        if (m_certificates->Reload(error)) {
            m_server.SetTls(m_certificates);
            m_server.Start();
        } else {
            m_host.clear();
        }
    }
    const std::string& Host() const { return m_host; }

private:
    standin::HttpServer m_server;
    std::shared_ptr<standin::TlsCertificates> m_certificates;
    std::string m_host;
};

TEST_F(ServiceTlsTest, APlainAddressHandedOutByTheServiceIsRefused)
{
    const std::string insecure = NetworkFailureText(HttpErrorKind::Insecure).toStdString();
    test::RecordingServer plain;
    plain.Start();
    struct Case {
        const char* what;
        std::function<std::string(const std::string& host)> balance;
        LoginOutcome outcome;
    } cases[] = {
        {"balance reply", [&](const std::string&) { return plain.BaseUrl(); },
            LoginOutcome::Refused},
        {"command script", [](const std::string& host) { return "https://" + host + ":10011"; },
            LoginOutcome::Failed},
    };
    for (const auto& c : cases) {
        TamperingService tampering(
            pki, c.balance, plain.BaseUrl() + "/s/0123456789abcdef0123456789abcdef/cmd.php");
        ASSERT_FALSE(tampering.Host().empty());
        Configure(tampering.Host());
        observer.messages.clear();
        EXPECT_EQ(Login(), c.outcome) << c.what;
        EXPECT_EQ(observer.messages, std::vector<std::string> {insecure}) << c.what;
    }
    // Nor does the client itself send anything there, whoever asks.
    try {
        Http().Get(plain.BaseUrl() + "/cmd.php?http=shttp.getinfo_call?uid=1");
        ADD_FAILURE() << "a plain address was fetched";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.Kind(), HttpErrorKind::Insecure);
    }
    FeedReader feeds;
    std::string feed;
    EXPECT_FALSE(feeds.Fetch(plain.BaseUrl() + "/content/xml/jchg/jchg.xml", feed));
    ASSERT_TRUE(feeds.LastFailure().has_value());
    EXPECT_EQ(feeds.LastFailure()->Kind(), HttpErrorKind::Insecure);
    EXPECT_TRUE(plain.Requests().empty());
}

// The check the embedded browser asks for a certificate it cannot verify itself.
TEST(ServiceCertificateCheck, TrustsOnlyTheFileAuthoritiesForTheRightNameAndTime)
{
    TestPki pki, stranger("another authority");
    auto der = [](const TestPki::Issued& issued) {
        FILE* in = std::fopen(issued.certificate.c_str(), "r");
        X509* cert = in ? PEM_read_X509(in, nullptr, nullptr, nullptr) : nullptr;
        if (in)
            std::fclose(in);
        unsigned char* bytes = nullptr;
        const int size = cert ? i2d_X509(cert, &bytes) : 0;
        std::string out(reinterpret_cast<char*>(bytes), size > 0 ? size : 0);
        OPENSSL_free(bytes);
        X509_free(cert);
        return std::vector<std::string> {out};
    };
    const std::string ca = pki.CaFile().string();
    struct Case {
        const char* what;
        std::vector<std::string> chain;
        std::string host;
        std::string caFile;
        std::optional<HttpErrorKind> refusal;
    } cases[] = {
        {"trusted address", der(pki.Issue("127.4.5.6")), "127.4.5.6", ca, std::nullopt},
        {"trusted name", der(pki.Issue("service.example")), "service.example", ca, std::nullopt},
        {"unknown authority", der(stranger.Issue("127.4.5.6")), "127.4.5.6", ca,
            HttpErrorKind::TlsUntrusted},
        {"expired", der(pki.Issue("127.4.5.6", -30 * TestPki::kDay, -TestPki::kDay)), "127.4.5.6",
            ca, HttpErrorKind::TlsExpired},
        {"not yet valid", der(pki.Issue("127.4.5.6", TestPki::kDay, 30 * TestPki::kDay)),
            "127.4.5.6", ca, HttpErrorKind::TlsExpired},
        {"another address", der(pki.Issue("127.4.5.6")), "127.4.5.7", ca,
            HttpErrorKind::TlsWrongName},
        {"another name", der(pki.Issue("service.example")), "other.example", ca,
            HttpErrorKind::TlsWrongName},
        {"no file", der(pki.Issue("127.4.5.6")), "127.4.5.6", "/nonexistent/ca.pem",
            HttpErrorKind::TlsCaFile},
        {"garbage", {"not a certificate"}, "127.4.5.6", ca, HttpErrorKind::TlsUntrusted},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckServiceCertificate(c.chain, c.host, c.caFile), c.refusal) << c.what;
}

} // namespace
} // namespace kx
