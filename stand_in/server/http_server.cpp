#include "http_server.h"

#include "request_reader.h"
#include "tls_certificates.h"

#include <arpa/inet.h>
#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/write.hpp>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace kx::standin {
namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

const char* Reason(int status)
{
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    case 414:
        return "URI Too Long";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
constexpr std::string_view kBusy
    = "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain\r\n"
      "Content-Length: 4\r\nConnection: close\r\n\r\nbusy";

// How long a connection that is being closed keeps reading what its peer still sends, so that
// unread input does not turn the close into a reset that discards the answer.
constexpr auto kLinger = std::chrono::milliseconds(1000);

} // namespace

// The requests waiting for a handler thread, taken in turns by their fairness key: one waiting
// request of each key in the order the keys came, so that a peer with many requests waiting
// delays another peer's request by one request at most per handler thread, not by all of them.
// With a cap, a key runs at most that many requests at once; its others wait even while a
// handler is free, so that one peer's requests cannot take all the processor time either.
class FairQueue {
public:
    using Job = std::function<void()>;
    void SetCap(std::size_t cap) { m_cap = cap; }
    void Push(const std::string& key, Job job)
    {
        std::lock_guard lock(m_mutex);
        auto& jobs = m_jobs[key];
        if (jobs.empty())
            m_turns.push_back(key);
        jobs.push_back(std::move(job));
        ++m_size;
    }
    // The next job in turn with its key; no job when none may run now.
    std::pair<std::string, Job> Pop()
    {
        std::lock_guard lock(m_mutex);
        for (std::size_t tries = m_turns.size(); tries > 0; --tries) {
            std::string key = std::move(m_turns.front());
            m_turns.pop_front();
            if (m_cap && m_running[key] >= m_cap) {
                m_turns.push_back(std::move(key)); // its turn comes when one of its own ends
                continue;
            }
            auto it = m_jobs.find(key);
            Job job = std::move(it->second.front());
            it->second.pop_front();
            if (it->second.empty())
                m_jobs.erase(it);
            else
                m_turns.push_back(key);
            --m_size;
            ++m_running[key];
            return {std::move(key), std::move(job)};
        }
        return {};
    }
    // A job of `key` has ended; true when that lets a waiting job of the key run.
    bool Done(const std::string& key)
    {
        std::lock_guard lock(m_mutex);
        auto it = m_running.find(key);
        if (--it->second == 0)
            m_running.erase(it);
        return m_cap && m_jobs.count(key);
    }
    std::size_t Size() const
    {
        std::lock_guard lock(m_mutex);
        return m_size;
    }

private:
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, std::deque<Job>> m_jobs;
    std::unordered_map<std::string, std::size_t> m_running;
    std::deque<std::string> m_turns;
    std::size_t m_size = 0;
    std::size_t m_cap = 0;
};

// The I/O side of a server: the context and its thread, the listening socket, the handler pool
// with its queue and the open connections. Everything but the pool and the queue is touched on
// the I/O thread only.
struct HttpServer::Io {
    asio::io_context context {1};
    tcp::acceptor acceptor {context};
    asio::steady_timer acceptPause {context};
    std::thread thread;
    std::unique_ptr<asio::thread_pool> pool;
    FairQueue queue;
    std::atomic<bool> stopping {false};
    // The open connections, owned here until they close.
    std::unordered_set<std::shared_ptr<Connection>> open;
    std::unordered_map<std::string, std::size_t> perAddress;

    void Accept(HttpServer& server);
    void CloseAll();
};

