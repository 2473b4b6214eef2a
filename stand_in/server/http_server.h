#pragma once
// The HTTP/1.1 server of one of the service's ports, evented on Boost.Asio with Boost.Beast's
// request parser (see request_reader.h for the rules a request must follow).
//
// One I/O thread accepts connections, reads requests, enforces every deadline with timers and
// writes answers; a waiting peer costs a socket and a timer, never a thread. Requests are handed
// to a pool of `threads` handler threads, where routes, the filter, the error page and the
// logger run, so a handler that waits for the database never holds up accepting, reading or the
// deadlines. A request that breaks a rule or a deadline is answered on the I/O thread itself
// (only the error page and the logger run for it). Connections are kept alive and pipelined
// requests are answered in order, one at a time per connection; a remote address may hold at
// most maxConnectionsPerAddress connections at once.
//
// With SetTls the server speaks HTTPS instead: every connection begins with a TLS handshake that
// must end within handshakeTimeoutMs of the accept, and all the rules above hold inside it.

#include "http_message.h"

#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace kx::standin {

class TlsCertificates;

class HttpServer {
public:
    using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;
    // Runs before routing; answers true when it has answered the request itself.
    using Filter = std::function<bool(const HttpRequest&, HttpResponse&)>;
    using Logger = std::function<void(const HttpRequest&, const HttpResponse&)>;
    // Names whose turn a request waits in when every handler thread is busy: requests of
    // different keys take turns (see FairQueue in http_server.cpp). The remote address unless set.
    using FairnessKey = std::function<std::string(const HttpRequest&)>;
    using Limits = HttpLimits;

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
    // Before Start. `cap`: requests of one key that run at once (0: any number).
    void SetFairnessKey(FairnessKey key, std::size_t cap = 0)
    {
        m_fairnessKey = std::move(key);
        m_fairnessCap = cap;
    }
    // Fills the body of error responses (404 and the like) that no handler produced.
    void SetErrorPage(Handler handler) { m_errorPage = std::move(handler); }
    // Serves HTTPS with the certificates' current context (before Start).
    void SetTls(std::shared_ptr<const TlsCertificates> tls) { m_tls = std::move(tls); }

    // Port 0 binds any free port; Port() tells which.
    bool Bind(const std::string& host, int port, std::string& error);
    int Port() const;
    // Requests waiting for a handler thread (for tests).
    std::size_t QueuedRequests() const;
    void Start();
    // Stops accepting, ends open connections and waits for every thread.
    void Stop();

    // Routes one parsed request (the filter, the handlers, the error page); used by the
    // connections and by tests.
    void Dispatch(HttpRequest& request, HttpResponse& response) const;

private:
    struct Route {
        std::string method;
        std::regex pattern;
        Handler handler;
    };
    class Connection;
    struct Io;

    // Everything a request goes through on a handler thread: routing, the error page for an
    // error without a body, the logger. Answers the bytes to send.
    std::string Answer(
        HttpRequest& request, HttpResponse& response, bool dispatch, bool keepAlive) const;

    int m_threads;
    Limits m_limits;
    std::vector<Route> m_routes;
    Filter m_filter;
    Logger m_logger;
    FairnessKey m_fairnessKey;
    std::size_t m_fairnessCap = 0;
    Handler m_errorPage;
    std::shared_ptr<const TlsCertificates> m_tls;
    std::unique_ptr<Io> m_io;
};

} // namespace kx::standin
