#include "http_server.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>

#include "url_codec.h"

namespace kx::standin {
namespace {

const char* Reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Waits for the socket to become readable (or writable) within `timeoutMs`.
bool WaitFor(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    while (true) {
        int rc = ::poll(&p, 1, timeoutMs);
        if (rc > 0)
            return true;
        if (rc == 0 || errno != EINTR)
            return false;
    }
}

enum class Received { Data, Closed, TimedOut };

Received ReceiveMore(int fd, std::string& buffer, int timeoutMs)
{
    if (!WaitFor(fd, POLLIN, timeoutMs))
        return Received::TimedOut;
    char chunk[8192];
    ssize_t n;
    do {
        n = ::recv(fd, chunk, sizeof chunk, 0);
    } while (n < 0 && errno == EINTR);
    if (n <= 0)
        return Received::Closed;
    buffer.append(chunk, static_cast<std::size_t>(n));
    return Received::Data;
}

bool SendAll(int fd, std::string_view data, int timeoutMs)
{
    while (!data.empty()) {
        if (!WaitFor(fd, POLLOUT, timeoutMs))
            return false;
        ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The end of the request head: the index just past its blank line, or npos.
std::size_t HeadEnd(const std::string& buffer)
{
    for (std::size_t p = buffer.find('\n'); p != std::string::npos; p = buffer.find('\n', p + 1)) {
        if (p + 1 < buffer.size() && buffer[p + 1] == '\n')
            return p + 2;
        if (p + 2 < buffer.size() && buffer[p + 1] == '\r' && buffer[p + 2] == '\n')
            return p + 3;
    }
    return std::string::npos;
}

bool IsTokenChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

// Parses the request line and header fields; false on anything malformed.
bool ParseHead(std::string_view head, HttpRequest& req)
{
    std::vector<std::string_view> lines;
    while (!head.empty()) {
        std::size_t nl = head.find('\n');
        std::string_view line = head.substr(0, nl);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (nl == std::string_view::npos)
            break;
        head.remove_prefix(nl + 1);
    }
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    if (lines.empty())
        return false;
    // "METHOD target HTTP/1.x"; the target is everything between the first and last space.
    std::string_view line = lines[0];
    std::size_t first = line.find(' '), last = line.rfind(' ');
    if (first == std::string_view::npos || first == 0 || last <= first + 1)
        return false;
    req.method = std::string(line.substr(0, first));
    for (char c : req.method)
        if (c < 'A' || c > 'Z')
            return false;
    req.version = std::string(line.substr(last + 1));
    if (req.version != "HTTP/1.1" && req.version != "HTTP/1.0")
        return false;
    req.target = std::string(line.substr(first + 1, last - first - 1));
    for (unsigned char c : req.target)
        if (c < 0x20 || c == 0x7F)
            return false;
    if (lines.size() > 101)
        return false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::string_view h = lines[i];
        std::size_t colon = h.find(':');
        if (colon == std::string_view::npos || colon == 0)
            return false;
        for (char c : h.substr(0, colon))
            if (!IsTokenChar(c))
                return false;
        std::string_view value = h.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
            value.remove_suffix(1);
        req.headers.emplace_back(std::string(h.substr(0, colon)), std::string(value));
    }
    // Absolute form (through a proxy): drop scheme and host.
    std::string_view target = req.target;
    if (target.substr(0, 7) == "http://") {
        std::size_t slash = target.find('/', 7);
        target = slash == std::string_view::npos ? std::string_view("/") : target.substr(slash);
    }
    if (target.empty() || target[0] != '/')
        return false;
    std::size_t q = target.find('?');
    req.path = PercentDecode(target.substr(0, q), false);
    if (q != std::string_view::npos)
        ParseQueryText(target.substr(q + 1), req.params);
    return true;
}

bool IsFormBody(const HttpRequest& req)
{
    return req.HeaderValue("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0;
}

} // namespace

HttpServer::HttpServer(int threads) : HttpServer(threads, Limits{}) {}

HttpServer::HttpServer(int threads, Limits limits) : m_threads(threads < 1 ? 1 : threads), m_limits(limits) {}

HttpServer::~HttpServer()
{
    Stop();
    if (m_listenFd >= 0)
        ::close(m_listenFd);
}

void HttpServer::Get(const std::string& pattern, Handler handler)
{
    m_routes.push_back({"GET", std::regex(pattern), std::move(handler)});
}

void HttpServer::Post(const std::string& pattern, Handler handler)
{
    m_routes.push_back({"POST", std::regex(pattern), std::move(handler)});
}

bool HttpServer::Bind(const std::string& host, int port, std::string& error)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* list = nullptr;
    const std::string service = std::to_string(port);
    if (int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list); rc != 0) {
        error = "cannot resolve " + host + ": " + gai_strerror(rc);
        return false;
    }
    error = "cannot listen on " + host + ":" + service;
    for (addrinfo* ai = list; ai; ai = ai->ai_next) {
        int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0)
            continue;
        int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(fd, ai->ai_addr, ai->ai_addrlen) == 0 && ::listen(fd, 256) == 0) {
            m_listenFd = fd;
            break;
        }
        error += std::string(": ") + std::strerror(errno);
        ::close(fd);
    }
    ::freeaddrinfo(list);
    return m_listenFd >= 0;
}

