#include "service/http_client.h"

#include "service/curl_library.h"
#include "service/request_wait.h"
#include "service/service_tls.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <exception>
#include <memory>
#include <thread>

namespace kx {
namespace {

using Clock = std::chrono::steady_clock;

// How often the transfer loop wakes up at most to look at the idle time.
constexpr int kPollSliceMs = 100;

constexpr char kHex[] = "0123456789ABCDEF";

// Header values keep printable bytes only, so a value can never start another header.
std::string HeaderValue(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (unsigned char c : value) {
        if (c >= 0x20 && c != 0x7F)
            out += static_cast<char>(c);
    }
    return out;
}

// The target as it goes on the wire: every byte as given, except space and control characters,
// which no request line can carry, percent-encoded.
std::string RequestTarget(std::string_view url)
{
    std::string out;
    out.reserve(url.size());
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7F) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string PercentEncodeAll(std::string_view text)
{
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
            || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// "scheme://[user:password@]host:port" for a proxy, or an HttpError when the stored address
// cannot name one.
std::string ProxyUrl(std::string_view scheme, const std::string& host, int port,
    const std::string* userName = nullptr, const std::string* password = nullptr)
{
    if (host.empty())
        throw HttpError(HttpErrorKind::Proxy, "No proxy server is set.");
    bool ipv6 = host.find(':') != std::string::npos;
    for (unsigned char c : host) {
        bool bad = c <= 0x20 || c == 0x7F
            || std::string_view("/?#@[]\\%").find(static_cast<char>(c)) != std::string_view::npos;
        if (ipv6 && !(std::isxdigit(c) || c == ':' || c == '.'))
            bad = true;
        if (bad)
            throw HttpError(HttpErrorKind::Proxy, "The proxy server address is not valid.");
    }
    if (port < 1 || port > 65535)
        throw HttpError(HttpErrorKind::Proxy, "The proxy port is not valid.");

    std::string url(scheme);
    url += "://";
    if (userName) {
        url += PercentEncodeAll(*userName);
        if (password) {
            url += ':';
            url += PercentEncodeAll(*password);
        }
        url += '@';
    }
    url += ipv6 ? "[" + host + "]" : host;
    url += ':';
    url += std::to_string(port);
    return url;
}

std::string_view SocksScheme(SocksVersion version)
{
    // Host names are resolved here, not by the proxy.
    return version == SocksVersion::Socks4 ? "socks4" : "socks5";
}

HttpError TransferError(CURLcode code, const char* detail, bool viaProxy, long verifyResult)
{
    std::string message = (detail && *detail) ? detail : Curl().easy_strerror(code);
    return HttpError(ServiceFailureKind(code, viaProxy, verifyResult), message);
}

} // namespace

// What a request is sent with: the client's settings when the request starts.
struct RequestSettings {
    int readTimeoutMs = HttpClient::kDefaultReadTimeoutMs;
    int totalTimeoutMs = HttpClient::kDefaultTotalTimeoutMs;
    int maxRedirects = HttpClient::kDefaultMaxRedirects;
    std::string contentType;
    std::string contentVersion;
    std::string userAgent {HttpClient::kDefaultUserAgent};
    HttpProxyParams httpProxy;
    std::optional<SocksInfo> socks;
};

// One request as the worker runs it, with what it brings back. The callbacks of the library
// write here; they never throw through the library: a failure is stored and raised once the
// library has returned.
struct Exchange {
    std::string target;
    std::optional<std::string> postBody;
    RequestSettings settings;

    std::string body;
    std::string statusLine;
    size_t received = 0;
    bool requestSent = false;
    bool tooLarge = false;
    std::exception_ptr callbackError;
    char errorText[CURL_ERROR_SIZE] = {};
};

class HttpClient::Impl {
public:
    // The library and its handles come with the first request.
    Impl() = default;

    ~Impl()
    {
        AwaitIdle();
        Release();
    }

    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    std::string Perform(std::string_view url, const std::string_view* postBody, int totalTimeoutMs);

    void Disconnect()
    {
        AwaitIdle();
        // The connection cache belongs to the multi handle: replacing it closes every
        // connection it holds.
        if (!m_multi)
            return; // nothing was ever sent
        const CurlLibrary& curl = Curl();
        CURLM* fresh = curl.multi_init();
        if (!fresh)
            throw HttpError(HttpErrorKind::Other, "The HTTP library could not be initialised.");
        curl.multi_cleanup(m_multi);
        m_multi = fresh;
    }

