#include "channels/feed_reader.h"

#include <curl/curl.h>

namespace kx {

struct FeedReader::Handle {
    CURL* curl = nullptr;
};

namespace {

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* target)
{
    auto* body = static_cast<std::string*>(target);
    body->append(data, size * count);
    return size * count;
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
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    // No CURLOPT_PROXY: libcurl then takes http_proxy / https_proxy / no_proxy from the
    // environment, which is the desktop's setting; the client's own proxy never applies.
    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (result != CURLE_OK || status >= 400) {
        body.clear();
        return false;
    }
    return true;
}

} // namespace kx
