#include "log_masker.h"

#include "url_codec.h"

#include <cctype>

namespace kx::standin {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void AppendEscaped(std::string& out, std::string_view text)
{
    for (unsigned char c : text) {
        if (c <= 0x20 || c >= 0x7F || c == '%') {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
}

bool IsPasswordKey(std::string_view key)
{
    // The first pair of a command carries the command name before its key
    // ("shttp.login_in?ua"); a doubled "?" may precede the key.
    std::size_t q = key.rfind('?');
    if (q != std::string_view::npos)
        key.remove_prefix(q + 1);
    return key.size() == 2 && std::tolower(static_cast<unsigned char>(key[0])) == 'p' &&
           std::tolower(static_cast<unsigned char>(key[1])) == 'w';
}

// Masks "pw" values of an "&"-separated text (already decoded).
std::string MaskPairs(std::string_view text)
{
    std::string out;
    while (true) {
        std::size_t amp = text.find('&');
        std::string_view pair = text.substr(0, amp);
        std::size_t eq = pair.find('=');
        if (eq != std::string_view::npos && IsPasswordKey(pair.substr(0, eq))) {
            out.append(pair.substr(0, eq + 1));
            out += "***";
        } else {
            out.append(pair);
        }
        if (amp == std::string_view::npos)
            break;
        out += '&';
        text.remove_prefix(amp + 1);
    }
    return out;
}

std::string MaskPath(std::string_view path)
{
    constexpr std::string_view prefix = "/s/";
    if (path.substr(0, prefix.size()) != prefix)
        return std::string(path);
    std::string_view rest = path.substr(prefix.size());
    std::size_t slash = rest.find('/');
    std::string_view token = rest.substr(0, slash);
    std::string out(prefix);
    out.append(token.substr(0, 8));
    if (token.size() > 8)
        out += "...";
    if (slash != std::string_view::npos)
        out.append(rest.substr(slash));
    return out;
}

} // namespace

std::string MaskTargetForLog(std::string_view target)
{
    std::size_t q = target.find('?');
    std::string out;
    AppendEscaped(out, MaskPath(PercentDecode(target.substr(0, q), false)));
    if (q == std::string_view::npos)
        return out;
    out += '?';
    std::string_view query = target.substr(q + 1);
    bool first = true;
    while (true) {
        std::size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        std::size_t eq = pair.find('=');
        std::string key = PercentDecode(pair.substr(0, eq), true);
        if (!first)
            out += '&';
        first = false;
        AppendEscaped(out, key);
        if (eq != std::string_view::npos) {
            out += '=';
            std::string value = PercentDecode(pair.substr(eq + 1), true);
            if (IsPasswordKey(key))
                out += "***";
            else if (key == "http")
                AppendEscaped(out, MaskPairs(value));
            else
                AppendEscaped(out, value);
        }
        if (amp == std::string_view::npos)
            break;
        query.remove_prefix(amp + 1);
    }
    return out;
}

} // namespace kx::standin
