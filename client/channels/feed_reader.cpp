#include "channels/feed_reader.h"

#include <curl/curl.h>

#include <exception>

namespace kx {

struct FeedReader::Handle {
    CURL* curl = nullptr;
};

namespace {

// The body as it arrives, within the cap. The write callback never throws through libcurl:
// a failure is kept and the transfer stopped.
struct Download {
    std::string* body;
    bool tooLarge = false;
    std::exception_ptr error;
};

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* target)
{
    auto* download = static_cast<Download*>(target);
    const std::size_t n = size * count;
    try {
        if (download->body->size() + n > FeedReader::kMaxFeedBytes) {
            download->tooLarge = true;
            return 0;
        }
        download->body->append(data, n);
        return n;
    } catch (...) {
        download->error = std::current_exception();
        return 0;
    }
}

void InitCurlOnce()
{
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

} // namespace

FeedReader::FeedReader()
    : m_handle(std::make_unique<Handle>())
{
    InitCurlOnce();
}

FeedReader::~FeedReader()
{
    if (m_handle->curl)
        curl_easy_cleanup(m_handle->curl);
}

void FeedReader::SetTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds total)
{
    m_connectTimeout = connect;
    m_totalTimeout = total;
}

bool FeedReader::Fetch(std::string_view url, std::string& body)
{
    body.clear();
    if (!m_handle->curl) {
        m_handle->curl = curl_easy_init();
        if (!m_handle->curl)
            return false;
    }
    CURL* curl = m_handle->curl;
    curl_easy_reset(curl);
    const std::string target(url);
    curl_easy_setopt(curl, CURLOPT_URL, target.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_connectTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(m_totalTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    // The cap holds for the bytes as they come (a length announced beyond it is refused at
    // once) and, through the write callback, for the inflated feed.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxFeedBytes));
    Download download;
    download.body = &body;
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &download);
    // No CURLOPT_PROXY: libcurl then takes http_proxy / https_proxy / no_proxy from the
    // environment, which is the desktop's setting; the client's own proxy never applies.
    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (result != CURLE_OK || status >= 400 || download.tooLarge || download.error) {
        body.clear();
        return false;
    }
    return true;
}

} // namespace kx
