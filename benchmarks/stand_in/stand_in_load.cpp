// stand_in_load: drives a running kestrix-service with list requests, the way the load script
// measures it.
//
//   stand_in_load --host ADDR [--user demo --password demo123] [--requests N] [--connections C]
//                 [--fresh] [--tls-ca FILE --tls-name NAME] [--port P]
//                 [--search --probe-user U --probe-password P]
//
// Logs in once, then C threads send N requests in all of the command "getinfo_collect" (the
// favourites list) to the user's command script. Connections are kept alive unless --fresh is
// given (one connection per request, as the client does). With --tls-ca every connection is
// HTTPS, the service's certificate verified against FILE for the name NAME (each fresh
// connection pays a full handshake). --port sends the list requests to another port than 10012
// (a balancer's). Prints one line:
//   requests=N errors=E seconds=S rps=R
// With --search the user (signed up first when new) sends searches for words of one and two
// characters instead, and meanwhile another user (the probe) logs in again and again, one
// connection per login as the client does; the line then ends with
//   logins=L login_median_ms=M

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Options {
    std::string host;
    std::string user = "demo";
    std::string password = "demo123";
    long requests = 10000;
    int connections = 4;
    bool fresh = false;
    std::string tlsCa;
    std::string tlsName;
    int port = 10012;
    bool search = false;
    std::string probeUser;
    std::string probePassword;
};

// One connection, plain or TLS.
struct Conn {
    int fd = -1;
    SSL* ssl = nullptr;

    bool Open() const { return fd >= 0; }
    void Close()
    {
        if (ssl)
            SSL_free(ssl);
        if (fd >= 0)
            ::close(fd);
        ssl = nullptr;
        fd = -1;
    }
    long Send(const char* data, std::size_t size)
    {
        return ssl ? SSL_write(ssl, data, static_cast<int>(size))
                   : ::send(fd, data, size, MSG_NOSIGNAL);
    }
    long Receive(char* data, std::size_t size)
    {
        if (!ssl) {
            pollfd p {fd, POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0)
                return 0;
            return ::recv(fd, data, size, 0);
        }
        return SSL_read(ssl, data, static_cast<int>(size)); // blocking socket
    }
};

SSL_CTX* g_tls = nullptr;
std::string g_tlsName;

int ConnectTcp(const std::string& host, int port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, host.c_str(), &addr.sin_addr);
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