    RequestSettings settings;

private:
    // A request made while another one's transfer still runs (from a timer or a queued call
    // inside its wait) waits for the handles to be free: one connection, one transfer.
    void AwaitIdle()
    {
        while (m_inFlight && !m_inFlight->Finished())
            m_inFlight->Wait();
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* self)
    {
        auto* exchange = static_cast<Exchange*>(self);
        const size_t n = size * count;
        try {
            if (exchange->body.size() + n > kMaxReplyBytes) {
                exchange->tooLarge = true;
                return 0; // stops the transfer
            }
            exchange->body.append(data, n);
            exchange->received += n;
            return n;
        } catch (...) {
            exchange->callbackError = std::current_exception();
            return 0;
        }
    }

    static int OnRequestReady(void* self, char*, char*, int, int)
    {
        static_cast<Exchange*>(self)->requestSent = true;
        return CURL_PREREQFUNC_OK;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* self)
    {
        auto* exchange = static_cast<Exchange*>(self);
        const size_t n = size * count;
        try {
            std::string_view line(data, n);
            if (line.starts_with("HTTP/")) {
                while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
                    line.remove_suffix(1);
                exchange->statusLine = HeaderValue(line);
            }
            exchange->received += n;
            return n;
        } catch (...) {
            exchange->callbackError = std::current_exception();
            return 0;
        }
    }

    void EnsureHandles()
    {
        if (m_easy && m_multi)
            return;
        const CurlLibrary& curl = Curl();
        if (!m_easy)
            m_easy = curl.easy_init();
        if (!m_multi)
            m_multi = curl.multi_init();
        if (!m_easy || !m_multi)
            throw HttpError(HttpErrorKind::Other, "The HTTP library could not be initialised.");
    }

    void Release()
    {
        if (!m_multi && !m_easy)
            return;
        const CurlLibrary& curl = Curl(); // loaded: it made the handles
        if (m_multi)
            curl.multi_cleanup(m_multi);
        if (m_easy)
            curl.easy_cleanup(m_easy);
        m_multi = nullptr;
        m_easy = nullptr;
    }

    // Runs on the worker: the whole exchange on the handles, up to the reply status.
    void Transfer(Exchange& exchange);
    curl_slist* Configure(Exchange& exchange);
    void ConfigureProxy(const RequestSettings& s);

