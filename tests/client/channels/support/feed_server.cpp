#include "feed_server.h"

#include <chrono>
#include <fstream>
#include <httplib.h>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace kx::test {

FeedServer::FeedServer() = default;

FeedServer::~FeedServer() { Stop(); }

void FeedServer::Start()
{
    const unsigned seed = static_cast<unsigned>(getpid()) * 7919u;
    for (unsigned attempt = 0; attempt < 200; ++attempt) {
        const unsigned n = (seed + attempt * 104729u) % 65000u + 1;
        const std::string host
            = "127.42." + std::to_string(n / 254) + "." + std::to_string(n % 254 + 1);
        auto server = std::make_unique<httplib::Server>();
        // One request per connection, so that stopping never waits for an idle keep-alive.
        server->set_keep_alive_max_count(1);
        server->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            std::unique_lock lock(m_mutex);
            ++m_requests[request.path];
            ++m_total;
            if (m_stall) {
                m_release.wait_for(
                    lock, std::chrono::seconds(30), [this] { return m_stopping || !m_stall; });
                if (m_stopping)
                    return;
            }
            const auto it = m_files.find(request.path);
            if (it == m_files.end()) {
                response.status = 404;
                response.set_content("not found", "text/plain");
                return;
            }
            response.set_content(it->second.body, it->second.contentType.c_str());
        });
        if (!server->bind_to_port(host.c_str(), 10021))
            continue;
        m_host = host;
        m_server = std::move(server);
        m_stopping = false;
        m_thread = std::thread([this] { m_server->listen_after_bind(); });
        while (!m_server->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return;
    }
    throw std::runtime_error("no free loopback address for the feed server");
}

void FeedServer::Stop()
{
    if (!m_server)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_release.notify_all();
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
    m_server.reset();
}

void FeedServer::Set(const std::string& path, std::string body, std::string contentType)
{
    std::lock_guard lock(m_mutex);
    m_files[path] = Entry {std::move(body), std::move(contentType)};
}

void FeedServer::Remove(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    m_files.erase(path);
}

std::string FeedServer::ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(KX_TEST_DATA_DIR) + "/channels/" + name, std::ios::binary);
    if (!in)
        throw std::runtime_error("missing fixture " + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void FeedServer::SetFixture(const std::string& path, const std::string& name)
{
    Set(path, ReadFixture(name));
}

void FeedServer::SetStall(bool stall)
{
    {
        std::lock_guard lock(m_mutex);
        m_stall = stall;
    }
    m_release.notify_all();
}

int FeedServer::Requests(const std::string& path) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_requests.find(path);
    return it == m_requests.end() ? 0 : it->second;
}

int FeedServer::TotalRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_total;
}

} // namespace kx::test
