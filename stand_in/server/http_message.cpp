/*
 * Looks up headers and parameters on a parsed request and splits form-encoded text into decoded
 * pairs; each lookup returns the first match, and the Value variants give an empty string when
 * nothing matches.
 */
#include "http_message.h"

#include "url_codec.h"

#include <strings.h>

namespace kx::standin {

const std::string* HttpRequest::Header(std::string_view name) const
{
    // Lengths are compared first so strncasecmp never reads past the shorter name.
    for (const auto& [k, v] : headers)
        if (k.size() == name.size() && strncasecmp(k.data(), name.data(), name.size()) == 0)
            return &v;
    return nullptr;
}

std::string HttpRequest::HeaderValue(std::string_view name) const
{
    const std::string* v = Header(name);
    // An absent header and an empty one both come back as "".
    return v ? *v : std::string();
}

const std::string* HttpRequest::Param(std::string_view key) const
{
    for (const auto& [k, v] : params)
        if (k == key)
            return &v;
    return nullptr;
}

std::string HttpRequest::ParamValue(std::string_view key) const
{
    const std::string* v = Param(key);
    return v ? *v : std::string();
}

void ParseQueryText(std::string_view text, std::vector<std::pair<std::string, std::string>>& out)
{
    while (!text.empty()) {
        std::size_t amp = text.find('&');
        std::string_view pair = text.substr(0, amp);
        // Empty pieces, from "&&" or a trailing "&", add no pair.
        if (!pair.empty()) {
            std::size_t eq = pair.find('=');
            std::string key = PercentDecode(pair.substr(0, eq), true);
            // A piece without "=" keeps its key with an empty value, so "a&b=2" yields ("a","")
            // and ("b","2").
            std::string value = eq == std::string_view::npos
                ? std::string()
                : PercentDecode(pair.substr(eq + 1), true);
            out.emplace_back(std::move(key), std::move(value));
        }
        if (amp == std::string_view::npos)
            break;
        text.remove_prefix(amp + 1);
    }
}

} // namespace kx::standin
