// The service's HTTP server on loopback with short limits: slow and idle peers, pipelined
// requests, routes, the cap on connections per address.

#include "http_probe.h"
#include "http_server.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace kx::standin;
using kx::test::ProbeResponse;
using kx::test::SendRaw;

namespace {

class HttpServerTest : public ::testing::Test {
protected:
    // Each of the three timeouts is 300 ms, so deadline tests finish quickly. Tests that need
    // peers to stay connected raise some of them.
    static HttpServer::Limits ShortLimits()
    {
        HttpServer::Limits limits;
        limits.headTimeoutMs = 300;
        limits.bodyTimeoutMs = 300;
        limits.idleTimeoutMs = 300;
        return limits;
    }
    // The routes are registered before Bind and Start. Binding to port 0 lets the system choose a
    // free port, which Port() reports for the clients.
    void Start(int threads, HttpServer::Limits limits = ShortLimits())
    {
        m_server = std::make_unique<HttpServer>(threads, limits);
        // The path capture arrives as matches[0]. The reply joins the capture, ":" and the query
        // parameter q.
        m_server->Get("/echo/(\\w+)", [](const HttpRequest& req, HttpResponse& res) {
            res.Set(200, req.matches[0] + ":" + req.ParamValue("q"), "text/plain");
        });
        // In the test below, "a" comes from the query string and "b" from the form body, so one
        // handler shows that both sources are read.
        m_server->Post("/form", [](const HttpRequest& req, HttpResponse& res) {
            res.Set(200, req.ParamValue("a") + "|" + req.ParamValue("b"), "text/plain");
        });
        // The sleep keeps a handler thread busy for 1.5 s, longer than every 300 ms deadline.
        m_server->Get("/slow", [](const HttpRequest&, HttpResponse& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            res.Set(200, "slow", "text/plain");
        });
        std::string error;
        ASSERT_TRUE(m_server->Bind("127.0.0.1", 0, error)) << error;
        m_port = m_server->Port();
        m_server->Start();
    }
    void TearDown() override
    {
        // The check covers tests in which Start failed before the server was stored.
        if (m_server)
            m_server->Stop();
    }

    // A connection from `source` (any loopback address) to the server.
    int Connect(const char* source = nullptr)
    {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Binding to a chosen loopback source before connecting makes the server see that source
        // as the remote address. The per-address tests rely on this.
        if (source) {
            sockaddr_in from {};
            from.sin_family = AF_INET;
            ::inet_pton(AF_INET, source, &from.sin_addr);
            EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
        }
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(m_port));
        ::inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
        // A failed connect is only recorded, and the descriptor is returned either way.
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        return fd;
    }

    std::unique_ptr<HttpServer> m_server;
    int m_port = 0;
};

// What the server sends on `fd` until it closes the connection or `ms` pass; `closed` tells which.
std::string ReadUntilClosed(int fd, int ms, bool* closed = nullptr)
{
    std::string all;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    if (closed)
        *closed = false;
    // Polling in 20 ms slices keeps the deadline check close to the requested time. recv returning
    // 0 or an error ends the read and marks the connection closed.
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p {fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0)
            continue;
        char buf[4096];
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) {
            if (closed)
                *closed = true;
            break;
        }
        all.append(buf, static_cast<std::size_t>(n));
    }
    return all;
}

// MSG_NOSIGNAL keeps a send to a closed connection from raising SIGPIPE. The result is not
// checked.
void SendText(int fd, std::string_view text) { ::send(fd, text.data(), text.size(), MSG_NOSIGNAL); }

using std::chrono::milliseconds;
using std::chrono::steady_clock;

} // namespace

