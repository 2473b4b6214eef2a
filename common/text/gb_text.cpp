#include "text/gb_text.h"

#include <cerrno>
#include <iconv.h>
#include <unordered_set>
#include <vector>

namespace kx {
namespace {

// One converter per direction and thread; iconv descriptors are not thread-safe.
class Converter {
public:
    Converter(const char* to, const char* from)
        : m_cd(iconv_open(to, from))
    {
    }
    ~Converter()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts `in`; on a byte sequence it cannot convert it writes `bad` and skips
    // `skip` bytes of input (one character's worth).
    template <typename SkipFn>
    std::string Run(std::string_view in, std::string_view bad, SkipFn skip)
    {
        std::string out;
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            return out;
        out.reserve(in.size() * 3 / 2 + 8);
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char buffer[4096];
        while (srcLeft > 0) {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            std::size_t rc = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, dst - buffer);
            if (rc == static_cast<std::size_t>(-1)) {
                if (errno == E2BIG)
                    continue;
                // EILSEQ or EINVAL (truncated sequence at the end): replace and go on.
                out.append(bad);
                std::size_t n = skip(std::string_view(src, srcLeft));
                src += n;
                srcLeft -= n;
                iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
            }
        }
        return out;
    }

private:
    iconv_t m_cd;
};

std::size_t SkipGbChar(std::string_view rest) { return GbCharLength(rest, 0); }

std::size_t SkipUtf8Char(std::string_view rest)
{
    std::size_t n = 1;
    while (n < rest.size() && (static_cast<unsigned char>(rest[n]) & 0xC0) == 0x80 && n < 4)
        ++n;
    return n;
}

// Whether a double-byte code (lead 0x81 to 0xFE, trail 0x40 to 0xFE but 0x7F) names a character:
// code page 936 leaves some 2,149 codes of that range unassigned (its user-defined areas and the
// empty cells of its symbol rows). The converter is asked once for every code.
bool IsAssignedPair(unsigned char lead, unsigned char trail)
{
    static const std::vector<bool> assigned = [] {
        std::vector<bool> table(126 * 191, false);
        iconv_t cd = iconv_open("UTF-8", "CP936");
        if (cd == reinterpret_cast<iconv_t>(-1))
            return table;
        for (int l = 0x81; l <= 0xFE; ++l)
            for (int t = 0x40; t <= 0xFE; ++t) {
                char in[2] = {static_cast<char>(l), static_cast<char>(t)};
                char out[8];
                char* src = in;
                char* dst = out;
                std::size_t srcLeft = 2, dstLeft = sizeof out;
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                table[(l - 0x81) * 191 + (t - 0x40)]
                    = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1)
                    && srcLeft == 0;
            }
        iconv_close(cd);
        return table;
    }();
    return assigned[(lead - 0x81) * 191 + (trail - 0x40)];
}

// The length of the well-formed UTF-8 character at the start of `rest`, or 0 when it is none
// (a stray continuation byte, a truncated or overlong sequence, a surrogate, beyond U+10FFFF).
std::size_t Utf8CharLength(std::string_view rest)
{
    const auto b = [rest](std::size_t i) { return static_cast<unsigned char>(rest[i]); };
    const unsigned char c = b(0);
    std::size_t n = c < 0x80     ? 1
        : c >= 0xC2 && c <= 0xDF ? 2
        : c >= 0xE0 && c <= 0xEF ? 3
        : c >= 0xF0 && c <= 0xF4 ? 4
                                 : 0;
    if (n == 0 || n > rest.size())
        return 0;
    for (std::size_t i = 1; i < n; ++i)
        if ((b(i) & 0xC0) != 0x80)
            return 0;
    if ((c == 0xE0 && b(1) < 0xA0) || (c == 0xED && b(1) >= 0xA0) || (c == 0xF0 && b(1) < 0x90)
        || (c == 0xF4 && b(1) >= 0x90))
        return 0;
    return n;
}

