#pragma once
// The error every request of the shared HTTP client raises when it does not end with a
// successful reply.

#include <stdexcept>
#include <string>

namespace kx {

enum class HttpErrorKind {
    Timeout, // connect time-out, no bytes received for longer than the read time-out, or the
             // whole reply not in by the request's deadline
    Unreachable, // connection refused, no route, host name not found
    Proxy, // the proxy refused, failed or rejected the credentials (HTTP 407 included)
    Status, // the server answered with an HTTP error status (400 and above)
    Other, // anything else: connection lost, malformed reply, bad address
    TooLarge, // the reply grew past the most the client takes in (the transfer was stopped)
};

class HttpError : public std::runtime_error {
public:
    // `status` is the HTTP status of the reply, 0 when none was read.
    HttpError(HttpErrorKind kind, const std::string& message, int status = 0);

    HttpErrorKind Kind() const noexcept { return m_kind; }
    int Status() const noexcept { return m_status; }

private:
    HttpErrorKind m_kind;
    int m_status;
};

// The kind of a failed libcurl transfer (a CURLcode); `viaProxy` when the connection went to a
// proxy, whose refusal is then the proxy's.
HttpErrorKind TransferFailureKind(int curlCode, bool viaProxy);

} // namespace kx