TEST_F(HttpServerTest, SplitsTheTargetAtItsFirstQuestionMarkOnly)
{
    Start(2);
    // Only the first "?" splits the path from the query, so q keeps its later "?". "%26" decodes
    // to "&", "%252B" decodes once to "%2B", and "+" becomes a space.
    auto r = SendRaw("127.0.0.1", m_port,
        "GET /echo/x?q=shttp.a?b=1%26c=%252B+d HTTP/1.1\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "x:shttp.a?b=1&c=%2B d");
    // "x/y" does not match the single-segment capture, so the server answers 404. The POST hits a
    // GET-only route and gets 405.
    EXPECT_EQ(SendRaw("127.0.0.1", m_port, "GET /echo/x/y HTTP/1.1\r\n\r\n").status, 404);
    EXPECT_EQ(
        SendRaw("127.0.0.1", m_port, "POST /echo/x HTTP/1.1\r\nContent-Length: 0\r\n\r\n").status,
        405);
    auto form = SendRaw("127.0.0.1", m_port,
        "POST /form?a=1 HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
        "Content-Length: 9\r\nConnection: close\r\n\r\nb=%41+B&x");
    EXPECT_EQ(form.body, "1|A B");
}

TEST_F(HttpServerTest, AnswersPipelinedRequestsInOrder)
{
    // With one thread, all three pipelined requests are answered on one connection. Their bodies
    // must appear in the order sent.
    Start(1);
    auto r = SendRaw("127.0.0.1", m_port,
        "GET /echo/one HTTP/1.1\r\n\r\nGET /echo/two HTTP/1.1\r\n\r\nGET /echo/three "
        "HTTP/1.1\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(r.status, 200);
    EXPECT_NE(r.body.find("one:"), std::string::npos);
    EXPECT_NE(r.body.find("two:"), std::string::npos);
    EXPECT_NE(r.body.find("three:"), std::string::npos);
    EXPECT_LT(r.body.find("two:"), r.body.find("three:"));
}

TEST_F(HttpServerTest, ATricklingPeerTimesOutAndFreesItsWorker)
{
    Start(1);
    int slow = Connect();
    const auto start = std::chrono::steady_clock::now();
    std::string answer;
    // These 28 bytes, one every 40 ms, take about 1.1 s, well past the 300 ms head deadline. The
    // 408 must arrive while bytes are still coming, so each byte does not restart the deadline.
    for (char c : std::string("GET /echo/slow HTTP/1.1\r\nX: ")) {
        ::send(slow, &c, 1, MSG_NOSIGNAL);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        char buf[256];
        ssize_t n = ::recv(slow, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) {
            answer.assign(buf, static_cast<std::size_t>(n));
            break;
        }
    }
    ::close(slow);
    EXPECT_EQ(answer.rfind("HTTP/1.1 408", 0), 0u) << answer;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    // The one worker serves the next peer.
    EXPECT_EQ(
        SendRaw("127.0.0.1", m_port, "GET /echo/next HTTP/1.1\r\nConnection: close\r\n\r\n").status,
        200);
}

TEST_F(HttpServerTest, StopEndsIdleConnections)
{
    Start(2);
    int idle = Connect();
    const auto start = std::chrono::steady_clock::now();
    // Stop must return within 2 s while a connection sits idle, without waiting for the peer to
    // send or close.
    m_server->Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    ::close(idle);
}

TEST_F(HttpServerTest, ARequestLeftUnfinishedGets408AtItsDeadline)
{
    Start(1);
    struct Case {
        const char* what;
        std::string sent;
    } cases[] = {
        {"head", "GET /echo/x HTTP/1.1\r\nX: "},
        {"body",
            "POST /form HTTP/1.1\r\nContent-Type: "
            "application/x-www-form-urlencoded\r\nContent-Length: 10\r\n\r\nb="},
    };
    // One case stops inside the head. The other declares a 10-byte body and sends only "b=". Each
    // must get a 408 and then a close.
    for (const auto& c : cases) {
        int fd = Connect();
        SendText(fd, c.sent);
        bool closed = false;
        const std::string answer = ReadUntilClosed(fd, 3000, &closed);
        ::close(fd);
        EXPECT_EQ(answer.rfind("HTTP/1.1 408", 0), 0u) << c.what << ": " << answer;
        EXPECT_TRUE(closed) << c.what;
    }
}

TEST_F(HttpServerTest, TwoDifferentContentLengthsAreRefused)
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
        auto r = SendRaw("127.0.0.1", m_port,
            std::string(
                "POST /form HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\n")
                + c.lengths + "Connection: close\r\n\r\nb=%41+B&x",
            3000);
        EXPECT_EQ(r.status, c.status) << c.lengths;
    }
}

