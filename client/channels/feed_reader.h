#pragma once
// Fetches the channel list feeds from the content server. The feeds are plain files, read
// with the desktop's internet settings (the proxy variables of the environment), never with
// the client's own proxy; a fetch gives up after a finite time, so a stalled content server
// cannot hold the window for ever, and takes in at most kMaxFeedBytes of feed (after
// decompression), so a feed cannot eat the memory either. The transfer runs on a worker thread
// while the window thread keeps painting (service/request_wait.h).

#include "channels/channel_feed.h"
#include "service/http_error.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kx {

class FeedReader {
public:
    static constexpr std::chrono::milliseconds kConnectTimeout {5000};
    static constexpr std::chrono::milliseconds kTotalTimeout {15000};
    static constexpr std::size_t kMaxFeedBytes = kx::kMaxFeedBytes;

    FeedReader();
    ~FeedReader();
    FeedReader(const FeedReader&) = delete;
    FeedReader& operator=(const FeedReader&) = delete;

    // GETs `url` (http or https; redirects followed within those) into `body`. False on any
    // failure: no connection, a time-out, an HTTP status of 400 or more, a feed longer than
    // kMaxFeedBytes.
    bool Fetch(std::string_view url, std::string& body);
    // Why the last fetch failed; empty after one that worked.
    const std::optional<HttpError>& LastFailure() const { return m_failure; }

    void SetTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds total);

private:
    struct Handle;
    std::unique_ptr<Handle> m_handle;
    std::chrono::milliseconds m_connectTimeout = kConnectTimeout;
    std::chrono::milliseconds m_totalTimeout = kTotalTimeout;
    std::optional<HttpError> m_failure;
};

} // namespace kx
