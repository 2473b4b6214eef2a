#pragma once
// A content server for tests: serves canned files by path on port 10021 of a loopback address
// of its own (127.42.x.y), counts the requests per path, and can stall every reply until it
// is stopped. Anything not set answers 404.

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace kx::test {

class FeedServer {
public:
    FeedServer();
    ~FeedServer();
    FeedServer(const FeedServer&) = delete;
    FeedServer& operator=(const FeedServer&) = delete;

    // Binds port 10021 on the first free address of 127.42.0.0/16 after one picked from the
    // process id. Throws std::runtime_error when none is free.
    void Start();
    void Stop();

    const std::string& Host() const { return m_host; }

    void Set(const std::string& path, std::string body, std::string contentType = "text/xml");
    void Remove(const std::string& path);
    // Serves the file `name` of tests/data/channels at `path`.
    void SetFixture(const std::string& path, const std::string& name);
    void SetStall(bool stall);

    int Requests(const std::string& path) const;
    int TotalRequests() const;

    static std::string ReadFixture(const std::string& name);

private:
    struct Entry {
        std::string body;
        std::string contentType;
    };

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    std::string m_host;
    mutable std::mutex m_mutex;
    std::condition_variable m_release;
    std::map<std::string, Entry> m_files;
    std::map<std::string, int> m_requests;
    int m_total = 0;
    bool m_stall = false;
    bool m_stopping = false;
};

} // namespace kx::test
