#include "reply_text.h"

#include "gb_scan.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <stdexcept>

namespace kx {
namespace {

// Byte-wise replacement for patterns made of CR, LF, TAB and space: none of those bytes can
// be the second byte of a valid double-byte character, so a byte search is exact here. Answers
// false (and leaves `out` alone) when the pattern does not occur.
bool ReplaceBytes(std::string_view text, std::string_view from, std::string_view to, std::string& out)
{
    std::size_t hit = text.find(from);
    if (hit == std::string_view::npos)
        return false;
    std::size_t count = 0;
    for (std::size_t h = hit; h != std::string_view::npos; h = text.find(from, h + from.size()))
        ++count;
    out.clear();
    out.reserve(text.size() - count * from.size() + count * to.size());
    std::size_t pos = 0;
    do {
        out.append(text, pos, hit - pos);
        out.append(to);
        pos = hit + from.size();
        hit = text.find(from, pos);
    } while (hit != std::string_view::npos);
    out.append(text, pos);
    return true;
}

// Tabs removed and spaces written as "kong", in one pass into a buffer of the exact size.
std::string DropTabsAndSpellSpaces(std::string_view text)
{
    std::size_t spaces = 0, tabs = 0;
    for (const char* p = text.data(), *end = p + text.size();
         (p = static_cast<const char*>(std::memchr(p, ' ', end - p))); ++p)
        ++spaces;
    for (const char* p = text.data(), *end = p + text.size();
         (p = static_cast<const char*>(std::memchr(p, '\t', end - p))); ++p)
        ++tabs;
    std::string out;
    out.reserve(text.size() + spaces * 3 - tabs);
    std::size_t copied = 0;
    if (tabs == 0) {
        // The usual case: jump from space to space.
        for (const char *begin = text.data(), *end = begin + text.size(), *p = begin;
             (p = static_cast<const char*>(std::memchr(p, ' ', end - p))); ++p) {
            out.append(begin + copied, p - begin - copied);
            out += "kong";
            copied = static_cast<std::size_t>(p - begin) + 1;
        }
    } else {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c != ' ' && c != '\t')
                continue;
            out.append(text, copied, i - copied);
            if (c == ' ')
                out += "kong";
            copied = i + 1;
        }
    }
    out.append(text, copied);
    return out;
}

bool IsBlank(unsigned char c) { return c >= 1 && c <= 32; }

// What a reply's line breaks look like, from one look after every CR and a count of LFs:
// which of the replacement passes can find anything at all.
struct BreakShape {
    bool longBreaks = false; // CR LF followed by a space or a CR (the first six patterns)
    bool pairs = false;      // CR LF
    bool loneCr = false;     // CR not followed by LF
    bool loneLf = false;     // LF not preceded by CR
};

BreakShape ShapeOfBreaks(std::string_view text)
{
    BreakShape shape;
    std::size_t pairs = 0;
    for (const char *begin = text.data(), *end = begin + text.size(), *p = begin;
         (p = static_cast<const char*>(std::memchr(p, '\r', end - p))); ++p) {
        if (end - p >= 2 && p[1] == '\n') {
            ++pairs;
            if (end - p >= 3 && (p[2] == ' ' || p[2] == '\r'))
                shape.longBreaks = true;
        } else {
            shape.loneCr = true;
        }
    }
    std::size_t lfs = 0;
    for (const char *begin = text.data(), *end = begin + text.size(), *p = begin;
         (p = static_cast<const char*>(std::memchr(p, '\n', end - p))); ++p)
        ++lfs;
    shape.pairs = pairs > 0;
    shape.loneLf = lfs > pairs;
    return shape;
}

} // namespace

