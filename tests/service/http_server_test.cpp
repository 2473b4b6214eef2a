// The service's HTTP server on loopback with short limits: slow peers, pipelined requests, routes.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "http_probe.h"
#include "http_server.h"

using namespace kx::standin;
using kx::test::SendRaw;

namespace {

class HttpServerTest : public ::testing::Test {
protected:
    void Start(int threads)
    {
        HttpServer::Limits limits;
        limits.readTimeoutMs = 300;
        limits.idleTimeoutMs = 300;
        m_server = std::make_unique<HttpServer>(threads, limits);
        m_server->Get("/echo/(\\w+)", [](const HttpRequest& req, HttpResponse& res) {
            res.Set(200, req.matches[0] + ":" + req.ParamValue("q"), "text/plain");
        });
        m_server->Post("/form", [](const HttpRequest& req, HttpResponse& res) {
            res.Set(200, req.ParamValue("a") + "|" + req.ParamValue("b"), "text/plain");
        });
        std::string error;
        ASSERT_TRUE(m_server->Bind("127.0.0.1", 0, error)) << error;
        m_port = m_server->Port();
        m_server->Start();
    }
    void TearDown() override
    {
        if (m_server)
            m_server->Stop();
    }

    int Connect()
    {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(m_port));
        ::inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        return fd;
    }

    std::unique_ptr<HttpServer> m_server;
    int m_port = 0;
};

} // namespace

TEST_F(HttpServerTest, SplitsTheTargetAtItsFirstQuestionMarkOnly)
{
    Start(2);
    auto r = SendRaw("127.0.0.1", m_port, "GET /echo/x?q=shttp.a?b=1%26c=%252B+d HTTP/1.1\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "x:shttp.a?b=1&c=%2B d");
    EXPECT_EQ(SendRaw("127.0.0.1", m_port, "GET /echo/x/y HTTP/1.1\r\n\r\n").status, 404);
    EXPECT_EQ(SendRaw("127.0.0.1", m_port, "POST /echo/x HTTP/1.1\r\nContent-Length: 0\r\n\r\n").status, 405);
    auto form = SendRaw("127.0.0.1", m_port,
                        "POST /form?a=1 HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                        "Content-Length: 9\r\nConnection: close\r\n\r\nb=%41+B&x");
    EXPECT_EQ(form.body, "1|A B");
}

TEST_F(HttpServerTest, AnswersPipelinedRequestsInOrder)
{
    Start(1);
    auto r = SendRaw("127.0.0.1", m_port,
                     "GET /echo/one HTTP/1.1\r\n\r\nGET /echo/two HTTP/1.1\r\n\r\nGET /echo/three HTTP/1.1\r\nConnection: close\r\n\r\n");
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
    EXPECT_EQ(SendRaw("127.0.0.1", m_port, "GET /echo/next HTTP/1.1\r\nConnection: close\r\n\r\n").status, 200);
}

TEST_F(HttpServerTest, StopEndsIdleConnections)
{
    Start(2);
    int idle = Connect();
    const auto start = std::chrono::steady_clock::now();
    m_server->Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    ::close(idle);
}