TEST_F(HttpServerTest, IdleAndSlowPeersHoldNoThreadAndDelayNoOne)
{
    auto limits = ShortLimits();
    // Head and idle deadlines of 10 s keep all 180 peers open through the test, so none of them
    // frees a thread by timing out.
    limits.headTimeoutMs = 10000;
    limits.idleTimeoutMs = 10000;
    Start(1, limits);
    // 150 silent peers and 30 that stopped half-way through their head, 30 per source address.
    std::vector<int> peers;
    for (int i = 0; i < 180; ++i) {
        const std::string source = "127.0.1." + std::to_string(1 + i / 30);
        peers.push_back(Connect(source.c_str()));
        // Peers 150 to 179 send part of a head and then stop.
        if (i >= 150)
            SendText(peers.back(), "GET /echo/slow HTTP/1.1\r\nX-Trickle: ");
    }
    std::this_thread::sleep_for(milliseconds(100));
    // Long before any of their deadlines could free a thread, another peer is served.
    const auto start = steady_clock::now();
    // A 200 within 2 s on a one-thread server shows the 180 waiting peers hold no handler thread.
    auto r
        = SendRaw("127.0.0.1", m_port, "GET /echo/now HTTP/1.1\r\nConnection: close\r\n\r\n", 5000);
    EXPECT_EQ(r.status, 200);
    EXPECT_LT(steady_clock::now() - start, std::chrono::seconds(2));
    for (int fd : peers)
        ::close(fd);
}

TEST_F(HttpServerTest, ASlowHandlerHoldsUpNoDeadline)
{
    Start(1); // the one handler thread is about to sleep for 1.5 s
    ProbeResponse slowReply;
    std::thread slow([&] {
        slowReply
            = SendRaw("127.0.0.1", m_port, "GET /slow HTTP/1.1\r\nConnection: close\r\n\r\n", 5000);
    });
    // The pause lets the slow request reach the single handler thread before the other peers
    // connect.
    std::this_thread::sleep_for(milliseconds(100));
    int silent = Connect();
    int trickling = Connect();
    SendText(trickling, "GET /echo/x HTTP/1.1\r\nX: ");
    const auto start = steady_clock::now();
    bool silentClosed = false, tricklingClosed = false;
    // The two reads run one after the other, yet both finish well under 1200 ms in total. So both
    // deadlines fired near 300 ms while the handler was still sleeping.
    const std::string toSilent = ReadUntilClosed(silent, 3000, &silentClosed);
    const std::string toTrickling = ReadUntilClosed(trickling, 3000, &tricklingClosed);
    const auto elapsed = steady_clock::now() - start;
    // The idle one is closed without a word, the unfinished one gets its 408, both at their
    // 300 ms deadline and well before the handler is done.
    EXPECT_TRUE(silentClosed);
    EXPECT_EQ(toSilent, "");
    EXPECT_TRUE(tricklingClosed);
    EXPECT_EQ(toTrickling.rfind("HTTP/1.1 408", 0), 0u) << toTrickling;
    EXPECT_LT(elapsed, milliseconds(1200));
    ::close(silent);
    ::close(trickling);
    slow.join();
    // The slow request is still answered in full after the deadline closes.
    EXPECT_EQ(slowReply.body, "slow");
}

TEST_F(HttpServerTest, CapsConnectionsPerRemoteAddress)
{
    auto limits = ShortLimits();
    limits.headTimeoutMs = 5000;
    limits.idleTimeoutMs = 5000;
    limits.maxConnectionsPerAddress = 3;
    Start(1, limits);
    std::vector<int> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(Connect("127.0.0.5"));
    // The pause lets the server register the three connections before the fourth arrives.
    std::this_thread::sleep_for(milliseconds(100));
    // A fourth from the same address is turned away at once.
    int extra = Connect("127.0.0.5");
    bool closed = false;
    const std::string answer = ReadUntilClosed(extra, 2000, &closed);
    ::close(extra);
    EXPECT_EQ(answer.rfind("HTTP/1.1 503", 0), 0u) << answer;
    EXPECT_TRUE(closed);
    // Another address is served, and so is the first one once it holds fewer connections.
    int other = Connect("127.0.0.6");
    SendText(other, "GET /echo/other HTTP/1.1\r\nConnection: close\r\n\r\n");
    EXPECT_NE(ReadUntilClosed(other, 2000).find("other:"), std::string::npos);
    ::close(other);
    ::close(held[0]);
    // The pause gives the server time to see the close and drop the count below the cap before
    // reconnecting.
    std::this_thread::sleep_for(milliseconds(100));
    int again = Connect("127.0.0.5");
    SendText(again, "GET /echo/again HTTP/1.1\r\nConnection: close\r\n\r\n");
    EXPECT_NE(ReadUntilClosed(again, 2000).find("again:"), std::string::npos);
    ::close(again);
    for (std::size_t i = 1; i < held.size(); ++i)
        ::close(held[i]);
}