GbString EscapeReply(std::string_view reply)
{
    static constexpr std::string_view kHuiche = "huiche";
    static constexpr std::string_view kBreaks[] = {
        "\r\n   \r\n", "\r\n  \r\n", "\r\n \r\n", "\r\n\r\n\r\n\r\n", "\r\n\r\n\r\n",
        "\r\n\r\n",    "\r\n",       "\r",        "\n",
    };

    // Each pass reads the result of the one before; the reply itself is copied only once.
    std::string buffers[2];
    std::string_view current = reply;
    int next = 0;
    if (reply.find('\r') != std::string_view::npos || reply.find('\n') != std::string_view::npos) {
        // Passes that cannot find anything are skipped. The CR LF patterns consume whole
        // pairs, so the lone CRs and LFs of the reply are the ones left for the last two.
        const BreakShape shape = ShapeOfBreaks(reply);
        for (std::size_t k = 0; k < std::size(kBreaks); ++k) {
            const bool possible = k < 6 ? shape.longBreaks
                                 : k == 6 ? shape.pairs
                                 : k == 7 ? shape.loneCr
                                          : shape.loneLf;
            if (!possible)
                continue;
            const std::string_view pattern = kBreaks[k];
            if (ReplaceBytes(current, pattern, kHuiche, buffers[next])) {
                current = buffers[next];
                next ^= 1;
            }
        }
    }
    GbString text = DropTabsAndSpellSpaces(current);
    if (text.size() >= kHuiche.size() && text.compare(text.size() - kHuiche.size(), kHuiche.size(), kHuiche) == 0)
        text.resize(text.size() - kHuiche.size());
    if (text.starts_with("kong"))
        text.erase(0, 4);
    if (text.starts_with(kHuiche))
        text.erase(0, kHuiche.size());
    if (text == "konghuiche" || text == kHuiche || text == "\r\n" || text == "#13#10")
        text.clear();
    return text;
}

FieldViews SplitDelimitedViews(std::string_view text, char delimiter)
{
    FieldViews result;
    SplitDelimitedViews(text, delimiter, result);
    return result;
}

void SplitDelimitedViews(std::string_view text, char delimiter, FieldViews& result)
{
    auto& fields = result.fields;
    fields.clear();
    result.owned.clear();
    text = text.substr(0, text.find('\0'));
    if (text.size() > 4096) {
        // A long reply: size the list once (every delimiter byte at most ends one field).
        std::size_t count = 1;
        for (const char *p = text.data(), *end = p + text.size();
             (p = static_cast<const char*>(std::memchr(p, delimiter, end - p))); ++p)
            ++count;
        fields.reserve(count + 1);
    } else if (fields.capacity() < 8) {
        fields.reserve(8);
    }
    const std::size_t n = text.size();
    std::size_t p = 0;
    auto skipBlanks = [&] {
        while (p < n && IsBlank(static_cast<unsigned char>(text[p])))
            ++p;
    };

    skipBlanks();
    while (p < n) {
        if (text[p] == '"') {
            const std::size_t start = ++p;
            bool doubled = false;
            std::size_t end = n;
            while (p < n) {
                if (text[p] == '"') {
                    if (p + 1 < n && text[p + 1] == '"') {
                        doubled = true;
                        p += 2;
                        continue;
                    }
                    end = p++;
                    break;
                }
                p += GbCharLength(text, p);
            }
            std::string_view quoted = text.substr(start, std::min(end, n) - start);
            if (doubled) {
                // "" inside quotes stands for one quote: this field needs its own bytes.
                result.owned.push_back(ReplaceAll(quoted, "\"\"", "\""));
                fields.emplace_back(result.owned.back());
            } else {
                fields.push_back(quoted);
            }
        } else {
            const std::size_t start = p;
            p = FindFieldEnd(text, p, delimiter);
            fields.push_back(text.substr(start, p - start));
        }
        skipBlanks();
        if (p < n && text[p] == delimiter) {
            if (p + 1 == n)
                fields.emplace_back();
            ++p;
            skipBlanks();
        }
    }
}

std::vector<GbString> SplitDelimited(std::string_view text, char delimiter)
{
    FieldViews views = SplitDelimitedViews(text, delimiter);
    return std::vector<GbString>(views.fields.begin(), views.fields.end());
}

GbString UnescapeField(std::string_view field)
{
    // One pass, restoring "huiche" before "kong" where both could start: the two tokens never
    // overlap, so this equals replacing every "huiche" first and every "kong" after it.
    std::size_t i = FindCharStart(field, 0, 'h', 'k');
    if (i == field.size())
        return GbString(field);
    GbString out;
    out.reserve(field.size());
    std::size_t copied = 0;
    for (; i < field.size();
         i = FindCharStart(field, i, 'h', 'k')) {
        if (field.compare(i, 6, "huiche") == 0) {
            out.append(field, copied, i - copied);
            out += "\r\n";
            i += 6;
            copied = i;
        } else if (field.compare(i, 4, "kong") == 0) {
            out.append(field, copied, i - copied);
            out += ' ';
            i += 4;
            copied = i;
        } else {
            ++i; // an ASCII letter: the next byte starts a character
        }
    }
    out.append(field, copied);
    return out;
}

int ReplyInt(std::string_view field)
{
    std::string_view t = TrimView(field);
    if (!t.empty() && t.front() == '+')
        t.remove_prefix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size())
        throw ReplyFormatError("'" + std::string(field) + "' is not a valid integer value");
    return value;
}

} // namespace kx
