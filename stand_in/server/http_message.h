#pragma once
// One HTTP request as the service's HTTP server hands it to a handler, the response the handler
// fills in, and the limits the server holds its peers to.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kx::standin {

struct HttpRequest {
    std::string method;
    std::string target; // as received: path and query, nothing decoded
    std::string path; // the path, percent-decoded
    std::string version;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Query parameters (split at "&" after the first "?", then percent-decoded with "+" as a
    // space), followed by the fields of a form-encoded body.
    std::vector<std::pair<std::string, std::string>> params;
    std::vector<std::string> matches; // groups of the route pattern that matched the path
    std::string remoteAddress;

    // Header lookup ignores letter case; nullptr when absent.
    const std::string* Header(std::string_view name) const;
    std::string HeaderValue(std::string_view name) const;
    // The first parameter of that name, or nullptr.
    const std::string* Param(std::string_view key) const;
    std::string ParamValue(std::string_view key) const;
};

// What a peer may send and how long it may take. A connection without a request in progress is
// idle: it ends silently after idleTimeoutMs (from the accept or the last answer). Once the first
// byte of a request arrives, its head must be complete within headTimeoutMs and its body within
// bodyTimeoutMs after the head; otherwise the answer is 408. Answers must be taken by the peer
// within bodyTimeoutMs. None of these waits holds a thread.
struct HttpLimits {
    std::size_t maxHeadBytes = 16 * 1024; // request line and header fields (414 or 431 beyond)
    std::size_t maxBodyBytes = 64 * 1024; // 413 beyond
    std::size_t maxHeaderFields = 100; // 400 beyond
    int headTimeoutMs = 10000;
    int bodyTimeoutMs = 10000;
    int idleTimeoutMs = 5000;
    int handshakeTimeoutMs = 5000; // with TLS: from the accept to the end of the handshake
    int maxRequestsPerConnection = 100;
    std::size_t maxConnections = 10000; // open at once; beyond, new ones are closed
    std::size_t maxConnectionsPerAddress = 64; // from one remote address; beyond, 503 and closed
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "text/plain; charset=GB2312";
    std::string body;
    std::string allow; // with 405: the methods the path takes

    void Set(int code, std::string text, std::string type)
    {
        status = code;
        body = std::move(text);
        contentType = std::move(type);
    }
};

// Parses "a=1&b=2" into pairs, percent-decoding keys and values ("+" as a space).
void ParseQueryText(std::string_view text, std::vector<std::pair<std::string, std::string>>& out);

} // namespace kx::standin
