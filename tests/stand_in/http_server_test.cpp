// The service's HTTP server on loopback with short limits: slow and idle peers, pipelined
// requests, routes, the cap on connections per address; each as plain HTTP and over TLS, where
// a peer may also stop before or during its handshake.

#include "http_server.h"
#include "test_peer.h"
#include "test_pki.h"
#include "tls_certificates.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <openssl/ssl.h>
#include <thread>

using namespace kx::standin;
using kx::testsupport::TestPeer;
using kx::testsupport::TestPki;

namespace {

struct Answer {
    int status = 0; // 0: no HTTP answer
    std::string body; // everything after the first head
};

Answer Parse(const std::string& all)
{
    Answer answer;
    const std::size_t end = all.find("\r\n\r\n");
    if (all.rfind("HTTP/1.", 0) == 0 && end != std::string::npos) {
        answer.status = std::stoi(all.substr(9, 3));
        answer.body = all.substr(end + 4);
    }
    return answer;
}

class HttpServerTest : public ::testing::TestWithParam<bool> {
protected:
    static HttpServer::Limits ShortLimits()
    {
        HttpServer::Limits limits;
        limits.headTimeoutMs = 300;
        limits.bodyTimeoutMs = 300;
        limits.idleTimeoutMs = 300;
        limits.handshakeTimeoutMs = 300;
        return limits;
    }
    static bool Tls() { return GetParam(); }
    // `cap`: requests of one remote address that run at once (0: any number).
    void Start(int threads, HttpServer::Limits limits = ShortLimits(), std::size_t cap = 0)
    {
        m_server = std::make_unique<HttpServer>(threads, limits);
        if (cap)
            m_server->SetFairnessKey([](const HttpRequest& req) { return req.remoteAddress; }, cap);
        m_server->Get("/echo/(\\w+)", [](const HttpRequest& req, HttpResponse& res) {
            res.Set(200, req.matches[0] + ":" + req.ParamValue("q"), "text/plain");
        });
        m_server->Post("/form", [](const HttpRequest& req, HttpResponse& res) {
            res.Set(200, req.ParamValue("a") + "|" + req.ParamValue("b"), "text/plain");
        });
        m_server->Get("/hold", [this](const HttpRequest&, HttpResponse& res) {
            m_holding = true;
            m_released.wait();
            res.Set(200, "held", "text/plain");
        });
        m_server->Get("/order/(\\w+)", [this](const HttpRequest& req, HttpResponse& res) {
            std::lock_guard lock(m_orderMutex);
            m_order.push_back(req.matches[0]);
            res.Set(200, req.matches[0], "text/plain");
        });
        m_server->Get("/slow", [](const HttpRequest&, HttpResponse& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            res.Set(200, "slow", "text/plain");
        });
        std::string error;
        if (Tls()) {
            Install(m_pki.Issue("127.0.0.1"));
            m_certificates = std::make_shared<TlsCertificates>(LiveCertificate(), LiveKey());
            ASSERT_TRUE(m_certificates->Reload(error)) << error;
            m_server->SetTls(m_certificates);
        }
        ASSERT_TRUE(m_server->Bind("127.0.0.1", 0, error)) << error;
        m_port = m_server->Port();
        m_server->Start();
    }
    void TearDown() override
    {
        Release();
        if (m_server)
            m_server->Stop();
    }
    void Release()
    {
        if (!m_releasedOnce.exchange(true))
            m_release.set_value();
    }
    // Waits (at most ten seconds) until `done` holds.
    template <typename Done> static bool WaitFor(Done done)
    {
        for (int i = 0; i < 1000 && !done(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return done();
    }

    // The files the server reads its certificate and key from.
    std::filesystem::path LiveCertificate() const { return m_pki.Folder() / "live.pem"; }
    std::filesystem::path LiveKey() const { return m_pki.Folder() / "live.key"; }
    void Install(const TestPki::Issued& issued)
    {
        const auto overwrite = std::filesystem::copy_options::overwrite_existing;
        std::filesystem::copy_file(issued.certificate, LiveCertificate(), overwrite);
        std::filesystem::copy_file(issued.key, LiveKey(), overwrite);
    }

    // A connection from `source` (any loopback address) to the server; with TLS its handshake
    // is done unless `handshake` is false (a peer that never starts it).
    TestPeer Connect(const char* source = nullptr, bool handshake = true)
    {
        TestPeer peer = TestPeer::Connect("127.0.0.1", m_port, source ? source : "");
        EXPECT_GE(peer.Fd(), 0);
        std::string error;
        if (Tls() && handshake) {
            EXPECT_TRUE(peer.StartTls(m_pki.CaFile(), "127.0.0.1", &error)) << error;
        }
        return peer;
    }
    // Sends `bytes` on a new connection and reads until the server closes it.
    Answer Raw(std::string_view bytes, int timeoutMs = 10000)
    {
        TestPeer peer = Connect();
        peer.Send(bytes);
        return Parse(peer.ReadUntilClosed(timeoutMs));
    }

    std::atomic<bool> m_holding {false}, m_releasedOnce {false};
    std::promise<void> m_release;
    std::shared_future<void> m_released = m_release.get_future().share();
    std::mutex m_orderMutex;
    std::vector<std::string> m_order; // the /order/NAME requests in the order handled
    TestPki m_pki;
    std::shared_ptr<TlsCertificates> m_certificates;
    std::unique_ptr<HttpServer> m_server;
    int m_port = 0;
};

using std::chrono::milliseconds;
using std::chrono::steady_clock;

} // namespace

TEST_P(HttpServerTest, SplitsTheTargetAtItsFirstQuestionMarkOnly)
{
    Start(2);
    auto r = Raw(
        "GET /echo/x?q=shttp.a?b=1%26c=%252B+d HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "x:shttp.a?b=1&c=%2B d");
    EXPECT_EQ(Raw("GET /echo/x/y HTTP/1.1\r\nHost: t\r\n\r\n").status, 404);
    EXPECT_EQ(Raw("POST /echo/x HTTP/1.1\r\nHost: t\r\nContent-Length: 0\r\n\r\n").status, 405);
    auto form = Raw(
        "POST /form?a=1 HTTP/1.1\r\nHost: t\r\nContent-Type: application/x-www-form-urlencoded\r\n"
        "Content-Length: 9\r\nConnection: close\r\n\r\nb=%41+B&x");
    EXPECT_EQ(form.body, "1|A B");
}

TEST_P(HttpServerTest, HostAndHeadAreAnsweredAsHttp11Says)
{
    Start(2);
    auto exchange = [this](std::string_view bytes) {
        TestPeer peer = Connect();
        peer.Send(bytes);
        return peer.ReadUntilClosed(10000);
    };
    // The head of an answer without its Connection field, and what follows it.
    auto split = [](const std::string& all) {
        const std::size_t end = all.find("\r\n\r\n");
        std::string head = all.substr(0, end);
        head.erase(head.find("\r\nConnection:"));
        return std::pair(head, end == std::string::npos ? all : all.substr(end + 4));
    };
    const auto [getHead, getBody] = split(exchange("GET /echo/x?q=1 HTTP/1.1\r\nHost: t\r\n"
                                                   "Connection: close\r\n\r\n"));
    EXPECT_EQ(getBody, "x:1");
    // HEAD: the same fields as GET, Content-Length included, and no body; the connection stays
    // usable for the next request.
    const auto [headHead, headRest]
        = split(exchange("HEAD /echo/x?q=1 HTTP/1.1\r\nHost: t\r\n\r\n"
                         "GET /echo/y HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n"));
    EXPECT_EQ(headHead, getHead);
    EXPECT_EQ(headRest.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << headRest;
    EXPECT_NE(headRest.find("\r\n\r\ny:"), std::string::npos) << headRest;

    struct {
        const char* request;
        int status;
    } cases[] = {
        {"GET /echo/x HTTP/1.1\r\n\r\n", 400}, // HTTP/1.1 needs a Host
        {"GET /echo/x HTTP/1.1\r\nHost: a\r\nhost: b\r\n\r\n", 400}, // and only one
        {"GET /echo/x HTTP/1.0\r\n\r\n", 200}, // HTTP/1.0 may leave it out
        {"GET /echo/x HTTP/1.1\r\nHost: \r\nConnection: close\r\n\r\n", 200}, // empty is one
        {"HEAD /echo/x/y HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n", 404},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Raw(c.request).status, c.status) << c.request;
    // 405 names the methods the path takes.
    const std::string refused
        = exchange("DELETE /echo/x HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(refused.rfind("HTTP/1.1 405", 0), 0u) << refused;
    EXPECT_NE(refused.find("\r\nAllow: GET, HEAD\r\n"), std::string::npos) << refused;
}

// With every handler busy, the requests that wait take turns by peer: a peer with four requests
// waiting delays a later peer's one by a single request, not by all four.
TEST_P(HttpServerTest, WaitingPeersTakeTurnsForTheHandlers)
{
    Start(1);
    TestPeer holder = Connect("127.0.0.2");
    holder.Send("GET /hold HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n");
    ASSERT_TRUE(WaitFor([this] { return m_holding.load(); }));
    std::vector<TestPeer> peers;
    for (const char* name : {"a1", "a2", "a3", "a4"}) {
        peers.push_back(Connect("127.0.0.3"));
        peers.back().Send(std::string("GET /order/") + name
            + " HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n");
    }
    ASSERT_TRUE(WaitFor([this] { return m_server->QueuedRequests() == 4; }));
    peers.push_back(Connect("127.0.0.4"));
    peers.back().Send("GET /order/b HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n");
    ASSERT_TRUE(WaitFor([this] { return m_server->QueuedRequests() == 5; }));
    Release();
    EXPECT_EQ(Parse(holder.ReadUntilClosed(10000)).body, "held");
    for (auto& peer : peers)
        EXPECT_EQ(Parse(peer.ReadUntilClosed(10000)).status, 200);
    std::lock_guard lock(m_orderMutex);
    ASSERT_EQ(m_order.size(), 5u);
    EXPECT_EQ(m_order[1], "b") << m_order[0] << " " << m_order[1] << " " << m_order[4];
}

// With a cap of one, a peer whose request runs waits with its next one even while a handler is
// free; another peer's request runs on that handler meanwhile.
TEST_P(HttpServerTest, APeerRunsNoMoreRequestsAtOnceThanItsCap)
{
    Start(2, ShortLimits(), 1);
    TestPeer holder = Connect("127.0.0.2");
    holder.Send("GET /hold HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n");
    ASSERT_TRUE(WaitFor([this] { return m_holding.load(); }));
    TestPeer second = Connect("127.0.0.2");
    second.Send("GET /order/a HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n");
    ASSERT_TRUE(WaitFor([this] { return m_server->QueuedRequests() == 1; }));
    TestPeer other = Connect("127.0.0.3");
    other.Send("GET /order/b HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(Parse(other.ReadUntilClosed(10000)).body, "b");
    EXPECT_EQ(m_server->QueuedRequests(), 1u); // a still waits for its peer's first request
    Release();
    EXPECT_EQ(Parse(second.ReadUntilClosed(10000)).body, "a");
    EXPECT_EQ(Parse(holder.ReadUntilClosed(10000)).body, "held");
}

TEST_P(HttpServerTest, AnswersPipelinedRequestsInOrder)
{
    Start(1);
    auto r = Raw("GET /echo/one HTTP/1.1\r\nHost: t\r\n\r\nGET /echo/two HTTP/1.1\r\nHost: "
                 "t\r\n\r\nGET /echo/three "
                 "HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(r.status, 200);
    EXPECT_NE(r.body.find("one:"), std::string::npos);
    EXPECT_NE(r.body.find("two:"), std::string::npos);
    EXPECT_NE(r.body.find("three:"), std::string::npos);
    EXPECT_LT(r.body.find("two:"), r.body.find("three:"));
}

TEST_P(HttpServerTest, ATricklingPeerTimesOutAndFreesItsWorker)
{
    Start(1);
    TestPeer slow = Connect();
    const auto start = std::chrono::steady_clock::now();
    std::string answer;
    for (char c : std::string("GET /echo/slow HTTP/1.1\r\nHost: t\r\nX: ")) {
        slow.Send(std::string_view(&c, 1));
        char buf[256];
        const long n = slow.Receive(buf, sizeof buf, 40);
        if (n > 0) {
            answer.assign(buf, static_cast<std::size_t>(n));
            break;
        }
    }
    slow.Close();
    EXPECT_EQ(answer.rfind("HTTP/1.1 408", 0), 0u) << answer;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    // The one worker serves the next peer.
    EXPECT_EQ(Raw("GET /echo/next HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n").status, 200);
}

TEST_P(HttpServerTest, StopEndsIdleConnections)
{
    Start(2);
    TestPeer idle = Connect();
    TestPeer beforeHandshake = Connect(nullptr, false);
    const auto start = std::chrono::steady_clock::now();
    m_server->Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_P(HttpServerTest, ARequestLeftUnfinishedGets408AtItsDeadline)
{
    Start(1);
    struct Case {
        const char* what;
        std::string sent;
    } cases[] = {
        {"head", "GET /echo/x HTTP/1.1\r\nHost: t\r\nX: "},
        {"body",
            "POST /form HTTP/1.1\r\nHost: t\r\nContent-Type: "
            "application/x-www-form-urlencoded\r\nContent-Length: 10\r\n\r\nb="},
    };
    for (const auto& c : cases) {
        TestPeer peer = Connect();
        peer.Send(c.sent);
        bool closed = false;
        const std::string answer = peer.ReadUntilClosed(3000, &closed);
        EXPECT_EQ(answer.rfind("HTTP/1.1 408", 0), 0u) << c.what << ": " << answer;
        EXPECT_TRUE(closed) << c.what;
    }
}

TEST_P(HttpServerTest, TwoDifferentContentLengthsAreRefused)
{
    Start(1);
    struct Case {
        const char* lengths;
        int status;
    } cases[] = {
        {"Content-Length: 9\r\nContent-Length: 3\r\n", 400},
        {"Content-Length: 3\r\nContent-Length: 9\r\n", 400}, {"Content-Length: 9, 3\r\n", 400},
        {"Content-Length: 9\r\nContent-Length: 9\r\n", 200}, // the same length twice says one thing
    };
    for (const auto& c : cases) {
        auto r = Raw(std::string("POST /form HTTP/1.1\r\nHost: t\r\nContent-Type: "
                                 "application/x-www-form-urlencoded\r\n")
                + c.lengths + "Connection: close\r\n\r\nb=%41+B&x",
            3000);
        EXPECT_EQ(r.status, c.status) << c.lengths;
    }
}

TEST_P(HttpServerTest, IdleAndSlowPeersHoldNoThreadAndDelayNoOne)
{
    auto limits = ShortLimits();
    limits.headTimeoutMs = 10000;
    limits.idleTimeoutMs = 10000;
    limits.handshakeTimeoutMs = 10000;
    Start(1, limits);
    // 150 silent peers (with TLS: that never start their handshake) and 30 that stopped half-way
    // through their head, 30 per source address.
    std::vector<TestPeer> peers;
    for (int i = 0; i < 180; ++i) {
        const std::string source = "127.0.1." + std::to_string(1 + i / 30);
        peers.push_back(Connect(source.c_str(), i >= 150));
        if (i >= 150)
            peers.back().Send("GET /echo/slow HTTP/1.1\r\nHost: t\r\nX-Trickle: ");
    }
    std::this_thread::sleep_for(milliseconds(100));
    // Long before any of their deadlines could free a thread, another peer is served.
    const auto start = steady_clock::now();
    auto r = Raw("GET /echo/now HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n", 5000);
    EXPECT_EQ(r.status, 200);
    EXPECT_LT(steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_P(HttpServerTest, ASlowHandlerHoldsUpNoDeadline)
{
    Start(1); // the one handler thread is about to sleep for 1.5 s
    Answer slowReply;
    std::thread slow([&] {
        slowReply = Raw("GET /slow HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n", 5000);
    });
    std::this_thread::sleep_for(milliseconds(100));
    TestPeer silent = Connect();
    TestPeer noHandshake = Connect(nullptr, false);
    TestPeer trickling = Connect();
    trickling.Send("GET /echo/x HTTP/1.1\r\nHost: t\r\nX: ");
    const auto start = steady_clock::now();
    bool silentClosed = false, noHandshakeClosed = false, tricklingClosed = false;
    const std::string toSilent = silent.ReadUntilClosed(3000, &silentClosed);
    const std::string toNoHandshake = noHandshake.ReadUntilClosed(3000, &noHandshakeClosed);
    const std::string toTrickling = trickling.ReadUntilClosed(3000, &tricklingClosed);
    const auto elapsed = steady_clock::now() - start;
    // The idle one and (with TLS) the one that never began its handshake are closed without a
    // word, the unfinished one gets its 408, all at their 300 ms deadline and well before the
    // handler is done.
    EXPECT_TRUE(silentClosed);
    EXPECT_EQ(toSilent, "");
    EXPECT_TRUE(noHandshakeClosed);
    EXPECT_EQ(toNoHandshake, "");
    EXPECT_TRUE(tricklingClosed);
    EXPECT_EQ(toTrickling.rfind("HTTP/1.1 408", 0), 0u) << toTrickling;
    EXPECT_LT(elapsed, milliseconds(1200));
    slow.join();
    EXPECT_EQ(slowReply.body, "slow");
}

TEST_P(HttpServerTest, CapsConnectionsPerRemoteAddress)
{
    auto limits = ShortLimits();
    limits.headTimeoutMs = 5000;
    limits.idleTimeoutMs = 5000;
    limits.maxConnectionsPerAddress = 3;
    Start(1, limits);
    std::vector<TestPeer> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(Connect("127.0.0.5", i != 0)); // with TLS, one before its handshake
    std::this_thread::sleep_for(milliseconds(100));
    // A fourth from the same address is turned away at once: with a 503 over plain HTTP, closed
    // before any handshake over TLS.
    TestPeer extra = Connect("127.0.0.5", false);
    bool closed = false;
    const std::string answer = extra.ReadUntilClosed(2000, &closed);
    if (Tls()) {
        EXPECT_EQ(answer, "");
    } else {
        EXPECT_EQ(answer.rfind("HTTP/1.1 503", 0), 0u) << answer;
    }
    EXPECT_TRUE(closed);
    // Another address is served, and so is the first one once it holds fewer connections.
    TestPeer other = Connect("127.0.0.6");
    other.Send("GET /echo/other HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n");
    EXPECT_NE(other.ReadUntilClosed(2000).find("other:"), std::string::npos);
    held[0].Close();
    std::this_thread::sleep_for(milliseconds(100));
    TestPeer again = Connect("127.0.0.5");
    again.Send("GET /echo/again HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n");
    EXPECT_NE(again.ReadUntilClosed(2000).find("again:"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    PlainAndTls, HttpServerTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& test) {
        return std::string(test.param ? "Tls" : "Plain");
    });

// TLS alone: the versions served, and a new certificate taken without dropping anyone.
class HttpsServerTest : public HttpServerTest { };

TEST_P(HttpsServerTest, ServesOnlyTls12AndLater)
{
    Start(1);
    struct Case {
        int maxVersion;
        bool served;
    } cases[] = {{TLS1_VERSION, false}, {TLS1_1_VERSION, false}, {TLS1_2_VERSION, true},
        {TLS1_3_VERSION, true}};
    for (const auto& c : cases) {
        TestPeer peer = TestPeer::Connect("127.0.0.1", m_port);
        std::string error;
        EXPECT_EQ(peer.StartTls(m_pki.CaFile(), "127.0.0.1", &error, c.maxVersion), c.served)
            << std::hex << c.maxVersion << " " << error;
        if (!c.served)
            continue;
        peer.Send("GET /echo/v HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(Parse(peer.ReadUntilClosed(3000)).body, "v:");
    }
    // Plain HTTP on a TLS port gets no HTTP answer.
    TestPeer plain = TestPeer::Connect("127.0.0.1", m_port);
    plain.Send("GET /echo/p HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(plain.ReadUntilClosed(3000).find("HTTP/1.1"), std::string::npos);
}

TEST_P(HttpsServerTest, AReloadServesTheNewCertificateToNewConnectionsOnly)
{
    auto limits = ShortLimits();
    limits.idleTimeoutMs = 10000;
    Start(1, limits);
    TestPeer kept = Connect();
    kept.Send("GET /echo/first HTTP/1.1\r\nHost: t\r\n\r\n");
    char buffer[4096];
    ASSERT_GT(kept.Receive(buffer, sizeof buffer, 3000), 0);

    auto handshakeWith = [&](const TestPki& ca) {
        TestPeer peer = TestPeer::Connect("127.0.0.1", m_port);
        return peer.StartTls(ca.CaFile(), "127.0.0.1", nullptr);
    };
    TestPki otherCa("another test CA");
    const auto renewed = otherCa.Issue("127.0.0.1");

    // A key that is not the certificate's is refused, and the certificate in use stays.
    std::filesystem::copy_file(
        renewed.key, LiveKey(), std::filesystem::copy_options::overwrite_existing);
    std::string error;
    EXPECT_FALSE(m_certificates->Reload(error));
    EXPECT_NE(error.find("live.key"), std::string::npos) << error;
    EXPECT_TRUE(handshakeWith(m_pki));

    // A renewed pair is served to the connections that come after it.
    Install(renewed);
    ASSERT_TRUE(m_certificates->Reload(error)) << error;
    EXPECT_FALSE(handshakeWith(m_pki));
    EXPECT_TRUE(handshakeWith(otherCa));
    // The connection that was open goes on with what it began with.
    kept.Send("GET /echo/second HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n");
    EXPECT_NE(kept.ReadUntilClosed(3000).find("second:"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Tls, HttpsServerTest, ::testing::Values(true));
