#pragma once
// The client end of one connection for server tests, plain or TLS, with reads that wait at most
// a given time. A TLS peer checks the server's certificate (chain, name, dates) against one CA
// file, like a real client.

#include <string>
#include <string_view>

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;

namespace kx::testsupport {

class TestPeer {
public:
    TestPeer() = default;
    // Takes a connected socket (plain until StartTls).
    explicit TestPeer(int fd);
    ~TestPeer();
    TestPeer(TestPeer&& other) noexcept;
    TestPeer& operator=(TestPeer&& other) noexcept;
    TestPeer(const TestPeer&) = delete;
    TestPeer& operator=(const TestPeer&) = delete;

    // A TCP connection to host:port from `source` (any local address when empty); Fd() is -1
    // when it failed.
    static TestPeer Connect(
        const std::string& host, int port, const std::string& source = std::string());

    // Runs the TLS handshake as a client of `serverName`, trusting `caFile` only; `maxVersion`
    // (TLS1_1_VERSION...) caps what the client offers, 0 for no cap. False with `error` set.
    bool StartTls(const std::string& caFile, const std::string& serverName, std::string* error,
        int maxVersion = 0);

    void Send(std::string_view bytes);
    // Waits up to `ms` for bytes: their count, 0 when the server closed, -1 when none came.
    long Receive(char* buffer, std::size_t size, int ms);
    // What arrives until the server closes or `ms` pass; `closed` says which.
    std::string ReadUntilClosed(int ms, bool* closed = nullptr);

    int Fd() const { return m_fd; }
    bool Tls() const { return m_ssl != nullptr; }
    void Close();

private:
    int m_fd = -1;
    SSL_CTX* m_context = nullptr;
    SSL* m_ssl = nullptr;
};

} // namespace kx::testsupport