class HttpServer::Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(HttpServer& server, tcp::socket socket, std::string remote,
        std::shared_ptr<asio::ssl::context> tls)
        : m_server(server)
        , m_io(*server.m_io)
        , m_socket(std::move(socket))
        , m_timer(m_io.context)
        , m_remote(std::move(remote))
        , m_reader(server.m_limits)
        , m_tlsContext(std::move(tls))
    {
        if (m_tlsContext) {
            m_tls = std::make_unique<asio::ssl::stream<tcp::socket&>>(m_socket, *m_tlsContext);
            m_chunk = std::make_unique<char[]>(kChunk);
        }
    }

    void Start()
    {
        m_io.open.insert(shared_from_this());
        boost::system::error_code ignored;
        m_socket.non_blocking(true, ignored);
        m_socket.set_option(tcp::no_delay(true), ignored);
        if (!m_tls) {
            WaitForRequest();
            return;
        }
        // A peer that never begins or never finishes its handshake is closed at the deadline.
        m_phase = Phase::Handshake;
        SetDeadline(m_server.m_limits.handshakeTimeoutMs);
        m_tls->async_handshake(asio::ssl::stream_base::server,
            [self = shared_from_this()](const boost::system::error_code& ec) {
                if (self->m_phase == Phase::Closed)
                    return;
                if (ec) {
                    self->Close();
                    return;
                }
                self->WaitForRequest();
            });
    }

    // Ends the connection at once (on the I/O thread).
    void Close()
    {
        if (m_phase == Phase::Closed)
            return;
        m_phase = Phase::Closed;
        boost::system::error_code ec;
        m_timer.cancel();
        m_socket.close(ec);
        auto it = m_io.perAddress.find(m_remote);
        if (it != m_io.perAddress.end() && --it->second == 0)
            m_io.perAddress.erase(it);
        m_io.open.erase(shared_from_this()); // may end this object: the last thing done here
    }

