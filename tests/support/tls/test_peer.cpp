#include "test_peer.h"

#include <arpa/inet.h>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace kx::testsupport {

TestPeer::TestPeer(int fd)
    : m_fd(fd)
{
}

TestPeer::~TestPeer() { Close(); }

TestPeer::TestPeer(TestPeer&& other) noexcept { *this = std::move(other); }

TestPeer& TestPeer::operator=(TestPeer&& other) noexcept
{
    if (this != &other) {
        Close();
        m_fd = std::exchange(other.m_fd, -1);
        m_context = std::exchange(other.m_context, nullptr);
        m_ssl = std::exchange(other.m_ssl, nullptr);
    }
    return *this;
}

TestPeer TestPeer::Connect(const std::string& host, int port, const std::string& source)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {};
    if (!source.empty()) {
        sockaddr_in from {};
        from.sin_family = AF_INET;
        ::inet_pton(AF_INET, source.c_str(), &from.sin_addr);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
            ::close(fd);
            return {};
        }
    }
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, host.c_str(), &addr.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return {};
    }
    return TestPeer(fd);
}

bool TestPeer::StartTls(
    const std::string& caFile, const std::string& serverName, std::string* error, int maxVersion)
{
    auto fail = [&](const std::string& why) {
        if (error) {
            const unsigned long code = ERR_get_error();
            *error = why + (code ? std::string(": ") + ERR_reason_error_string(code) : "");
        }
        ERR_clear_error();
        return false;
    };
    if (m_fd < 0)
        return fail("not connected");
    m_context = SSL_CTX_new(TLS_client_method());
    if (!m_context || SSL_CTX_load_verify_locations(m_context, caFile.c_str(), nullptr) != 1)
        return fail("cannot read " + caFile);
    SSL_CTX_set_verify(m_context, SSL_VERIFY_PEER, nullptr);
    if (maxVersion) {
        // Offer the old versions for real: the system's defaults would refuse them here already.
        SSL_CTX_set_security_level(m_context, 0);
        SSL_CTX_set_min_proto_version(m_context, TLS1_VERSION);
        SSL_CTX_set_max_proto_version(m_context, maxVersion);
    }
    m_ssl = SSL_new(m_context);
    SSL_set_fd(m_ssl, m_fd);
    SSL_set_tlsext_host_name(m_ssl, serverName.c_str());
    X509_VERIFY_PARAM* param = SSL_get0_param(m_ssl);
    unsigned char address[16];
    if (::inet_pton(AF_INET, serverName.c_str(), address) == 1)
        X509_VERIFY_PARAM_set1_ip_asc(param, serverName.c_str());
    else
        X509_VERIFY_PARAM_set1_host(param, serverName.c_str(), 0);
    if (SSL_connect(m_ssl) != 1)
        return fail("handshake failed");
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    return true;
}

void TestPeer::Send(std::string_view bytes)
{
    if (m_ssl) {
        while (!bytes.empty()) {
            const int n = SSL_write(m_ssl, bytes.data(), static_cast<int>(bytes.size()));
            if (n > 0) {
                bytes.remove_prefix(static_cast<std::size_t>(n));
                continue;
            }
            const int e = SSL_get_error(m_ssl, n);
            if (e != SSL_ERROR_WANT_WRITE && e != SSL_ERROR_WANT_READ)
                return;
            pollfd p {m_fd, static_cast<short>(e == SSL_ERROR_WANT_WRITE ? POLLOUT : POLLIN), 0};
            ::poll(&p, 1, 100);
        }
        return;
    }
    while (!bytes.empty()) {
        const ssize_t n = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

long TestPeer::Receive(char* buffer, std::size_t size, int ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (true) {
        // With TLS, a readable socket may hold only records without data (session tickets):
        // SSL_read then wants more, and the wait goes on.
        if (!m_ssl || SSL_pending(m_ssl) == 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now())
                                  .count();
            pollfd p {m_fd, POLLIN, 0};
            if (left <= 0 || ::poll(&p, 1, static_cast<int>(left > 20 ? 20 : left)) <= 0) {
                if (std::chrono::steady_clock::now() >= deadline)
                    return -1;
                continue;
            }
        }
        if (!m_ssl) {
            const ssize_t n = ::recv(m_fd, buffer, size, 0);
            return n > 0 ? n : 0;
        }
        const int n = SSL_read(m_ssl, buffer, static_cast<int>(size));
        if (n > 0)
            return n;
        const int e = SSL_get_error(m_ssl, n);
        if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
            if (std::chrono::steady_clock::now() >= deadline)
                return -1;
            continue;
        }
        ERR_clear_error();
        return 0; // close_notify, the connection's end or a broken record
    }
}

std::string TestPeer::ReadUntilClosed(int ms, bool* closed)
{
    std::string all;
    if (closed)
        *closed = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0)
            break;
        char buffer[4096];
        const long n = Receive(buffer, sizeof buffer, static_cast<int>(left));
        if (n < 0)
            break;
        if (n == 0) {
            if (closed)
                *closed = true;
            break;
        }
        all.append(buffer, static_cast<std::size_t>(n));
    }
    return all;
}

void TestPeer::Close()
{
    if (m_ssl) {
        SSL_free(m_ssl);
        m_ssl = nullptr;
    }
    if (m_context) {
        SSL_CTX_free(m_context);
        m_context = nullptr;
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace kx::testsupport
