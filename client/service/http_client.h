#pragma once
// The client's one HTTP connection to the service: blocking GET and form POST over a single
// libcurl handle, with request headers, read time-out, HTTP proxy parameters and a SOCKS layer
// that stay set from request to request until they are changed or the client is built anew.
//
// A request returns its reply or throws, as a blocking call does; its transfer runs on a worker
// thread while the window thread keeps its windows painted (service/request_wait.h). Every
// request is bounded twice: by the read time-out (the longest wait for the next byte) and by a
// deadline for the whole request. A reply is taken in up to kMaxReplyBytes; a longer one stops
// the transfer and fails the request.
//
// Request targets are sent byte for byte as the caller gives them: percent escapes such as
// "%20" and "%26" stay as they are and GBK bytes go out raw. Only bytes that cannot appear in
// a request line at all (space and control characters) are sent percent-encoded.

#include "service/http_error.h"
#include "service/proxy_settings.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kx {

// HTTP proxy parameters; an empty server means no HTTP proxy. Credentials are sent (basic
// authentication) when the user name is not empty.
struct HttpProxyParams {
    std::string server;
    int port = 0;
    std::string userName;
    std::string password;

    bool operator==(const HttpProxyParams&) const = default;
};

enum class SocksVersion {
    Socks4 = 4, // the user name travels as the SOCKS4 user id; no password
    Socks5 = 5,
};

// What the SOCKS layer connects through. Host names are resolved by the client itself.
struct SocksInfo {
    SocksVersion version = SocksVersion::Socks5;
    bool authentication = false; // user name and password; otherwise none
    std::string host;
    int port = 0;
    std::string userName;
    std::string password;

    bool operator==(const SocksInfo&) const = default;
};

class HttpClient {
public:
    // Every request has these bounds until a caller sets its own read time-out.
    static constexpr int kConnectTimeoutMs = 15000;
    static constexpr int kDefaultReadTimeoutMs = 60000;
    static constexpr int kDefaultTotalTimeoutMs = 30000;
    static constexpr std::size_t kMaxReplyBytes = std::size_t {8} << 20;
    static constexpr int kDefaultMaxRedirects = 15;
    static constexpr std::string_view kDefaultUserAgent = "Mozilla/4.0 (compatible; kestrix 2.0)";
    static constexpr std::string_view kFormContentType = "application/x-www-form-urlencoded";

    HttpClient();
    ~HttpClient();
    HttpClient(HttpClient&&) noexcept;
    HttpClient& operator=(HttpClient&&) noexcept;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // GETs `url` and answers the whole body. Raises HttpError on any failure, including a
    // reply status of 400 or above, a reply longer than kMaxReplyBytes (kind TooLarge) and a
    // request not done within the total time-out (kind Timeout).
    std::string Get(std::string_view url);
    // The same with a deadline of its own for this request, at most the total time-out.
    std::string Get(std::string_view url, int totalTimeoutMs);

    // POSTs `formBody` (already form-encoded, see FormEncode) to `url` and answers the body.
    // Sets the Content-Type of the client to the form type first; like every header value it
    // then stays for later requests.
    std::string PostForm(std::string_view url, std::string_view formBody);

    // Closes the open connection, if any; the next request opens a fresh one.
    void Disconnect();

    // The longest wait for the next received byte once a request has been sent. Zero or less
    // restores the default; a request never waits for ever.
    void SetReadTimeout(int ms);
    int ReadTimeout() const;

    // The longest a whole request may take, from its start to the last byte of the reply,
    // however steadily the bytes come. Zero or less restores the default.
    void SetTotalTimeout(int ms);
    int TotalTimeout() const;

    // Request header values sent with every request. An empty value sends no such header.
    // Line breaks and other control characters are dropped from the values.
    void SetContentType(std::string_view value);
    void SetContentVersion(std::string_view value);
    void SetUserAgent(std::string_view value);
    const std::string& ContentType() const;
    const std::string& ContentVersion() const;
    const std::string& UserAgent() const;

    // How many redirects a request follows; 0 follows none (the 3xx reply is then answered
    // as it is).
    void SetMaxRedirects(int count);
    int MaxRedirects() const;

    // The HTTP proxy parameters. With a SOCKS layer attached as well, the HTTP proxy is
    // reached through the SOCKS proxy.
    void SetHttpProxy(const HttpProxyParams& params);
    void ClearHttpProxy();
    const HttpProxyParams& HttpProxy() const;

    // The SOCKS layer: attached, every connection goes through the SOCKS proxy it describes.
    void AttachSocks(const SocksInfo& info);
    void DetachSocks();
    const std::optional<SocksInfo>& Socks() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// Which credentials an HTTP proxy (kind 1) is given: at start the stored user name and
// password whether or not proxyPWCheck is set; from the proxy dialog only when it is set.
enum class HttpProxyCredentials {
    Stored,
    WhenChecked,
};

// Sets the proxy of `client` after the proxy kind of `settings`, replacing whatever proxy it
// had: 0 none; 1 HTTP proxy with credentials as `credentials` says; 2 and 3 a SOCKS4 or SOCKS5
// layer, with credentials only when proxyPWCheck is set; 4 an HTTP proxy without credentials
// (none at all when the server is empty); any other value no proxy.
void ApplyProxySettings(HttpClient& client, const ProxySettings& settings,
    HttpProxyCredentials credentials = HttpProxyCredentials::Stored);

// Builds the process-wide client anew: closes the connection of the one that exists, resets
// every setting, applies the proxy kind, sets the Content-Type and Content-Version headers
// to the two tokens and takes `tls` as the way to the service (service_tls.h). The object that
// Http() answers stays the same one.
void CreateHttpClient(const ProxySettings& settings, const HeaderTokens& tokens,
    const ServiceTls& tls = ServiceTls {});

// The process-wide client (created with defaults on first use if CreateHttpClient has not
// run). Used from the window thread only.
HttpClient& Http();

} // namespace kx
