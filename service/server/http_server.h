#pragma once
// A small HTTP/1.1 server for the service's ports: one listening socket, an accept thread and a
// pool of worker threads that each serve one connection at a time (keep-alive, pipelining,
// Content-Length bodies). The request target is split at its first "?" only, because service
// commands carry a second one ("/login.php?http=shttp.login_in?ua=...").
//
// Limits guard the server against bad peers: the request head, the body, the time a peer may take
// to send a request, the requests per connection and the connections waiting for a worker.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "http_message.h"

namespace kx::standin {

class HttpServer {
public:
    using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;
    // Runs before routing; answers true when it has answered the request itself.
    using Filter = std::function<bool(const HttpRequest&, HttpResponse&)>;
    using Logger = std::function<void(const HttpRequest&, const HttpResponse&)>;

    struct Limits {
        std::size_t maxHeadBytes = 16 * 1024;
        std::size_t maxBodyBytes = 64 * 1024;
        int readTimeoutMs = 10000;  // to receive a whole request once it has begun
        int idleTimeoutMs = 5000;   // between requests on a kept-alive connection
        int maxRequestsPerConnection = 100;
        std::size_t maxWaitingConnections = 1024;
    };

    explicit HttpServer(int threads);
    HttpServer(int threads, Limits limits);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Routes: `pattern` is a regular expression that must match the whole decoded path; its
    // groups land in HttpRequest::matches.
    void Get(const std::string& pattern, Handler handler);
    void Post(const std::string& pattern, Handler handler);
    void SetFilter(Filter filter) { m_filter = std::move(filter); }
    void SetLogger(Logger logger) { m_logger = std::move(logger); }
    // Fills the body of error responses (404 and the like) that no handler produced.
    void SetErrorPage(Handler handler) { m_errorPage = std::move(handler); }

    // Port 0 binds any free port; Port() tells which.
    bool Bind(const std::string& host, int port, std::string& error);
    int Port() const;
    void Start();
    // Stops accepting, ends open connections and waits for every thread.
    void Stop();

    // Routes one parsed request (the filter, the handlers, the error page); used by the
    // connection loop and by tests.
    void Dispatch(HttpRequest& request, HttpResponse& response) const;

private:
    struct Route {
        std::string method;
        std::regex pattern;
        Handler handler;
    };

    void AcceptLoop();
    void WorkerLoop();
    void Serve(int fd, const std::string& remote);

    int m_threads;
    Limits m_limits;
    std::vector<Route> m_routes;
    Filter m_filter;
    Logger m_logger;
    Handler m_errorPage;

    int m_listenFd = -1;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptThread;
    std::vector<std::thread> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_queueChanged;
    std::deque<std::pair<int, std::string>> m_waiting;
    std::set<int> m_active;
};

} // namespace kx::standin