    CURL* m_easy = nullptr;
    CURLM* m_multi = nullptr;
    std::shared_ptr<TransferTask> m_inFlight;
};

void HttpClient::Impl::ConfigureProxy(const RequestSettings& s)
{
    const CurlLibrary& curl = Curl();
    const HttpProxyParams& httpProxy = s.httpProxy;
    const std::optional<SocksInfo>& socks = s.socks;
    bool http = !httpProxy.server.empty();
    const std::string* socksUser = nullptr;
    const std::string* socksPassword = nullptr;
    if (socks && socks->authentication) {
        socksUser = &socks->userName;
        if (socks->version == SocksVersion::Socks5)
            socksPassword = &socks->password;
    }

    // An explicit empty proxy also keeps the environment's proxy variables out.
    std::string proxy;
    std::string preProxy;
    if (http) {
        proxy = ProxyUrl("http", httpProxy.server, httpProxy.port);
        if (socks)
            preProxy = ProxyUrl(
                SocksScheme(socks->version), socks->host, socks->port, socksUser, socksPassword);
    } else if (socks) {
        proxy = ProxyUrl(SocksScheme(socks->version), socks->host, socks->port);
    }
    curl.easy_setopt(m_easy, CURLOPT_PROXY, proxy.c_str());
    curl.easy_setopt(m_easy, CURLOPT_NOPROXY, "");
    if (!preProxy.empty())
        curl.easy_setopt(m_easy, CURLOPT_PRE_PROXY, preProxy.c_str());
    if (socks) {
        curl.easy_setopt(m_easy, CURLOPT_SOCKS5_AUTH,
            static_cast<long>(socks->authentication ? CURLAUTH_BASIC : CURLAUTH_NONE));
    }

    if (http) {
        curl.easy_setopt(m_easy, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
        if (!httpProxy.userName.empty()) {
            curl.easy_setopt(m_easy, CURLOPT_PROXYUSERNAME, httpProxy.userName.c_str());
            curl.easy_setopt(m_easy, CURLOPT_PROXYPASSWORD, httpProxy.password.c_str());
        }
    } else if (socks) {
        if (socksUser)
            curl.easy_setopt(m_easy, CURLOPT_PROXYUSERNAME, socksUser->c_str());
        if (socksPassword)
            curl.easy_setopt(m_easy, CURLOPT_PROXYPASSWORD, socksPassword->c_str());
    }
}

curl_slist* HttpClient::Impl::Configure(Exchange& exchange)
{
    const CurlLibrary& curl = Curl();
    const RequestSettings& s = exchange.settings;
    curl.easy_reset(m_easy);
    curl.easy_setopt(m_easy, CURLOPT_URL, exchange.target.c_str());
    curl.easy_setopt(m_easy, CURLOPT_PATH_AS_IS, 1L);
    ConfigureTransferTls(m_easy, curl.easy_setopt, curl.easy_getinfo);
    curl.easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(m_easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl.easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(kConnectTimeoutMs));
    curl.easy_setopt(m_easy, CURLOPT_ERRORBUFFER, exchange.errorText);
    // A reply that announces its length is refused before it is read.
    curl.easy_setopt(m_easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxReplyBytes));
    curl.easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
    curl.easy_setopt(m_easy, CURLOPT_WRITEDATA, &exchange);
    curl.easy_setopt(m_easy, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
    curl.easy_setopt(m_easy, CURLOPT_HEADERDATA, &exchange);
    curl.easy_setopt(m_easy, CURLOPT_PREREQFUNCTION, &Impl::OnRequestReady);
    curl.easy_setopt(m_easy, CURLOPT_PREREQDATA, &exchange);
    curl.easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, s.maxRedirects > 0 ? 1L : 0L);
    curl.easy_setopt(m_easy, CURLOPT_MAXREDIRS, static_cast<long>(std::max(s.maxRedirects, 0)));
    if (!s.userAgent.empty())
        curl.easy_setopt(m_easy, CURLOPT_USERAGENT, s.userAgent.c_str());

    if (exchange.postBody) {
        curl.easy_setopt(m_easy, CURLOPT_POST, 1L);
        curl.easy_setopt(m_easy, CURLOPT_POSTFIELDSIZE_LARGE,
            static_cast<curl_off_t>(exchange.postBody->size()));
        curl.easy_setopt(m_easy, CURLOPT_POSTFIELDS, exchange.postBody->data());
    } else {
        curl.easy_setopt(m_easy, CURLOPT_HTTPGET, 1L);
    }

    curl_slist* headers = nullptr;
    auto add = [&headers, &curl](const std::string& line) {
        curl_slist* grown = curl.slist_append(headers, line.c_str());
        if (!grown) {
            curl.slist_free_all(headers);
            throw HttpError(HttpErrorKind::Other, "Out of memory.");
        }
        headers = grown;
    };
    // "Name:" with no value removes a header the library would add on its own.
    add(s.contentType.empty() ? "Content-Type:" : "Content-Type: " + s.contentType);
    if (!s.contentVersion.empty())
        add("Content-Version: " + s.contentVersion);
    add("Expect:");
    curl.easy_setopt(m_easy, CURLOPT_HTTPHEADER, headers);

    try {
        ConfigureProxy(s);
    } catch (...) {
        curl.easy_setopt(m_easy, CURLOPT_HTTPHEADER, nullptr);
        curl.slist_free_all(headers);
        throw;
    }
    return headers;
}

void HttpClient::Impl::Transfer(Exchange& exchange)
{
    const auto start = Clock::now();
    EnsureHandles();
    const CurlLibrary& curl = Curl();
    const RequestSettings& s = exchange.settings;

    std::unique_ptr<curl_slist, void (*)(curl_slist*)> headers(
        Configure(exchange), curl.slist_free_all);
    const bool viaProxy = !s.httpProxy.server.empty() || s.socks.has_value();

    if (curl.multi_add_handle(m_multi, m_easy) != CURLM_OK)
        throw HttpError(HttpErrorKind::Other, "The request could not be started.");
    struct Detach {
        const CurlLibrary& curl;
        CURLM* multi;
        CURL* easy;
        ~Detach() { curl.multi_remove_handle(multi, easy); }
    } detach {curl, m_multi, m_easy};

    // The read time-out counts from the moment the request is sent: until then the connect
    // time-out bounds the wait. Any received or sent byte starts the idle time again. The
    // deadline bounds the whole request, however steadily the bytes trickle in.
    bool sending = false;
    curl_off_t lastBytes = -1;
    Clock::time_point lastActivity = start;
    const auto readTimeout = std::chrono::milliseconds(s.readTimeoutMs);
    const auto deadline = start + std::chrono::milliseconds(s.totalTimeoutMs);

    for (;;) {
        int running = 0;
        CURLMcode mc = curl.multi_perform(m_multi, &running);
        if (mc != CURLM_OK)
            throw HttpError(HttpErrorKind::Other, curl.multi_strerror(mc));
        if (exchange.callbackError)
            std::rethrow_exception(exchange.callbackError);
        if (running == 0)
            break;

        const auto now = Clock::now();
        if (now >= deadline)
            throw HttpError(HttpErrorKind::Timeout, "The request took too long.");
        auto wakeAt = std::min(deadline, now + std::chrono::milliseconds(kPollSliceMs));
        if (exchange.requestSent) {
            curl_off_t uploaded = 0;
            curl.easy_getinfo(m_easy, CURLINFO_SIZE_UPLOAD_T, &uploaded);
            const curl_off_t bytes = static_cast<curl_off_t>(exchange.received) + uploaded;
            if (!sending || bytes != lastBytes) {
                sending = true;
                lastBytes = bytes;
                lastActivity = now;
            } else if (now - lastActivity >= readTimeout) {
                throw HttpError(HttpErrorKind::Timeout, "Read timed out.");
            }
            wakeAt = std::min(wakeAt, lastActivity + readTimeout);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(wakeAt - now);
        const int waitMs
            = static_cast<int>(std::clamp<long long>(left.count() + 1, 1, kPollSliceMs));
        mc = curl.multi_poll(m_multi, nullptr, 0, waitMs, nullptr);
        if (mc != CURLM_OK)
            throw HttpError(HttpErrorKind::Other, curl.multi_strerror(mc));
    }

    CURLcode result = CURLE_OK;
    int pending = 0;
    while (CURLMsg* msg = curl.multi_info_read(m_multi, &pending)) {
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == m_easy)
            result = msg->data.result;
    }
    if (exchange.callbackError)
        std::rethrow_exception(exchange.callbackError);
    if (exchange.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
        throw HttpError(HttpErrorKind::TooLarge, "The reply is too large.");
    if (result != CURLE_OK) {
        long verifyResult = 0;
        curl.easy_getinfo(m_easy, CURLINFO_SSL_VERIFYRESULT, &verifyResult);
        throw TransferError(result, exchange.errorText, viaProxy, verifyResult);
    }

    long status = 0;
    curl.easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 400) {
        std::string message = exchange.statusLine.empty() ? "HTTP error " + std::to_string(status)
                                                          : exchange.statusLine;
        throw HttpError(status == 407 ? HttpErrorKind::Proxy : HttpErrorKind::Status, message,
            static_cast<int>(status));
    }
}

std::string HttpClient::Impl::Perform(
    std::string_view url, const std::string_view* postBody, int totalTimeoutMs)
{
    AwaitIdle();
    RequireServiceScheme(url);
    auto exchange = std::make_shared<Exchange>();
    exchange->target = RequestTarget(url);
    if (postBody)
        exchange->postBody.emplace(*postBody);
    exchange->settings = settings;
    if (totalTimeoutMs > 0)
        exchange->settings.totalTimeoutMs = std::min(totalTimeoutMs, settings.totalTimeoutMs);

    std::shared_ptr<TransferTask> task
        = TransferTask::Start([this, exchange] { Transfer(*exchange); });
    m_inFlight = task;
    struct Clear {
        std::shared_ptr<TransferTask>& inFlight;
        const std::shared_ptr<TransferTask>& mine;
        ~Clear()
        {
            if (inFlight == mine)
                inFlight.reset();
        }
    } clear {m_inFlight, task};
    task->WaitAndRethrow();
    return std::move(exchange->body);
}

HttpClient::HttpClient()
    : m_impl(std::make_unique<Impl>())
{
}

HttpClient::~HttpClient() = default;
HttpClient::HttpClient(HttpClient&&) noexcept = default;
HttpClient& HttpClient::operator=(HttpClient&&) noexcept = default;

std::string HttpClient::Get(std::string_view url) { return m_impl->Perform(url, nullptr, 0); }

std::string HttpClient::Get(std::string_view url, int totalTimeoutMs)
{
    return m_impl->Perform(url, nullptr, totalTimeoutMs);
}

std::string HttpClient::PostForm(std::string_view url, std::string_view formBody)
{
    m_impl->settings.contentType = kFormContentType;
    return m_impl->Perform(url, &formBody, 0);
}

void HttpClient::Disconnect() { m_impl->Disconnect(); }

void HttpClient::SetReadTimeout(int ms)
{
    m_impl->settings.readTimeoutMs = ms > 0 ? ms : kDefaultReadTimeoutMs;
}
int HttpClient::ReadTimeout() const { return m_impl->settings.readTimeoutMs; }

void HttpClient::SetTotalTimeout(int ms)
{
    m_impl->settings.totalTimeoutMs = ms > 0 ? ms : kDefaultTotalTimeoutMs;
}
int HttpClient::TotalTimeout() const { return m_impl->settings.totalTimeoutMs; }

void HttpClient::SetContentType(std::string_view value)
{
    m_impl->settings.contentType = HeaderValue(value);
}
void HttpClient::SetContentVersion(std::string_view value)
{
    m_impl->settings.contentVersion = HeaderValue(value);
}
void HttpClient::SetUserAgent(std::string_view value)
{
    m_impl->settings.userAgent = HeaderValue(value);
}
const std::string& HttpClient::ContentType() const { return m_impl->settings.contentType; }
const std::string& HttpClient::ContentVersion() const { return m_impl->settings.contentVersion; }
const std::string& HttpClient::UserAgent() const { return m_impl->settings.userAgent; }

void HttpClient::SetMaxRedirects(int count) { m_impl->settings.maxRedirects = std::max(count, 0); }
int HttpClient::MaxRedirects() const { return m_impl->settings.maxRedirects; }

void HttpClient::SetHttpProxy(const HttpProxyParams& params)
{
    m_impl->settings.httpProxy = params;
}
void HttpClient::ClearHttpProxy() { m_impl->settings.httpProxy = HttpProxyParams {}; }
const HttpProxyParams& HttpClient::HttpProxy() const { return m_impl->settings.httpProxy; }

void HttpClient::AttachSocks(const SocksInfo& info) { m_impl->settings.socks = info; }
void HttpClient::DetachSocks() { m_impl->settings.socks.reset(); }
const std::optional<SocksInfo>& HttpClient::Socks() const { return m_impl->settings.socks; }

void ApplyProxySettings(
    HttpClient& client, const ProxySettings& settings, HttpProxyCredentials credentials)
{
    client.ClearHttpProxy();
    client.DetachSocks();
    switch (settings.proxyType) {
    case ProxyHttp: {
        HttpProxyParams params {settings.proxyServer, settings.proxyPort, {}, {}};
        if (credentials == HttpProxyCredentials::Stored || settings.proxyPWCheck) {
            params.userName = settings.proxyUserName;
            params.password = settings.proxyPassword;
        }
        client.SetHttpProxy(params);
        break;
    }
    case ProxySocks4:
    case ProxySocks5: {
        SocksInfo info;
        info.version
            = settings.proxyType == ProxySocks4 ? SocksVersion::Socks4 : SocksVersion::Socks5;
        info.host = settings.proxyServer;
        info.port = settings.proxyPort;
        if (settings.proxyPWCheck) {
            info.authentication = true;
            info.userName = settings.proxyUserName;
            info.password = settings.proxyPassword;
        }
        client.AttachSocks(info);
        break;
    }
    case ProxySystem:
        // An empty server leaves the HTTP proxy off: a direct connection.
        client.SetHttpProxy({settings.proxyServer, settings.proxyPort, {}, {}});
        break;
    default:
        break;
    }
}

namespace {

std::unique_ptr<HttpClient>& SharedClient()
{
    static std::unique_ptr<HttpClient> client;
    return client;
}

} // namespace

void CreateHttpClient(
    const ProxySettings& settings, const HeaderTokens& tokens, const ServiceTls& tls)
{
    SetServiceTls(tls);
    try {
        auto& shared = SharedClient();
        if (shared) {
            shared->Disconnect();
            *shared = HttpClient();
        } else {
            shared = std::make_unique<HttpClient>();
        }
        ApplyProxySettings(*shared, settings);
        shared->SetContentType(tokens.contentType);
        shared->SetContentVersion(tokens.contentVersion);
    } catch (const std::exception&) {
        // Whatever was built so far stays in place; requests report their own errors.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

HttpClient& Http()
{
    auto& shared = SharedClient();
    if (!shared)
        shared = std::make_unique<HttpClient>();
    return *shared;
}

} // namespace kx
