/*
 * Builds raw HTTP/1.1 requests and sends them on a fresh socket, or on a TestPeer with TLS once a
 * CA file has been set, then reads until the peer closes or time runs out and splits the answer
 * into status, head and body. Get and Post only format the request before handing the bytes to
 * SendRaw. SendInTwoParts always uses a plain socket, even after UseTlsForProbes. The CA file is a
 * file-wide global, so switching to TLS affects every later probe in the process until it is set
 * back to empty.
 */
#include "http_probe.h"

#include "test_peer.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kx::test {

Headers ClientHeaders() { return {{"Content-Type", "QVCLNT"}, {"Content-Version", "QV0200"}}; }

namespace {

int ConnectTo(const std::string& host, int port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, host.c_str(), &addr.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void SendAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        // MSG_NOSIGNAL keeps a peer that has already closed from raising SIGPIPE and ending the
        // test process; the send fails instead and the loop gives up, leaving the rest unsent.
        ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0)
            break;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Reads into `all` until the peer closes, `until` appears, or the time is up.
void ReadUntil(int fd, std::string& all, int timeoutMs, std::string_view until = {})
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        // The marker is searched in everything read so far, so it is found even if it arrived in
        // an earlier chunk.
        if (!until.empty() && all.find(until) != std::string::npos)
            return;
        pollfd p {fd, POLLIN, 0};
        // Polling in 50 ms slices lets the deadline be checked when nothing arrives; a timed-out
        // poll just loops.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        char buf[8192];
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        // Zero means the peer closed and a negative value an error; both end reading with whatever
        // was collected.
        if (n <= 0)
            return;
        all.append(buf, static_cast<std::size_t>(n));
    }
}

ProbeResponse Parse(const std::string& all)
{
    ProbeResponse res;
    std::size_t end = all.find("\r\n\r\n");
    // Anything not starting with "HTTP/1." or lacking the blank line gives status 0, so a timeout,
    // a refusal and a non-HTTP answer all look the same.
    if (all.rfind("HTTP/1.", 0) != 0 || end == std::string::npos)
        return res;
    res.head = all.substr(0, end);
    res.body = all.substr(end + 4);
    // "HTTP/1.1 " is nine characters, so in "HTTP/1.1 200 OK" substr(9, 3) is "200".
    res.status = std::stoi(all.substr(9, 3));
    return res;
}

std::string g_probeCaFile;

} // namespace

void UseTlsForProbes(const std::string& caFile) { g_probeCaFile = caFile; }

ProbeResponse SendRaw(const std::string& host, int port, std::string_view bytes, int timeoutMs)
{
    if (!g_probeCaFile.empty()) {
        testsupport::TestPeer peer = testsupport::TestPeer::Connect(host, port);
        if (!peer.StartTls(g_probeCaFile, host, nullptr))
            return {};
        peer.Send(bytes);
        return Parse(peer.ReadUntilClosed(timeoutMs));
    }
    int fd = ConnectTo(host, port);
    if (fd < 0)
        return {};
    SendAll(fd, bytes);
    std::string all;
    ReadUntil(fd, all, timeoutMs);
    ::close(fd);
    return Parse(all);
}

ProbeResponse SendInTwoParts(
    const std::string& host, int port, std::string_view first, std::string_view second, int waitMs)
{
    int fd = ConnectTo(host, port);
    if (fd < 0)
        return {};
    SendAll(fd, first);
    std::string all;
    // This stops at the first head's blank line or after waitMs, whichever comes first; a server
    // that sends no interim answer only delays the second part by waitMs.
    ReadUntil(fd, all, waitMs, "\r\n\r\n");
    SendAll(fd, second);
    ReadUntil(fd, all, 10000);
    ::close(fd);
    return Parse(all);
}

namespace {

std::string Request(std::string_view method, const std::string& host, int port,
    std::string_view target, const Headers& headers, std::string_view body, bool withLength)
{
    std::string r(method);
    r += ' ';
    r += target;
    // Connection: close makes the server end the connection after answering, which lets the
    // readers stop before their timeout.
    r += " HTTP/1.1\r\nHost: " + host + ":" + std::to_string(port) + "\r\nConnection: close\r\n";
    for (const auto& [k, v] : headers)
        r += k + ": " + v + "\r\n";
    if (withLength)
        r += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    r += "\r\n";
    r += body;
    return r;
}

} // namespace

ProbeResponse Get(
    const std::string& host, int port, std::string_view target, const Headers& headers)
{
    return SendRaw(host, port, Request("GET", host, port, target, headers, {}, false));
}

ProbeResponse Post(const std::string& host, int port, std::string_view target,
    std::string_view body, const Headers& headers)
{
    return SendRaw(host, port, Request("POST", host, port, target, headers, body, true));
}

std::string HexEscape(std::string_view bytes)
{
    // The high and low halves of a byte index kHex, so 0xB0 becomes "%B0". Only letters and digits
    // pass through, so '.' is escaped too and "a.b" becomes "a%2Eb".
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            out += static_cast<char>(c);
        else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

} // namespace kx::test
