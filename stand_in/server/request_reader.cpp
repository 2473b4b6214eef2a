/*
 * Feed drives one Beast parser per request. It skips leading blank lines and holds the head back
 * until HeadEnd finds its end. Then it feeds the head, runs CheckHead once on the parsed head, and
 * lets the body through. Last, it moves the body and any form parameters into the request. A
 * failure sticks until Take resets the reader, which also creates a fresh parser for the next
 * request. The free functions are the steps of that path, exposed on their own for callers and
 * tests.
 */
#include "request_reader.h"

#include "url_codec.h"

#include <boost/beast/core/error.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <strings.h>

namespace kx::standin {
namespace http = boost::beast::http;

std::optional<SplitTargetResult> SplitTarget(std::string_view target)
{
    // Absolute form (through a proxy): drop scheme and host.
    if (target.substr(0, 7) == "http://") {
        const std::size_t slash = target.find('/', 7);
        target = slash == std::string_view::npos ? std::string_view("/") : target.substr(slash);
    }
    if (target.empty() || target[0] != '/')
        return std::nullopt;
    SplitTargetResult out;
    const std::size_t q = target.find('?');
    out.path = PercentDecode(target.substr(0, q), false);
    if (q != std::string_view::npos) {
        // The query is a view into `target`, valid only as long as the caller's string lives.
        out.query = target.substr(q + 1);
        out.hasQuery = true;
    }
    return out;
}

int OversizedHeadStatus(std::string_view received, std::size_t maxHeadBytes)
{
    // Example: with maxHeadBytes 8 and "GET /abcdefgh" received, no line break lies in the first 8
    // bytes, so the answer is 414.
    const std::size_t lineEnd = received.substr(0, maxHeadBytes).find('\n');
    return lineEnd == std::string_view::npos ? 414 : 431;
}

std::size_t HeadEnd(std::string_view input)
{
    for (std::size_t p = input.find('\n'); p != std::string_view::npos;
         p = input.find('\n', p + 1)) {
        if (p + 1 < input.size() && input[p + 1] == '\n')
            return p + 2;
        // Example: "GET / HTTP/1.1\r\n\r\n" has its first LF at 15 and CR, LF at 16 and 17, so the
        // answer is 18, the whole input.
        if (p + 2 < input.size() && input[p + 1] == '\r' && input[p + 2] == '\n')
            return p + 3;
    }
    return std::string_view::npos;
}

std::size_t LeadingBlankBytes(std::string_view input)
{
    std::size_t n = 0;
    while (n < input.size() && (input[n] == '\r' || input[n] == '\n'))
        ++n;
    return n;
}

struct RequestReader::Parser {
    http::request_parser<http::string_body> beast;
};

RequestReader::RequestReader(const HttpLimits& limits)
    : m_limits(limits)
{
    Reset();
}

RequestReader::~RequestReader() = default;

void RequestReader::Reset()
{
    // A Beast parser handles a single message, so each request gets a new one.
    m_parser = std::make_unique<Parser>();
    // Heads are measured before they reach the parser (HeadEnd); this is only its own guard.
    m_parser->beast.header_limit(static_cast<std::uint32_t>(m_limits.maxHeadBytes + 4));
    m_parser->beast.body_limit(m_limits.maxBodyBytes);
    // Stop after the head, so that it is checked before any of the body is read.
    m_parser->beast.eager(false);
    m_request = HttpRequest {};
    m_started = false;
    m_headChecked = false;
    m_keepAlive = false;
    m_failure = 0;
}

bool RequestReader::HeadDone() const { return m_headChecked; }

RequestReader::Progress RequestReader::Fail(int status)
{
    m_failure = status;
    return Progress::Failed;
}

RequestReader::Progress RequestReader::Feed(std::string& input)
{
    if (m_failure)
        return Progress::Failed;
    if (!m_started) {
        input.erase(0, LeadingBlankBytes(input));
        if (input.empty())
            return Progress::NeedMore;
        m_started = true;
    }
    auto& parser = m_parser->beast;
    if (!parser.is_header_done()) {
        // The head goes to the parser only once it is complete, so that a request gets the same
        // answer however its bytes were cut into pieces on the way.
        const std::size_t end = HeadEnd(input);
        // An incomplete head that is already longer than the limit fails at once instead of
        // waiting for more bytes.
        if ((end == std::string::npos ? input.size() : end) > m_limits.maxHeadBytes)
            return Fail(OversizedHeadStatus(input, m_limits.maxHeadBytes));
        if (end == std::string::npos)
            return Progress::NeedMore;
    }
    while (!parser.is_done() && !input.empty()) {
        boost::beast::error_code ec;
        const std::size_t used = parser.put(boost::asio::buffer(input.data(), input.size()), ec);
        input.erase(0, used);
        // HeadEnd has already found a blank line here, so a parser that still wants head bytes
        // disagrees with it about where the head ends.
        if (ec == http::error::need_more && !parser.is_header_done())
            return Fail(400); // a head that ends where HTTP/1.1 says it does not
        if (ec == http::error::need_more)
            break;
        if (ec == http::error::body_limit)
            return Fail(413);
        if (ec)
            return Fail(400);
        if (parser.is_header_done() && !m_headChecked) {
            m_headChecked = true;
            if (!CheckHead())
                return Progress::Failed;
            // Once the head is checked, the parser turns eager so the rest of the input may go
            // into the body in the same call. HeadRead is answered only while body bytes are still
            // expected.
            parser.eager(true);
            if (!parser.is_done())
                return Progress::HeadRead;
        }
        // A put that takes nothing would repeat forever, so the loop stops.
        if (used == 0)
            break;
    }
    if (!parser.is_done())
        return Progress::NeedMore;

    auto& message = parser.get();
    m_keepAlive = message.keep_alive();
    m_request.body = std::move(message.body());
    // A case-sensitive prefix test on Content-Type. Body parameters are appended after those of
    // the query.
    if (m_request.HeaderValue("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
        ParseQueryText(m_request.body, m_request.params);
    return Progress::Complete;
}

bool RequestReader::CheckHead()
{
    const auto& message = m_parser->beast.get();
    const std::string_view method(message.method_string().data(), message.method_string().size());
    // Any byte outside A to Z, digits and lower case included, answers 400.
    for (char c : method)
        if (c < 'A' || c > 'Z') {
            Fail(400);
            return false;
        }
    if (message.version() != 10 && message.version() != 11) {
        Fail(400);
        return false;
    }
    const std::string_view target(message.target().data(), message.target().size());
    auto split = SplitTarget(target);
    if (!split) {
        Fail(400);
        return false;
    }
    std::size_t fields = 0;
    for (const auto& field : message) {
        if (++fields > m_limits.maxHeaderFields) {
            Fail(400);
            return false;
        }
        // Fields are copied in arrival order with duplicates kept, which the Host count below
        // relies on.
        m_request.headers.emplace_back(
            std::string(field.name_string()), std::string(field.value()));
    }
    m_request.method = std::string(method);
    m_request.target = std::string(target);
    m_request.version = message.version() == 10 ? "HTTP/1.0" : "HTTP/1.1";
    m_request.path = std::move(split->path);
    if (split->hasQuery)
        ParseQueryText(split->query, m_request.params);
    if (m_request.Header("Transfer-Encoding")) {
        Fail(501);
        return false;
    }
    if (!m_request.Header("Content-Length") && m_request.method == "POST") {
        Fail(411);
        return false;
    }
    // An HTTP/1.1 request names its host in exactly one Host field (HTTP/1.0 may leave it out).
    std::size_t hosts = 0;
    for (const auto& [name, value] : m_request.headers)
        hosts += strcasecmp(name.c_str(), "Host") == 0;
    if (hosts > 1 || (hosts == 0 && message.version() == 11)) {
        Fail(400);
        return false;
    }
    return true;
}

bool RequestReader::ExpectsContinue() const
{
    // The whole Expect value must equal 100-continue, ignoring case.
    return m_headChecked
        && strcasecmp(m_request.HeaderValue("Expect").c_str(), "100-continue") == 0;
}

std::size_t RequestReader::BodyBytesMissing() const
{
    if (!m_headChecked || m_parser->beast.is_done())
        return 0;
    auto remaining = m_parser->beast.content_length_remaining();
    // When the parser reports no remaining length, the answer is 0.
    return remaining ? static_cast<std::size_t>(*remaining) : 0;
}

HttpRequest RequestReader::Take()
{
    // Reset also clears m_keepAlive, so KeepAlive must be read before Take.
    HttpRequest out = std::move(m_request);
    Reset();
    return out;
}

} // namespace kx::standin