private:
    enum class Phase { Handshake, Idle, Head, Body, Handling, Writing, Lingering, Closed };
    static constexpr std::size_t kChunk = 16384;

    // Writes through TLS when the connection has it.
    template <typename Done> void AsyncWrite(asio::const_buffer bytes, Done&& done)
    {
        if (m_tls)
            asio::async_write(*m_tls, bytes, std::forward<Done>(done));
        else
            asio::async_write(m_socket, bytes, std::forward<Done>(done));
    }

    void SetDeadline(int ms) { SetDeadline(Clock::now() + std::chrono::milliseconds(ms)); }
    void SetDeadline(Clock::time_point when)
    {
        m_timer.expires_at(when);
        m_timer.async_wait([weak = weak_from_this()](const boost::system::error_code& ec) {
            auto self = weak.lock();
            // A timer moved to a later time after it had fired still calls back: check the time.
            if (ec || !self || self->m_timer.expiry() > Clock::now())
                return;
            self->OnDeadline();
        });
    }

    void OnDeadline()
    {
        switch (m_phase) {
        case Phase::Head:
        case Phase::Body: {
            // A request that has begun and is not complete in time: 408, then the end.
            boost::system::error_code ignored;
            m_socket.cancel(ignored); // the wait for more of it
            Fail(408);
            break;
        }
        case Phase::Handling:
            break; // our own time: no deadline
        default:
            Close();
        }
    }

    // Between requests: reads until a request is complete, within the deadlines.
    void WaitForRequest()
    {
        m_phase = Phase::Idle;
        SetDeadline(m_server.m_limits.idleTimeoutMs);
        Process();
    }

    // Feeds what has arrived to the reader and acts on where it stands.
    void Process()
    {
        while (true) {
            const bool wasStarted = m_reader.Started();
            const auto progress = m_reader.Feed(m_input);
            if (!wasStarted && m_reader.Started()) {
                m_phase = Phase::Head;
                SetDeadline(m_server.m_limits.headTimeoutMs);
            }
            switch (progress) {
            case RequestReader::Progress::NeedMore:
                ReadMore();
                return;
            case RequestReader::Progress::HeadRead:
                m_phase = Phase::Body;
                SetDeadline(m_server.m_limits.bodyTimeoutMs);
                // A client that waits for leave to send its body (curl does for larger forms)
                // gets it.
                if (m_reader.ExpectsContinue() && m_reader.BodyBytesMissing() > m_input.size()) {
                    SendContinue();
                    return;
                }
                continue;
            case RequestReader::Progress::Complete:
                Handle();
                return;
            case RequestReader::Progress::Failed:
                Fail(m_reader.FailureStatus());
                return;
            }
        }
    }

    void ReadMore()
    {
        if (m_input.size()
            > m_server.m_limits.maxHeadBytes + m_server.m_limits.maxBodyBytes + 65536) {
            Close(); // cannot happen with a working reader; never buffer without bound
            return;
        }
        if (m_tls) {
            // The TLS layer holds buffered records of its own: read through it, not on readiness.
            m_tls->async_read_some(asio::buffer(m_chunk.get(), kChunk),
                [self = shared_from_this()](const boost::system::error_code& ec, std::size_t n) {
                    self->OnTlsRead(ec, n);
                });
            return;
        }
        m_socket.async_wait(tcp::socket::wait_read,
            [self = shared_from_this()](
                const boost::system::error_code& ec) { self->OnReadable(ec); });
    }

    void OnReadable(const boost::system::error_code& waitError)
    {
        if (m_phase == Phase::Closed || waitError == asio::error::operation_aborted)
            return;
        if (waitError) {
            Close();
            return;
        }
        char chunk[16384];
        boost::system::error_code ec;
        const std::size_t n = m_socket.read_some(asio::buffer(chunk), ec);
        if (ec == asio::error::would_block || ec == asio::error::try_again) {
            ReadMore();
            return;
        }
        if (ec || n == 0) {
            Close(); // the peer went away
            return;
        }
        if (m_phase == Phase::Lingering) {
            ReadMore(); // dropped: the answer has gone out
            return;
        }
        m_input.append(chunk, n);
        Process();
    }

    void OnTlsRead(const boost::system::error_code& ec, std::size_t n)
    {
        if (m_phase == Phase::Closed || ec == asio::error::operation_aborted)
            return;
        if (ec || n == 0) {
            Close();
            return;
        }
        m_input.append(m_chunk.get(), n);
        Process();
    }

    void SendContinue()
    {
        m_phase = Phase::Writing;
        AsyncWrite(asio::buffer(kContinue.data(), kContinue.size()),
            [self = shared_from_this()](const boost::system::error_code& ec, std::size_t) {
                if (self->m_phase == Phase::Closed)
                    return;
                if (ec) {
                    self->Close();
                    return;
                }
                self->m_phase = Phase::Body;
                self->Process();
            });
    }

    // An answer without a handler (malformed request, limits, time-out); the connection ends after
    // it.
    void Fail(int status)
    {
        m_phase = Phase::Handling;
        m_timer.cancel();
        HttpRequest request = m_reader.HeadDone() ? m_reader.Take() : HttpRequest {};
        request.remoteAddress = m_remote;
        Respond(std::move(request), status, false);
    }

    void Handle()
    {
        m_phase = Phase::Handling;
        m_timer.cancel();
        const bool keepAlive = m_reader.KeepAlive();
        HttpRequest request = m_reader.Take();
        request.remoteAddress = m_remote;
        Respond(std::move(request), 0, keepAlive);
    }

    // Status 0: runs the request on a handler thread and comes back to the I/O thread to send
    // the answer. Any other status is answered here at once (only the error page and the logger
    // run for it, both quick), so that a deadline is kept even while every handler thread is busy.
    void Respond(HttpRequest request, int status, bool keepAlive)
    {
        ++m_served;
        keepAlive
            = keepAlive && m_served < m_server.m_limits.maxRequestsPerConnection && !m_io.stopping;
        if (status) {
            HttpResponse response;
            response.Set(status, "", "text/plain");
            Write(m_server.Answer(request, response, false, keepAlive), keepAlive);
            return;
        }
        const std::string key
            = m_server.m_fairnessKey ? m_server.m_fairnessKey(request) : request.remoteAddress;
        // Every job queued posts one turn to the pool, which runs whichever job is next in turn.
        m_io.queue.Push(
            key, [self = shared_from_this(), request = std::move(request), keepAlive]() mutable {
                HttpResponse response;
                std::string bytes = self->m_server.Answer(request, response, true, keepAlive);
                asio::post(
                    self->m_io.context, [self, bytes = std::move(bytes), keepAlive]() mutable {
                        self->Write(std::move(bytes), keepAlive);
                    });
            });
        RunNext(m_io);
    }

    // One turn on a handler thread: the job next in turn, if any may run.
    static void RunNext(Io& io)
    {
        asio::post(*io.pool, [&io] {
            auto [key, job] = io.queue.Pop();
            if (!job)
                return;
            job();
            if (io.queue.Done(key))
                RunNext(io);
        });
    }

    void Write(std::string bytes, bool keepAlive)
    {
        if (m_phase == Phase::Closed)
            return;
        m_phase = Phase::Writing;
        m_output = std::move(bytes);
        SetDeadline(m_server.m_limits.bodyTimeoutMs);
        AsyncWrite(asio::buffer(m_output),
            [self = shared_from_this(), keepAlive](const boost::system::error_code& ec,
                std::size_t) { self->OnWritten(ec, keepAlive); });
    }

    void OnWritten(const boost::system::error_code& ec, bool keepAlive)
    {
        if (m_phase == Phase::Closed)
            return;
        m_output.clear();
        m_output.shrink_to_fit();
        if (ec) {
            Close();
            return;
        }
        if (keepAlive) {
            WaitForRequest();
            return;
        }
        m_phase = Phase::Lingering;
        m_input.clear();
        SetDeadline(Clock::now() + kLinger);
        if (m_tls) {
            // close_notify, then what the peer still sends is read and dropped until its own
            // close_notify, its close or the deadline.
            m_tls->async_shutdown(
                [self = shared_from_this()](const boost::system::error_code&) { self->Close(); });
            return;
        }
        boost::system::error_code ignored;
        m_socket.shutdown(tcp::socket::shutdown_send, ignored);
        ReadMore();
    }

    HttpServer& m_server;
    Io& m_io;
    tcp::socket m_socket;
    asio::steady_timer m_timer;
    std::string m_remote;
    RequestReader m_reader;
    std::string m_input;
    std::string m_output;
    Phase m_phase = Phase::Idle;
    int m_served = 0;
    // With TLS: the context the connection began with (kept alive across a reload), the stream
    // over m_socket and its read buffer.
    std::shared_ptr<asio::ssl::context> m_tlsContext;
    std::unique_ptr<asio::ssl::stream<tcp::socket&>> m_tls;
    std::unique_ptr<char[]> m_chunk;
};

