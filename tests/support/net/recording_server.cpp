#include "recording_server.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace kx::test {
namespace {

constexpr int kPollMs = 20;

bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x))
            == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string TrimSpaces(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return std::string(text);
}

bool SendAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Parses the head of a request (request line and headers, without the blank line).
bool ParseHead(std::string_view head, RecordedRequest& out)
{
    size_t eol = head.find("\r\n");
    std::string_view line = head.substr(0, eol);
    size_t first = line.find(' ');
    size_t last = line.rfind(' ');
    if (first == std::string_view::npos || last == first)
        return false;
    out.method = std::string(line.substr(0, first));
    out.target = std::string(line.substr(first + 1, last - first - 1));
    out.version = std::string(line.substr(last + 1));
    while (eol != std::string_view::npos) {
        size_t start = eol + 2;
        eol = head.find("\r\n", start);
        std::string_view header = head.substr(
            start, eol == std::string_view::npos ? std::string_view::npos : eol - start);
        if (header.empty())
            continue;
        size_t colon = header.find(':');
        if (colon == std::string_view::npos)
            return false;
        out.headers.emplace_back(
            std::string(header.substr(0, colon)), TrimSpaces(header.substr(colon + 1)));
    }
    return true;
}

} // namespace

std::string RecordedRequest::Header(std::string_view name) const
{
    for (const auto& [key, value] : headers) {
        if (SameName(key, name))
            return value;
    }
    return {};
}

bool RecordedRequest::HasHeader(std::string_view name) const
{
    return std::any_of(
        headers.begin(), headers.end(), [&](const auto& h) { return SameName(h.first, name); });
}

RecordingServer::RecordingServer(std::string address)
    : m_address(std::move(address))
{
}

RecordingServer::~RecordingServer() { Stop(); }

std::string RecordingServer::BaseUrl() const
{
    return "http://" + m_address + ":" + std::to_string(m_port);
}

void RecordingServer::Start()
{
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0)
        throw std::runtime_error("socket() failed");
    int yes = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    if (::inet_pton(AF_INET, m_address.c_str(), &addr.sin_addr) != 1)
        throw std::runtime_error("bad address " + m_address);
    socklen_t len = sizeof addr;
    if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
        || ::listen(m_listenFd, 16) != 0
        || ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
        throw std::runtime_error("cannot listen on " + m_address);
    }
    m_port = ntohs(addr.sin_port);
    m_acceptThread = std::thread([this] { AcceptLoop(); });
}

void RecordingServer::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping || m_listenFd < 0)
            return;
        m_stopping = true;
        for (int fd : m_connections)
            ::shutdown(fd, SHUT_RDWR);
    }
    m_arrived.notify_all();
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    for (auto& worker : m_workers) {
        if (worker.joinable())
            worker.join();
    }
    ::close(m_listenFd);
    m_listenFd = -1;
}

bool RecordingServer::Stopping() const
{
    std::lock_guard lock(m_mutex);
    return m_stopping;
}

void RecordingServer::SetReply(Reply reply)
{
    std::lock_guard lock(m_mutex);
    m_reply = std::move(reply);
}

void RecordingServer::SetMode(Mode mode, std::chrono::milliseconds trickleInterval)
{
    std::lock_guard lock(m_mutex);
    m_mode = mode;
    m_trickleInterval = trickleInterval;
}

std::vector<RecordedRequest> RecordingServer::Requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

int RecordingServer::ConnectionCount() const
{
    std::lock_guard lock(m_mutex);
    return m_connectionCount;
}

bool RecordingServer::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_mutex);
    return m_arrived.wait_for(lock, timeout, [&] { return m_requests.size() >= count; });
}

void RecordingServer::AcceptLoop()
{
    while (!Stopping()) {
        pollfd p {m_listenFd, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0)
            continue;
        int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard lock(m_mutex);
        if (m_stopping) {
            ::close(fd);
            break;
        }
        int connection = ++m_connectionCount;
        m_connections.push_back(fd);
        m_workers.emplace_back([this, fd, connection] { Serve(fd, connection); });
    }
}

