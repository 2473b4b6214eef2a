#include "channels/feed_reader.h"

#include "service/request_wait.h"
#include "service/service_tls.h"

#include <curl/curl.h>
#include <exception>
#include <malloc.h>
#include <optional>

namespace kx {

struct FeedReader::Handle {
    CURL* curl = nullptr;
    // The fetch whose transfer may still use the handle.
    std::shared_ptr<TransferTask> inFlight;

    void AwaitIdle()
    {
        while (inFlight && !inFlight->Finished())
            inFlight->Wait();
    }
};

namespace {

// The body as it arrives, within the cap. The write callback never throws through libcurl:
// a failure is kept and the transfer stopped.
struct Download {
    std::string body;
    bool tooLarge = false;
    std::exception_ptr error;
    char errorText[CURL_ERROR_SIZE] = {};
    std::optional<HttpError> failure;
};

// Why a finished transfer failed, if it did.
std::optional<HttpError> FailureOf(
    const Download& download, CURLcode result, long status, long verifyResult)
{
    if (download.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
        return HttpError(HttpErrorKind::TooLarge, "The feed is too large.");
    if (download.error)
        return HttpError(HttpErrorKind::Other, "The feed could not be taken in.");
    if (result != CURLE_OK) {
        const char* detail = *download.errorText ? download.errorText : curl_easy_strerror(result);
        // The proxy of the environment is not told apart from the content server here.
        return HttpError(ServiceFailureKind(result, false, verifyResult), detail);
    }
    if (status >= 400)
        return HttpError(HttpErrorKind::Status, "HTTP error " + std::to_string(status),
            static_cast<int>(status));
    return std::nullopt;
}

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* target)
{
    auto* download = static_cast<Download*>(target);
    const std::size_t n = size * count;
    try {
        if (download->body.size() + n > FeedReader::kMaxFeedBytes) {
            download->tooLarge = true;
            return 0;
        }
        download->body.append(data, n);
        return n;
    } catch (...) {
        download->error = std::current_exception();
        return 0;
    }
}

void InitOnce()
{
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        // Feeds of megabytes are taken in and read on worker threads. Once a freed block of
        // that size has raised glibc's mmap threshold, blocks like it come from the worker's
        // arena, which keeps the space when they are freed: after a run of large (hostile)
        // feeds the process would go on holding their size. A fixed threshold (for the whole
        // process) has every block of a megabyte or more mapped on its own and given back as
        // soon as it is freed.
        mallopt(M_MMAP_THRESHOLD, 1 << 20);
        return true;
    }();
    (void)done;
}

} // namespace

FeedReader::FeedReader()
    : m_handle(std::make_unique<Handle>())
{
    InitOnce();
}

FeedReader::~FeedReader()
{
    m_handle->AwaitIdle();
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
    // One transfer on the handle at a time, also when a fetch is asked for inside another
    // one's wait.
    m_handle->AwaitIdle();
    if (!m_handle->curl) {
        m_handle->curl = curl_easy_init();
        if (!m_handle->curl) {
            m_failure = HttpError(HttpErrorKind::Other, "The transfer could not be started.");
            return false;
        }
    }
    try {
        RequireServiceScheme(url);
    } catch (const HttpError& e) {
        m_failure = e;
        return false;
    }
    CURL* curl = m_handle->curl;
    auto download = std::make_shared<Download>();
    const std::string target(url);
    const long connectMs = static_cast<long>(m_connectTimeout.count());
    const long totalMs = static_cast<long>(m_totalTimeout.count());

    std::shared_ptr<TransferTask> task = TransferTask::Start([curl, download, target, connectMs,
                                                                 totalMs] {
        curl_easy_reset(curl);
        curl_easy_setopt(curl, CURLOPT_URL, target.c_str());
        try {
            ConfigureTransferTls(curl, &curl_easy_setopt, &curl_easy_getinfo);
        } catch (const HttpError& e) {
            download->failure = e;
            return;
        }
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, totalMs);
        curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
        // The cap holds for the bytes as they come (a length announced beyond it is refused
        // at once) and, through the write callback, for the inflated feed.
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxFeedBytes));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, download.get());
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, download->errorText);
        // No CURLOPT_PROXY: libcurl then takes http_proxy / https_proxy / no_proxy from the
        // environment, which is the desktop's setting; the client's own proxy never applies.
        const CURLcode result = curl_easy_perform(curl);
        long status = 0, verifyResult = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(curl, CURLINFO_SSL_VERIFYRESULT, &verifyResult);
        download->failure = FailureOf(*download, result, status, verifyResult);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    });
    m_handle->inFlight = task;
    task->Wait();
    if (m_handle->inFlight == task)
        m_handle->inFlight.reset();
    m_failure = std::move(download->failure);
    if (m_failure)
        return false;
    body = std::move(download->body);
    return true;
}

} // namespace kx