int HttpServer::Port() const
{
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (m_listenFd < 0 || ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return 0;
    if (addr.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
}

void HttpServer::Start()
{
    m_stopping = false;
    for (int i = 0; i < m_threads; ++i)
        m_workers.emplace_back([this] { WorkerLoop(); });
    m_acceptThread = std::thread([this] { AcceptLoop(); });
}

void HttpServer::Stop()
{
    if (m_stopping.exchange(true))
        return;
    if (m_listenFd >= 0)
        ::shutdown(m_listenFd, SHUT_RDWR);
    {
        std::lock_guard lock(m_mutex);
        for (int fd : m_active)
            ::shutdown(fd, SHUT_RDWR);
    }
    m_queueChanged.notify_all();
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    for (auto& t : m_workers)
        if (t.joinable())
            t.join();
    m_workers.clear();
    std::lock_guard lock(m_mutex);
    for (auto& [fd, remote] : m_waiting)
        ::close(fd);
    m_waiting.clear();
}

void HttpServer::AcceptLoop()
{
    while (!m_stopping) {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        int fd = ::accept4(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED || errno == EMFILE || errno == ENFILE)
                continue;
            break; // shut down
        }
        char text[INET6_ADDRSTRLEN] = "-";
        if (addr.ss_family == AF_INET)
            ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&addr)->sin_addr, text, sizeof text);
        else if (addr.ss_family == AF_INET6)
            ::inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&addr)->sin6_addr, text, sizeof text);
        int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        std::lock_guard lock(m_mutex);
        if (m_stopping || m_waiting.size() >= m_limits.maxWaitingConnections) {
            ::close(fd);
            continue;
        }
        m_waiting.emplace_back(fd, text);
        m_queueChanged.notify_one();
    }
}

void HttpServer::WorkerLoop()
{
    while (true) {
        std::pair<int, std::string> next;
        {
            std::unique_lock lock(m_mutex);
            m_queueChanged.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
            if (m_stopping)
                return;
            next = std::move(m_waiting.front());
            m_waiting.pop_front();
            m_active.insert(next.first);
        }
        Serve(next.first, next.second);
        {
            std::lock_guard lock(m_mutex);
            m_active.erase(next.first);
            ::close(next.first);
        }
    }
}

void HttpServer::Dispatch(HttpRequest& req, HttpResponse& res) const
{
    try {
        if (m_filter && m_filter(req, res))
            return;
        bool pathKnown = false;
        std::smatch match;
        for (const auto& route : m_routes) {
            if (!std::regex_match(req.path, match, route.pattern))
                continue;
            pathKnown = true;
            if (route.method != req.method)
                continue;
            req.matches.clear();
            for (std::size_t i = 1; i < match.size(); ++i)
                req.matches.push_back(match[i].str());
            route.handler(req, res);
            return;
        }
        res.Set(pathKnown ? 405 : 404, "", "text/plain");
    } catch (const std::exception&) {
        res.Set(500, "internal error", "text/plain");
    }
}

