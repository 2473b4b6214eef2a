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
    // An encrypted connection could not be made:
    TlsUntrusted, // the server's certificate does not lead to a trusted authority
    TlsExpired, // the server's certificate has expired or is not valid yet
    TlsWrongName, // the server's certificate is for another name
    TlsCaFile, // the extra certificate file cannot be read
    TlsFailed, // the handshake failed otherwise (versions, a broken peer)
    Insecure, // an address that is not https:// while the service is reached over HTTPS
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

// Whether the failure is about encryption: a certificate or handshake that failed, or a plain
// address refused. Such a failure is named to the user as it is, never as a network fault.
bool IsTlsFailure(HttpErrorKind kind);

// The kind of a failed libcurl transfer (a CURLcode); `viaProxy` when the connection went to a
// proxy, whose refusal is then the proxy's; `verifyResult` is OpenSSL's verdict on the server's
// certificate (CURLINFO_SSL_VERIFYRESULT).
HttpErrorKind TransferFailureKind(int curlCode, bool viaProxy, long verifyResult = 0);

} // namespace kx
