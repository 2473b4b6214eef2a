// kestrix-service under faults: floods of idle and slow peers, and a kill -9 in the middle of a
// stream of writes.

#include "service_fixture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <mutex>
#include <netinet/in.h>
#include <set>
#include <signal.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace kx::test;
using kx::testsupport::StandInService;

namespace {

class ServiceFaults : public ServiceFixture { };

// A connection from `source` to the service's port; -1 on failure.
int ConnectFrom(const std::string& source, const std::string& host, int port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in from {};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, source.c_str(), &from.sin_addr);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, host.c_str(), &to.sin_addr);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0
        || ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

TEST_F(ServiceFaults, IdleAndSlowHeaderFloodsLeaveTheBalanceScriptAnswering)
{
    // 400 silent peers and 100 that stop half-way through their head, 50 per source address
    // (below the service's cap per address), all on the balance port.
    std::vector<int> peers;
    for (int i = 0; i < 500; ++i) {
        const int fd = ConnectFrom(
            "127.0.2." + std::to_string(1 + i / 50), Host(), StandInService::kBalancePort);
        ASSERT_GE(fd, 0) << i;
        peers.push_back(fd);
        if (i >= 400) {
            const std::string part
                = "GET /balance.php?http=shttp.balance?version=3 HTTP/1.1\r\nX-Slow: ";
            ::send(fd, part.data(), part.size(), MSG_NOSIGNAL);
        }
    }
    // Each request is answered long before any of those peers' deadlines (5 and 10 s) could
    // free anything for it.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) {
        ProbeResponse r = Get(
            Host(), StandInService::kBalancePort, "/balance.php?http=shttp.balance?version=3");
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.body, Host() + ":10012");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    // The other ports are not touched by it.
    EXPECT_EQ(LogIn().fields.size(), 15u);
    for (int fd : peers)
        ::close(fd);
}

TEST_F(ServiceFaults, KillDuringWritesLosesNoAcknowledgedWrite)
{
    Session s = LogIn();
    const std::string script = "http://" + Host() + ":10012" + s.script;
    std::mutex mutex;
    std::set<std::string> acknowledged;
    std::atomic<bool> stop {false};
    std::atomic<int> next {0};
    // Two writers add to-do entries one after the other until the service is gone.
    auto writer = [&] {
        while (!stop) {
            const std::string title = "kill-" + std::to_string(next++);
            ProbeResponse r = PostNote(s,
                "shttp.addinfo?uid=" + std::to_string(s.uid)
                    + "&insert=1&type=3&htime=2026-05-01%2009:30:00&title=" + title + "&info=x",
                script);
            if (r.status == 0)
                break;
            if (r.status == 200 && r.body == "1") {
                std::lock_guard lock(mutex);
                acknowledged.insert(title);
            }
        }
    };
    std::thread a(writer), b(writer);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        {
            std::lock_guard lock(mutex);
            if (acknowledged.size() >= 60)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(::kill(m_service.Pid(), SIGKILL), 0);
    stop = true;
    a.join();
    b.join();
    m_service.Stop(); // reaps the killed process
    ASSERT_GE(acknowledged.size(), 60u);

    ASSERT_TRUE(m_service.Start()) << m_service.Error();
    if (!UsePostgres()) {
        EXPECT_EQ(Rows("PRAGMA integrity_check"), std::vector<std::string> {"ok"});
    }
    const auto rows = Rows("SELECT title FROM worklog WHERE title LIKE 'kill-%'");
    const std::set<std::string> stored(rows.begin(), rows.end());
    for (const auto& title : acknowledged)
        EXPECT_TRUE(stored.count(title)) << title << " was acknowledged and is gone";
    // And the service goes on with its data.
    EXPECT_EQ(Get(Host(), StandInService::kBalancePort, "/balance.php?http=shttp.balance?version=3")
                  .status,
        200);
}