void HttpServer::Serve(int fd, const std::string& remote)
{
    std::string buffer;
    for (int served = 0; served < m_limits.maxRequestsPerConnection && !m_stopping; ++served) {
        HttpRequest req;
        req.remoteAddress = remote;
        HttpResponse res;
        bool keepAlive = false;
        bool answered = false;

        // The whole request must arrive within readTimeoutMs of its first byte (of the
        // connection, for the first request), however slowly a peer trickles it in.
        using Clock = std::chrono::steady_clock;
        auto deadline = Clock::now() + std::chrono::milliseconds(m_limits.readTimeoutMs);
        bool started = served == 0 || !buffer.empty();
        auto remaining = [&] {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            return static_cast<int>(left < 0 ? 0 : left);
        };
        std::size_t headEnd;
        while (true) {
            // Blank lines before a request are ignored.
            std::size_t lead = 0;
            while (lead < buffer.size() && (buffer[lead] == '\r' || buffer[lead] == '\n'))
                ++lead;
            buffer.erase(0, lead);
            headEnd = HeadEnd(buffer);
            const std::size_t headSize = headEnd == std::string::npos ? buffer.size() : headEnd;
            if (headSize > m_limits.maxHeadBytes) {
                const std::size_t lineEnd = buffer.find('\n');
                res.Set(lineEnd == std::string::npos || lineEnd > m_limits.maxHeadBytes ? 414 : 431, "", "text/plain");
                answered = true;
                break;
            }
            if (headEnd != std::string::npos)
                break;
            Received r = ReceiveMore(fd, buffer, started ? remaining() : m_limits.idleTimeoutMs);
            if (r == Received::Closed || m_stopping)
                return;
            if (r == Received::Data && !started) {
                started = true;
                deadline = Clock::now() + std::chrono::milliseconds(m_limits.readTimeoutMs);
            }
            if (r == Received::TimedOut) {
                if (buffer.empty())
                    return;
                res.Set(408, "", "text/plain");
                answered = true;
                break;
            }
        }
        if (!answered) {
            if (!ParseHead(std::string_view(buffer).substr(0, headEnd), req)) {
                res.Set(400, "", "text/plain");
                answered = true;
            }
            buffer.erase(0, headEnd);
        }
        if (!answered && req.Header("Transfer-Encoding")) {
            res.Set(501, "", "text/plain");
            answered = true;
        }
        std::size_t length = 0;
        if (!answered) {
            if (const std::string* cl = req.Header("Content-Length")) {
                bool ok = !cl->empty() && cl->size() <= 12;
                for (char c : *cl)
                    ok = ok && c >= '0' && c <= '9';
                if (!ok) {
                    res.Set(400, "", "text/plain");
                    answered = true;
                } else {
                    length = std::stoull(*cl);
                    if (length > m_limits.maxBodyBytes) {
                        res.Set(413, "", "text/plain");
                        answered = true;
                    }
                }
            } else if (req.method == "POST") {
                res.Set(411, "", "text/plain");
                answered = true;
            }
        }
        // A client that waits for leave to send its body (curl does for larger forms) gets it.
        if (!answered && length > buffer.size() && strcasecmp(req.HeaderValue("Expect").c_str(), "100-continue") == 0 &&
            !SendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n", m_limits.readTimeoutMs))
            return;
        while (!answered && buffer.size() < length) {
            Received r = ReceiveMore(fd, buffer, remaining());
            if (r == Received::Closed || m_stopping)
                return;
            if (r == Received::TimedOut) {
                res.Set(408, "", "text/plain");
                answered = true;
            }
        }
        if (!answered) {
            req.body = buffer.substr(0, length);
            buffer.erase(0, length);
            if (IsFormBody(req))
                ParseQueryText(req.body, req.params);
            const std::string connection = req.HeaderValue("Connection");
            keepAlive = req.version == "HTTP/1.1" ? strcasecmp(connection.c_str(), "close") != 0
                                                  : strcasecmp(connection.c_str(), "keep-alive") == 0;
            Dispatch(req, res);
        }
        if (res.status >= 400 && res.body.empty() && m_errorPage) {
            try {
                m_errorPage(req, res);
            } catch (const std::exception&) {
            }
        }
        keepAlive = keepAlive && served + 1 < m_limits.maxRequestsPerConnection && !m_stopping;
        std::string head = "HTTP/1.1 " + std::to_string(res.status) + " " + Reason(res.status) +
                           "\r\nContent-Type: " + res.contentType +
                           "\r\nContent-Length: " + std::to_string(res.body.size()) +
                           "\r\nConnection: " + (keepAlive ? "keep-alive" : "close") + "\r\n\r\n";
        if (m_logger) {
            try {
                m_logger(req, res);
            } catch (const std::exception&) {
            }
        }
        const bool sent = SendAll(fd, head, m_limits.readTimeoutMs) &&
                          (req.method == "HEAD" || SendAll(fd, res.body, m_limits.readTimeoutMs));
        if (!sent)
            return;
        if (!keepAlive) {
            // Read what the peer still sends for a moment before closing, so that unread input
            // does not turn the close into a reset that discards the answer.
            ::shutdown(fd, SHUT_WR);
            std::string rest;
            for (int i = 0; i < 20 && rest.size() < (1u << 20); ++i) {
                if (ReceiveMore(fd, rest, 50) != Received::Data)
                    break;
                rest.clear();
            }
            return;
        }
    }
}

} // namespace kx::standin