Conn Connect(const std::string& host, int port)
{
    Conn conn;
    conn.fd = ConnectTcp(host, port);
    if (conn.fd < 0 || !g_tls)
        return conn;
    timeval limit {10, 0};
    ::setsockopt(conn.fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    conn.ssl = SSL_new(g_tls);
    SSL_set_fd(conn.ssl, conn.fd);
    SSL_set_tlsext_host_name(conn.ssl, g_tlsName.c_str());
    SSL_set1_host(conn.ssl, g_tlsName.c_str());
    if (SSL_connect(conn.ssl) != 1)
        conn.Close();
    return conn;
}

// Sends one GET and reads one response on `fd`; answers the status (0 on failure) and the body,
// and whether the server closes the connection after it.
int Exchange(Conn& conn, const std::string& request, std::string& body, bool* closing = nullptr)
{
    std::string_view out = request;
    while (!out.empty()) {
        const long n = conn.Send(out.data(), out.size());
        if (n <= 0)
            return 0;
        out.remove_prefix(static_cast<std::size_t>(n));
    }
    std::string in;
    std::size_t headEnd = std::string::npos, length = 0;
    while (true) {
        char buf[16384];
        const long n = conn.Receive(buf, sizeof buf);
        if (n <= 0)
            return 0;
        in.append(buf, static_cast<std::size_t>(n));
        if (headEnd == std::string::npos) {
            headEnd = in.find("\r\n\r\n");
            if (headEnd == std::string::npos)
                continue;
            std::size_t cl = in.find("Content-Length: ");
            if (cl == std::string::npos || cl > headEnd)
                return 0;
            length = std::strtoul(in.c_str() + cl + 16, nullptr, 10);
        }
        if (in.size() >= headEnd + 4 + length)
            break;
    }
    body = in.substr(headEnd + 4, length);
    if (closing)
        *closing = in.find("Connection: close") < headEnd;
    return in.compare(0, 9, "HTTP/1.1 ") == 0 ? std::atoi(in.c_str() + 9) : 0;
}

std::string Request(const std::string& host, int port, const std::string& target, bool keepAlive)
{
    return "GET " + target + " HTTP/1.1\r\nHost: " + host + ":" + std::to_string(port)
        + "\r\nContent-Type: QVCLNT\r\nContent-Version: QV0200\r\nConnection: "
        + (keepAlive ? "keep-alive" : "close") + "\r\n\r\n";
}

bool Parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--fresh")
            o.fresh = true;
        else if (a == "--search")
            o.search = true;
        else if (a == "--probe-user" && (v = next()))
            o.probeUser = v;
        else if (a == "--probe-password" && (v = next()))
            o.probePassword = v;
        else if (a == "--port" && (v = next()))
            o.port = std::atoi(v);
        else if ((a == "--host" || a == "--user" || a == "--password" || a == "--requests"
                     || a == "--connections" || a == "--tls-ca" || a == "--tls-name")
            && (v = next())) {
            if (a == "--tls-ca")
                o.tlsCa = v;
            else if (a == "--tls-name")
                o.tlsName = v;
            else if (a == "--host")
                o.host = v;
            else if (a == "--user")
                o.user = v;
            else if (a == "--password")
                o.password = v;
            else if (a == "--requests")
                o.requests = std::atol(v);
            else
                o.connections = std::atoi(v);
        } else
            return false;
    }
    return !o.host.empty() && o.requests > 0 && o.connections > 0
        && o.tlsCa.empty() == o.tlsName.empty() && o.search == !o.probeUser.empty();
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!Parse(argc, argv, o)) {
        std::fprintf(stderr,
            "usage: stand_in_load --host ADDR [--user U --password P] [--requests N] "
            "[--connections C] [--fresh] [--tls-ca FILE --tls-name NAME]\n");
        return 2;
    }
    if (!o.tlsCa.empty()) {
        g_tls = SSL_CTX_new(TLS_client_method());
        if (!g_tls || SSL_CTX_load_verify_locations(g_tls, o.tlsCa.c_str(), nullptr) != 1) {
            std::fprintf(stderr, "stand_in_load: cannot read %s\n", o.tlsCa.c_str());
            return 2;
        }
        SSL_CTX_set_verify(g_tls, SSL_VERIFY_PEER, nullptr);
        g_tlsName = o.tlsName;
    }
    const int port = 10012;
    std::string body;
    auto once = [&](const std::string& target) {
        Conn conn = Connect(o.host, port);
        const int status
            = conn.Open() ? Exchange(conn, Request(o.host, port, target, false), body) : 0;
        conn.Close();
        return status;
    };
    if (o.search) // a new account for the flood; "2" (taken) on a second run
        once("/newloginZeph.php?ua=" + o.user + "&pw=" + o.password
            + "&mail=flood@example.com&mobile=13800000009");
    const auto loginOf = [](const std::string& user, const std::string& password) {
        return "/login.php?http=shttp.login_in?ua=" + user + "%26cpid=0%26pw=" + password
            + "%26sn=%26ip=0%26version=3";
    };
    if (once(loginOf(o.user, o.password)) != 200) {
        std::fprintf(stderr, "stand_in_load: login failed\n");
        return 1;
    }
    // Field 1 is the uid, field 13 the command script address.
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
        std::size_t caret = body.find('^', start);
        fields.push_back(body.substr(start, caret - start));
        if (caret == std::string::npos)
            break;
        start = caret + 1;
    }
    if (fields.size() < 15) {
        std::fprintf(stderr, "stand_in_load: login answered %s\n", body.c_str());
        return 1;
    }
    const std::string script = fields[13].substr(fields[13].find('/', fields[13].find("://") + 3));
    const std::string target
        = script + "?http=shttp.getinfo_collect?uid=" + fields[1] + "%26day=2026-05-01";
    // Words of one and two characters (GB2312, percent-encoded): stock-market words, digits.
    const char* const shortWords[] = {"%B9%C9", "%B9%C9%B7%DD", "%CA%D0", "%B3%A1", "60", "0",
        "%D2%F8%D0%D0", "%C4%EA", "%B1%A8", "%BB%E1%D2%E9"};
    const auto targetOf = [&](long n) {
        if (!o.search)
            return target;
        return script + "?http=shttp.getinfo_search?uid=" + fields[1]
            + "%26word=" + shortWords[n % std::size(shortWords)];
    };

    std::atomic<long> next {0}, errors {0};
    auto worker = [&] {
        Conn conn;
        std::string reply;
        for (long n; (n = next.fetch_add(1)) < o.requests;) {
            if (!conn.Open())
                conn = Connect(o.host, o.port);
            bool closing = false;
            const int status = !conn.Open()
                ? 0
                : Exchange(conn, Request(o.host, o.port, targetOf(n), !o.fresh), reply, &closing);
            if (status != 200)
                ++errors;
            if (o.fresh || closing || status != 200)
                conn.Close();
        }
        conn.Close();
    };
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < o.connections; ++i)
        threads.emplace_back(worker);
    // The probe's logins, while the flood lasts (at least five).
    std::vector<double> loginMs;
    if (o.search) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the flood under way
        while (next.load() < o.requests || loginMs.size() < 5) {
            const auto begin = std::chrono::steady_clock::now();
            if (once(loginOf(o.probeUser, o.probePassword)) != 200 || body.find('^') == body.npos)
                ++errors;
            loginMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                    .count());
        }
    }
    for (auto& t : threads)
        t.join();
    const double seconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("requests=%ld errors=%ld seconds=%.3f rps=%.0f", o.requests, errors.load(), seconds,
        static_cast<double>(o.requests) / seconds);
    if (o.search) {
        std::sort(loginMs.begin(), loginMs.end());
        std::printf(
            " logins=%zu login_median_ms=%.0f", loginMs.size(), loginMs[loginMs.size() / 2]);
    }
    std::printf("\n");
    return errors.load() == 0 ? 0 : 1;
}