void RecordingServer::Serve(int fd, int connection)
{
    std::string buffer;
    // Reads more bytes into the buffer; false when the peer closed or the server stops.
    auto readMore = [&]() {
        while (!Stopping()) {
            pollfd p {fd, POLLIN, 0};
            int ready = ::poll(&p, 1, kPollMs);
            if (ready < 0 && errno != EINTR)
                return false;
            if (ready <= 0)
                continue;
            char chunk[4096];
            ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            buffer.append(chunk, static_cast<size_t>(n));
            return true;
        }
        return false;
    };
    // Waits without answering until the peer closes or the server stops.
    auto stall = [&]() {
        while (readMore())
            buffer.clear();
    };
    auto sleepUnlessStopping = [&](std::chrono::milliseconds interval) {
        const auto until = std::chrono::steady_clock::now() + interval;
        while (std::chrono::steady_clock::now() < until) {
            if (Stopping())
                return false;
            std::this_thread::sleep_for(std::min(interval, std::chrono::milliseconds(10)));
        }
        return true;
    };

    for (bool open = true; open;) {
        size_t headEnd;
        while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
            if (!readMore()) {
                open = false;
                break;
            }
        }
        if (!open)
            break;

        RecordedRequest request;
        request.connection = connection;
        if (!ParseHead(std::string_view(buffer).substr(0, headEnd), request))
            break;
        buffer.erase(0, headEnd + 4);
        size_t length = 0;
        if (std::string value = request.Header("Content-Length"); !value.empty())
            length = std::stoul(value);
        while (buffer.size() < length) {
            if (!readMore()) {
                open = false;
                break;
            }
        }
        if (!open)
            break;
        request.body = buffer.substr(0, length);
        buffer.erase(0, length);
        const bool closeAfter = SameName(request.Header("Connection"), "close");

        Reply reply;
        Mode mode;
        std::chrono::milliseconds interval;
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
            reply = m_reply;
            mode = m_mode;
            interval = m_trickleInterval;
        }
        m_arrived.notify_all();

        std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
        for (const auto& [name, value] : reply.headers)
            head += name + ": " + value + "\r\n";
        if (mode == Mode::Endless) {
            head += "Connection: close\r\n\r\n"; // the body ends when the connection does
        } else {
            size_t announced = reply.body.size() + (mode == Mode::StallMidBody ? 100 : 0);
            head += "Content-Length: " + std::to_string(announced) + "\r\n\r\n";
        }

        switch (mode) {
        case Mode::Respond:
            open = SendAll(fd, head + reply.body) && !closeAfter;
            break;
        case Mode::Stall:
            stall();
            open = false;
            break;
        case Mode::StallMidBody:
            if (SendAll(fd, head + reply.body))
                stall();
            open = false;
            break;
        case Mode::Trickle:
            open = SendAll(fd, head) && !closeAfter;
            for (char c : reply.body) {
                if (!sleepUnlessStopping(interval) || !SendAll(fd, std::string_view(&c, 1))) {
                    open = false;
                    break;
                }
            }
            break;
        case Mode::CloseWithoutReply:
            open = false;
            break;
        case Mode::Endless:
            if (SendAll(fd, head)) {
                const std::string_view unit
                    = reply.body.empty() ? std::string_view("x") : std::string_view(reply.body);
                while (!Stopping() && SendAll(fd, unit)) { }
            }
            open = false;
            break;
        case Mode::ResetMidBody:
            if (SendAll(fd, head + reply.body.substr(0, reply.body.size() / 2))) {
                // Give the peer a moment to read what was sent, then reset: SO_LINGER with no
                // time makes close() send RST instead of FIN.
                sleepUnlessStopping(std::chrono::milliseconds(100));
                linger reset {1, 0};
                ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            }
            open = false;
            break;
        }
    }

    std::lock_guard lock(m_mutex);
    std::erase(m_connections, fd);
    ::close(fd);
}

} // namespace kx::test
