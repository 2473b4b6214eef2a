/*
 * Escapes values for commands and query strings, form-encodes posted fields, decodes percent
 * sequences and splits a command text into its name and ordered pairs. Escape and FormEncode write
 * bytes with the same upper-case kHex digits. EncodeCommandValue and EncodeQueryValue differ only
 * in the text put before the two digits. ParseCommand decodes each value with PercentDecode,
 * leaving "+" as it is, to match the inner decoding.
 */
#include "text/url_codec.h"

namespace kx {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool NeedsEscape(unsigned char c)
{
    switch (c) {
    case '%':
    case '&':
    case '#':
    case '+':
    case '=':
    case '?':
    case '"':
        return true;
    default:
        return c < 0x20 || c == 0x7F;
    }
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Each flagged byte becomes `percent` plus its two hex digits: '&' (0x26) gives "%2526" with "%25"
// and "%26" with "%". Bytes 0x80 and up are never flagged, so double-byte characters pass
// unchanged.
std::string Escape(std::string_view value, std::string_view percent)
{
    std::string out;
    out.reserve(value.size());
    for (unsigned char c : value) {
        if (NeedsEscape(c)) {
            out += percent;
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

} // namespace

std::string EncodeCommandValue(std::string_view value) { return Escape(value, "%25"); }

std::string EncodeQueryValue(std::string_view value) { return Escape(value, "%"); }

std::string FormEncode(std::string_view bytes)
{
    std::string out;
    // Every byte can grow to three, as in "%2F".
    out.reserve(bytes.size() * 3);
    for (unsigned char c : bytes) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string PercentDecode(std::string_view text, bool plusIsSpace)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A '%' without two hex digits after it is copied as it stands.
        if (c == '%' && i + 2 < text.size()) {
            int hi = HexValue(text[i + 1]);
            int lo = HexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                // "%2B" gives 2*16+11 = 43, a '+', which the plusIsSpace test below never sees
                // because of the continue.
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += (plusIsSpace && c == '+') ? ' ' : c;
    }
    return out;
}

const std::string* ParsedCommand::Find(std::string_view key) const
{
    // Linear scan, so with a repeated key the earliest pair wins.
    for (const auto& [k, v] : params)
        if (k == key)
            return &v;
    return nullptr;
}

bool ParseCommand(std::string_view text, ParsedCommand& out)
{
    constexpr std::string_view prefix = "shttp.";
    // Cleared first, so a text without the prefix leaves `out` empty.
    out = {};
    if (text.substr(0, prefix.size()) != prefix)
        return false;
    text.remove_prefix(prefix.size());
    std::size_t q = text.find('?');
    out.name = std::string(text.substr(0, q));
    if (q == std::string_view::npos)
        return true;
    text.remove_prefix(q);
    while (!text.empty() && text.front() == '?')
        text.remove_prefix(1);
    while (!text.empty()) {
        std::size_t amp = text.find('&');
        std::string_view pair = text.substr(0, amp);
        // Empty pieces from "&&" or a trailing "&" add no pair; keys are kept undecoded.
        if (!pair.empty()) {
            std::size_t eq = pair.find('=');
            std::string key(pair.substr(0, eq));
            std::string value = eq == std::string_view::npos
                ? std::string()
                : PercentDecode(pair.substr(eq + 1), false);
            out.params.emplace_back(std::move(key), std::move(value));
        }
        if (amp == std::string_view::npos)
            break;
        text.remove_prefix(amp + 1);
    }
    return true;
}

} // namespace kx
