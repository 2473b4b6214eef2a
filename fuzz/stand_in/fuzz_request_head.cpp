// Request reading around Beast's parser, with small limits so that every rule is in reach.
//
// Properties:
//  - bytes fed in any pieces give the same requests and the same final answer as fed at once
//    (once the last head is complete);
//  - a request that comes out has a target in origin or absolute form, its path is the target's
//    path decoded once (split at the first "?" only), and its parameters are the query's pairs;
//  - a refused request answers one of the statuses the server uses, and a head too large answers
//    414 exactly when its request line alone does not fit.

#include "check.h"
#include "request_reader.h"
#include "url_codec.h"

#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <vector>

using namespace kx::standin;

namespace {

HttpLimits SmallLimits()
{
    HttpLimits limits;
    limits.maxHeadBytes = 512;
    limits.maxBodyBytes = 256;
    limits.maxHeaderFields = 8;
    return limits;
}

struct Outcome {
    std::vector<std::string> requests; // each request written out field by field
    int failure = 0;
    bool operator==(const Outcome&) const = default;
};

std::string Describe(const HttpRequest& r, bool keepAlive)
{
    std::string out = r.method + '\n' + r.target + '\n' + r.path + '\n' + r.version + '\n' + r.body
        + '\n' + (keepAlive ? "keep" : "close") + '\n';
    for (const auto& [k, v] : r.headers)
        out += k + ':' + v + '\n';
    for (const auto& [k, v] : r.params)
        out += k + '=' + v + '\n';
    return out;
}

// The reference for the target: the query starts after the first "?"; everything before it,
// without "http://host", is the path.
void CheckTarget(const HttpRequest& r)
{
    std::string_view target = r.target;
    if (target.substr(0, 7) == "http://") {
        const auto slash = target.find('/', 7);
        target = slash == std::string_view::npos ? std::string_view("/") : target.substr(slash);
    }
    Check(!target.empty() && target[0] == '/');
    std::string path;
    std::size_t i = 0;
    for (; i < target.size() && target[i] != '?'; ++i)
        path += target[i];
    Check(r.path == kx::PercentDecode(path, false));
    std::vector<std::pair<std::string, std::string>> query;
    if (i < target.size())
        ParseQueryText(target.substr(i + 1), query);
    Check(r.params.size() >= query.size());
    for (std::size_t k = 0; k < query.size(); ++k)
        Check(r.params[k] == query[k]);
}

Outcome Read(std::string_view bytes, const std::vector<std::size_t>& cuts)
{
    Outcome outcome;
    RequestReader reader(SmallLimits());
    std::string input;
    std::size_t from = 0;
    for (std::size_t piece = 0; piece <= cuts.size() && !outcome.failure; ++piece) {
        const std::size_t to
            = piece < cuts.size() ? std::min(bytes.size(), from + cuts[piece]) : bytes.size();
        input.append(bytes.substr(from, to - from));
        from = to;
        while (true) {
            const auto progress = reader.Feed(input);
            if (progress == RequestReader::Progress::Complete) {
                const bool keepAlive = reader.KeepAlive();
                HttpRequest r = reader.Take();
                CheckTarget(r);
                outcome.requests.push_back(Describe(r, keepAlive));
                continue;
            }
            if (progress == RequestReader::Progress::Failed)
                outcome.failure = reader.FailureStatus();
            if (progress == RequestReader::Progress::HeadRead)
                continue;
            break;
        }
    }
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider provider(data, size);
    std::vector<std::size_t> cuts;
    const std::size_t pieces = provider.ConsumeIntegralInRange<std::size_t>(0, 8);
    for (std::size_t i = 0; i < pieces; ++i)
        cuts.push_back(provider.ConsumeIntegralInRange<std::size_t>(0, 64));
    // Beast may refuse a malformed request line before its head is complete when it sees it whole,
    // but only once the head is complete when it arrives in small pieces: so every input ends
    // with a blank line, and the comparison is between complete heads.
    const std::string bytes = provider.ConsumeRemainingBytesAsString() + "\r\n\r\n";

    const Outcome whole = Read(bytes, {});
    const Outcome pieced = Read(bytes, cuts);
    Check(whole == pieced);
    switch (whole.failure) {
    case 0:
    case 400:
    case 411:
    case 413:
    case 414:
    case 431:
    case 501:
        break;
    default:
        Check(false);
    }
    if ((whole.failure == 414 || whole.failure == 431) && whole.requests.empty()) {
        // The first request's head: 414 exactly when no line of it ends within the limit.
        std::string_view head = bytes;
        head.remove_prefix(LeadingBlankBytes(head));
        Check((head.substr(0, 512).find('\n') == std::string_view::npos) == (whole.failure == 414));
    }
    return 0;
}