// One character through a converter that stops at the first failure: its bytes, or nothing.
std::optional<std::string> ConvertOne(iconv_t cd, std::string_view in)
{
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    char out[16];
    char* src = const_cast<char*>(in.data());
    char* dst = out;
    std::size_t srcLeft = in.size(), dstLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1) || srcLeft != 0)
        return std::nullopt;
    return std::string(out, static_cast<std::size_t>(dst - out));
}

// Strict converters of one thread (iconv descriptors are not thread-safe).
struct StrictPair {
    iconv_t toGb = iconv_open("CP936", "UTF-8");
    iconv_t fromGb = iconv_open("UTF-8", "CP936");
    StrictPair() = default;
    StrictPair(const StrictPair&) = delete;
    StrictPair& operator=(const StrictPair&) = delete;
    ~StrictPair()
    {
        for (iconv_t cd : {toGb, fromGb})
            if (cd != reinterpret_cast<iconv_t>(-1))
                iconv_close(cd);
    }
};

// The code of one non-ASCII character, or nothing. The converter's word alone is not enough:
// it writes some characters as nothing at all (the tag characters U+E0000 to U+E007F), so the
// code must also read back as the character itself.
std::optional<std::string> GbCodeOf(StrictPair& pair, std::string_view utf8Char)
{
    std::optional<std::string> code = ConvertOne(pair.toGb, utf8Char);
    if (!code || code->empty() || !IsValidGb(*code))
        return std::nullopt;
    const std::optional<std::string> back = ConvertOne(pair.fromGb, *code);
    if (!back || *back != utf8Char)
        return std::nullopt;
    return code;
}

bool IsPlainAscii(std::string_view text)
{
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

} // namespace

std::string GbToUtf8(std::string_view gb)
{
    if (IsPlainAscii(gb))
        return std::string(gb);
    thread_local Converter conv("UTF-8", "CP936");
    return conv.Run(gb, "\xEF\xBF\xBD", SkipGbChar);
}

GbString Utf8ToGb(std::string_view utf8)
{
    if (IsPlainAscii(utf8))
        return std::string(utf8);
    thread_local Converter conv("CP936", "UTF-8");
    return conv.Run(utf8, "?", SkipUtf8Char);
}

std::optional<GbString> Utf8ToGbExact(std::string_view utf8, std::vector<std::string>* unencodable)
{
    if (IsPlainAscii(utf8))
        return GbString(utf8);
    thread_local StrictPair pair;
    GbString out;
    out.reserve(utf8.size());
    bool lossless = true;
    std::unordered_set<std::string> named; // the characters put in `unencodable` already
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        const std::size_t n = Utf8CharLength(utf8.substr(i));
        const std::string_view ch = n ? utf8.substr(i, n) : std::string_view();
        const std::optional<std::string> code = n ? GbCodeOf(pair, ch) : std::nullopt;
        if (code) {
            out += *code;
        } else {
            lossless = false;
            std::string shown = n ? std::string(ch) : std::string("\xEF\xBF\xBD");
            if (unencodable && named.insert(shown).second)
                unencodable->push_back(std::move(shown));
        }
        i += n ? n : SkipUtf8Char(utf8.substr(i));
    }
    if (!lossless)
        return std::nullopt;
    return out;
}

bool IsValidGb(std::string_view gb)
{
    for (std::size_t i = 0; i < gb.size();) {
        auto c = static_cast<unsigned char>(gb[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (!IsGbLeadByte(c) || i + 1 >= gb.size())
            return false;
        auto t = static_cast<unsigned char>(gb[i + 1]);
        if (t < 0x40 || t == 0x7F || t == 0xFF || !IsAssignedPair(c, t))
            return false;
        i += 2;
    }
    return true;
}

std::string_view TrimView(std::string_view text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32)
        --e;
    return text.substr(b, e - b);
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    if (from.empty())
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    std::size_t copied = 0;
    while (i < text.size()) {
        // Matches only start on a character boundary, so the second byte of a double-byte
        // character never begins one.
        if (text[i] == from[0] && text.compare(i, from.size(), from) == 0) {
            out.append(text, copied, i - copied);
            out.append(to);
            i += from.size();
            copied = i;
        } else {
            i += GbCharLength(text, i);
        }
    }
    out.append(text, copied);
    return out;
}

} // namespace kx
