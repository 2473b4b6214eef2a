#pragma once
// Reads requests out of the bytes a connection receives: Boost.Beast's HTTP/1.1 parser with the
// service's own rules around it. Sockets and time play no part here, so the same code serves the
// HTTP server, the tests and the fuzzers.
//
// Our rules: blank lines before a request are skipped; the method is upper-case letters; only
// HTTP/1.0 and HTTP/1.1; at most maxHeaderFields header fields; the target is in origin form
// ("/path?query") or absolute form ("http://host/path?query", whose scheme and host are
// dropped) and is split at its first "?" only, because service commands carry a second one
// ("/login.php?http=shttp.login_in?ua=..."); a body needs a Content-Length (411 without one on a
// POST, 501 for any Transfer-Encoding); a head beyond maxHeadBytes answers 414 when its request
// line alone is too long and 431 otherwise; a body beyond maxBodyBytes answers 413. Anything
// else that is not well-formed HTTP/1.1 (two different Content-Length values, a field without a
// colon, a control character in the target, ...) answers 400.

#include "http_message.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kx::standin {

// The target split into the decoded path and the raw query (after the first "?"); nothing when
// the target is neither in origin nor in absolute form.
struct SplitTargetResult {
    std::string path;
    std::string_view query;
    bool hasQuery = false;
};
std::optional<SplitTargetResult> SplitTarget(std::string_view target);

// The answer to a head that outgrew `maxHeadBytes`: 414 when no line ends within the limit
// (the request line alone is too long), else 431. `received` starts at the request line.
int OversizedHeadStatus(std::string_view received, std::size_t maxHeadBytes);

// The end of the head that starts `input`: the index just past the blank line that ends it (a
// line break, CRLF or a bare LF, right after another one), or npos while it is incomplete.
std::size_t HeadEnd(std::string_view input);

// How many CR and LF bytes `input` starts with: blank lines before a request, which are skipped.
std::size_t LeadingBlankBytes(std::string_view input);

class RequestReader {
public:
    enum class Progress {
        NeedMore, // the request is not complete yet
        HeadRead, // its head has just been read and checked; the body may follow
        Complete, // Take() hands it out
        Failed // FailureStatus() tells the answer; the connection ends after it
    };

    explicit RequestReader(const HttpLimits& limits);
    ~RequestReader();
    RequestReader(const RequestReader&) = delete;
    RequestReader& operator=(const RequestReader&) = delete;

    // Takes what it can from the front of `input` (erasing it) for the request in progress.
    // HeadRead is answered once per request, right after its head; call Feed again for the body.
    Progress Feed(std::string& input);
    // Whether a byte of the current request has arrived (blank lines before it do not count).
    bool Started() const { return m_started; }
    bool HeadDone() const;
    int FailureStatus() const { return m_failure; }
    // After the head: the peer waits for "100 Continue" before it sends the body.
    bool ExpectsContinue() const;
    // After the head: how many body bytes are still to come.
    std::size_t BodyBytesMissing() const;
    // After Complete: whether the connection stays open after the answer.
    bool KeepAlive() const { return m_keepAlive; }
    // After Complete: the request (remoteAddress left empty). Starts the next one.
    HttpRequest Take();

private:
    struct Parser;
    Progress Fail(int status);
    bool CheckHead();
    void Reset();

    HttpLimits m_limits;
    std::unique_ptr<Parser> m_parser;
    HttpRequest m_request;
    bool m_started = false;
    bool m_headChecked = false;
    bool m_keepAlive = false;
    int m_failure = 0;
};

} // namespace kx::standin
