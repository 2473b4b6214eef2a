#include "log_masker.h"

#include "url_codec.h"

#include <algorithm>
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

// The keys whose values are passwords, in any letter case.
constexpr std::string_view kPasswordKeys[] = {"password", "passwd", "pwd", "pw"};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Whether `c` stands at `i`, plainly (level 0) or percent-encoded `level` times ("%3D" is "="
// at level 1, "%253D" at level 2, ...): the length of what stands there, or 0.
std::size_t CharAt(std::string_view text, std::size_t i, char c, int& level)
{
    if (i >= text.size())
        return 0;
    if (text[i] == c) {
        level = 0;
        return 1;
    }
    if (text[i] != '%')
        return 0;
    const int hi = static_cast<unsigned char>(c) >> 4, lo = c & 15;
    std::size_t j = i + 1;
    level = 1;
    // "%", then "25" once for every further level, then the two hex digits of the character.
    while (j + 2 <= text.size()) {
        if (HexDigit(text[j]) == hi && HexDigit(text[j + 1]) == lo)
            return j + 2 - i;
        if (text[j] != '2' || text[j + 1] != '5')
            return 0;
        j += 2;
        ++level;
    }
    return 0;
}

// The length of the password key that starts at `i`, or 0. A key starts where no letter
// precedes it ("xpw" is another key; "?pw", "&pw", "%26pw" are password keys).
std::size_t PasswordKeyAt(std::string_view text, std::size_t i)
{
    if (i > 0 && IsLetter(text[i - 1]))
        return 0;
    for (std::string_view key : kPasswordKeys) {
        if (text.size() - i < key.size())
            continue;
        bool same = true;
        for (std::size_t k = 0; k < key.size() && same; ++k)
            same = std::tolower(static_cast<unsigned char>(text[i + k])) == key[k];
        if (same)
            return key.size();
    }
    return 0;
}

// Writes "***" for the value of every password key in `text`, whatever surrounds it and however
// often it was percent-encoded: a value ends at the first "&" encoded no deeper than its "=".
std::string MaskPasswordValues(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t keyLength = PasswordKeyAt(text, i);
        int level = 0;
        const std::size_t eqLength = keyLength ? CharAt(text, i + keyLength, '=', level) : 0;
        if (!eqLength) {
            out += text[i++];
            continue;
        }
        out.append(text.substr(i, keyLength + eqLength));
        out += "***";
        std::size_t p = i + keyLength + eqLength;
        int ampLevel = 0;
        while (p < text.size() && !(CharAt(text, p, '&', ampLevel) && ampLevel <= level))
            ++p;
        i = p;
    }
    return out;
}

constexpr std::size_t kTokenShown = 8;
// Session tokens are 32 hexadecimal digits; a run that long is taken for one wherever it stands.
constexpr std::size_t kTokenLength = 32;

bool IsHex(char c) { return HexDigit(c) >= 0; }

// A token cut to its first eight characters, "..." marking the cut.
void AppendCut(std::string& out, std::string_view token)
{
    out.append(token.substr(0, kTokenShown));
    if (token.size() > kTokenShown)
        out += "...";
}

// The length of a "session=" key that starts at `i` (any letter case, no letter before it), or
// 0: the note script's field that names the session by its command script or its token.
std::size_t SessionKeyAt(std::string_view text, std::size_t i)
{
    constexpr std::string_view key = "session=";
    if ((i > 0 && IsLetter(text[i - 1])) || text.size() - i < key.size())
        return 0;
    for (std::size_t k = 0; k < key.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(text[i + k])) != key[k])
            return 0;
    return key.size();
}

// Cuts short every session token in the decoded target, whatever form the request has: the path
// segment after a "/s/" (a command script, in origin or absolute form, or an address inside a
// parameter), the value of a "session" parameter that is the token alone, and any other run of
// 32 or more hexadecimal digits.
std::string MaskSessionTokens(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.substr(i, 3) == "/s/") {
            out += "/s/";
            i += 3;
            const std::size_t end = std::min(text.find_first_of("/?&#", i), text.size());
            AppendCut(out, text.substr(i, end - i));
            i = end;
            continue;
        }
        if (const std::size_t keyLength = SessionKeyAt(text, i)) {
            out.append(text.substr(i, keyLength));
            i += keyLength;
            const std::size_t end = std::min(text.find('&', i), text.size());
            const std::string_view value = text.substr(i, end - i);
            // A command script address is cut at its "/s/" as it is read on.
            if (value.find("/s/") == std::string_view::npos) {
                AppendCut(out, value);
                i = end;
            }
            continue;
        }
        if (IsHex(text[i])) {
            std::size_t end = i;
            while (end < text.size() && IsHex(text[end]))
                ++end;
            const std::string_view run = text.substr(i, end - i);
            if (run.size() >= kTokenLength)
                AppendCut(out, run);
            else
                out.append(run);
            i = end;
            continue;
        }
        out += text[i++];
    }
    return out;
}

} // namespace

std::string MaskTargetForLog(std::string_view target)
{
    // The target decoded once (path and each query pair), as the service reads it; then every
    // password value masked and every session token cut short; then escaped into one line of
    // printable ASCII.
    std::size_t q = target.find('?');
    std::string decoded = PercentDecode(target.substr(0, q), false);
    if (q != std::string_view::npos) {
        decoded += '?';
        std::string_view query = target.substr(q + 1);
        while (true) {
            std::size_t amp = query.find('&');
            std::string_view pair = query.substr(0, amp);
            std::size_t eq = pair.find('=');
            decoded += PercentDecode(pair.substr(0, eq), true);
            if (eq != std::string_view::npos) {
                decoded += '=';
                decoded += PercentDecode(pair.substr(eq + 1), true);
            }
            if (amp == std::string_view::npos)
                break;
            decoded += '&';
            query.remove_prefix(amp + 1);
        }
    }
    std::string out;
    AppendEscaped(out, MaskSessionTokens(MaskPasswordValues(decoded)));
    return out;
}

} // namespace kx::standin