void HttpServer::Io::Accept(HttpServer& server)
{
    acceptor.async_accept([this, &server](const boost::system::error_code& ec, tcp::socket socket) {
        if (stopping || !acceptor.is_open())
            return;
        if (ec) {
            // Out of descriptors and the like: wait a little instead of spinning.
            acceptPause.expires_after(std::chrono::milliseconds(50));
            acceptPause.async_wait([this, &server](const boost::system::error_code& e) {
                if (!e)
                    Accept(server);
            });
            return;
        }
        boost::system::error_code addressError;
        const auto endpoint = socket.remote_endpoint(addressError);
        std::string remote = addressError ? std::string("-") : endpoint.address().to_string();
        auto tls = server.m_tls ? server.m_tls->Current() : nullptr;
        std::size_t& fromThere = perAddress[remote];
        if (open.size() >= server.m_limits.maxConnections
            || fromThere >= server.m_limits.maxConnectionsPerAddress || (server.m_tls && !tls)) {
            if (fromThere == 0)
                perAddress.erase(remote);
            // One try to say why, without waiting for the peer; a TLS peer is only closed, since
            // saying it would take a handshake.
            boost::system::error_code ignored;
            socket.non_blocking(true, ignored);
            if (!server.m_tls)
                socket.write_some(asio::buffer(kBusy.data(), kBusy.size()), ignored);
            socket.close(ignored);
        } else {
            ++fromThere;
            std::make_shared<Connection>(
                server, std::move(socket), std::move(remote), std::move(tls))
                ->Start();
        }
        Accept(server);
    });
}

void HttpServer::Io::CloseAll()
{
    boost::system::error_code ignored;
    acceptor.close(ignored);
    acceptPause.cancel();
    while (!open.empty()) {
        auto connection = *open.begin();
        connection->Close(); // takes it out of `open`
    }
}

HttpServer::HttpServer(int threads)
    : HttpServer(threads, Limits {})
{
}

HttpServer::HttpServer(int threads, Limits limits)
    : m_threads(threads < 1 ? 1 : threads)
    , m_limits(limits)
    , m_io(std::make_unique<Io>())
{
}

HttpServer::~HttpServer() { Stop(); }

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
    addrinfo hints {};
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
    int listening = -1;
    int family = AF_INET;
    for (addrinfo* ai = list; ai; ai = ai->ai_next) {
        int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0)
            continue;
        int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(fd, ai->ai_addr, ai->ai_addrlen) == 0 && ::listen(fd, 1024) == 0) {
            listening = fd;
            family = ai->ai_family;
            break;
        }
        error += std::string(": ") + std::strerror(errno);
        ::close(fd);
    }
    ::freeaddrinfo(list);
    if (listening < 0)
        return false;
    boost::system::error_code ec;
    m_io->acceptor.assign(family == AF_INET6 ? tcp::v6() : tcp::v4(), listening, ec);
    if (ec) {
        ::close(listening);
        error += ": " + ec.message();
        return false;
    }
    return true;
}

std::size_t HttpServer::QueuedRequests() const { return m_io ? m_io->queue.Size() : 0; }

int HttpServer::Port() const
{
    boost::system::error_code ec;
    const auto endpoint = m_io->acceptor.local_endpoint(ec);
    return ec ? 0 : endpoint.port();
}

void HttpServer::Start()
{
    m_io->stopping = false;
    m_io->pool = std::make_unique<asio::thread_pool>(static_cast<std::size_t>(m_threads));
    m_io->queue.SetCap(m_fairnessCap);
    asio::post(m_io->context, [this] { m_io->Accept(*this); });
    m_io->thread = std::thread([this] {
        auto work = asio::make_work_guard(m_io->context);
        m_io->context.run();
    });
}

void HttpServer::Stop()
{
    if (!m_io->thread.joinable() || m_io->stopping.exchange(true))
        return;
    // Close everything on the I/O thread, let the handlers that run finish, and close what
    // they answered; then the I/O thread ends.
    asio::post(m_io->context, [this] { m_io->CloseAll(); });
    m_io->pool->join();
    asio::post(m_io->context, [this] {
        m_io->CloseAll();
        m_io->context.stop();
    });
    m_io->thread.join();
    m_io->pool.reset();
}

void HttpServer::Dispatch(HttpRequest& req, HttpResponse& res) const
{
    try {
        if (m_filter && m_filter(req, res))
            return;
        std::string allow; // the methods of the routes whose pattern matches the path
        std::smatch match;
        for (const auto& route : m_routes) {
            if (!std::regex_match(req.path, match, route.pattern))
                continue;
            if (allow.find(route.method) == std::string::npos)
                allow += (allow.empty() ? "" : ", ") + route.method
                    + (route.method == "GET" ? ", HEAD" : "");
            // HEAD runs the GET route for its headers; the body is left out when sending.
            if (route.method != req.method && !(req.method == "HEAD" && route.method == "GET"))
                continue;
            req.matches.clear();
            for (std::size_t i = 1; i < match.size(); ++i)
                req.matches.push_back(match[i].str());
            route.handler(req, res);
            return;
        }
        res.Set(allow.empty() ? 404 : 405, "", "text/plain");
        res.allow = std::move(allow);
    } catch (const std::exception&) {
        res.Set(500, "internal error", "text/plain");
    }
}

std::string HttpServer::Answer(
    HttpRequest& req, HttpResponse& res, bool dispatch, bool keepAlive) const
{
    if (dispatch)
        Dispatch(req, res);
    if (res.status >= 400 && res.body.empty() && m_errorPage) {
        try {
            m_errorPage(req, res);
        } catch (const std::exception&) {
        }
    }
    if (m_logger) {
        try {
            m_logger(req, res);
        } catch (const std::exception&) {
        }
    }
    std::string out = "HTTP/1.1 " + std::to_string(res.status) + " " + Reason(res.status)
        + "\r\nContent-Type: " + res.contentType
        + "\r\nContent-Length: " + std::to_string(res.body.size())
        + (res.status == 405 && !res.allow.empty() ? "\r\nAllow: " + res.allow : std::string())
        + "\r\nConnection: " + (keepAlive ? "keep-alive" : "close") + "\r\n\r\n";
    if (req.method != "HEAD")
        out += res.body;
    return out;
}

} // namespace kx::standin
