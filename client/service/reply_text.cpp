#include "service/reply_text.h"

#include "text/gb_scan.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace kx {
namespace {

bool IsBlank(unsigned char c) { return c >= 1 && c <= 32; }

bool IsBreakOrSpace(char c) { return c == '\r' || c == '\n' || c == ' '; }

// Escapes one run of CR, LF and space bytes. The line-break patterns are made of these bytes
// only and their replacement holds none of them, so no pattern can match across the edge of
// such a run: applying the patterns run by run gives what whole-text passes would give.
void EscapeRun(std::string_view run, std::string& out)
{
    if (run == " ") {
        out += "kong";
        return;
    }
    if (run == "\r\n") {
        out += "huiche";
        return;
    }
    static constexpr std::string_view kBreaks[] = {
        "\r\n   \r\n",
        "\r\n  \r\n",
        "\r\n \r\n",
        "\r\n\r\n\r\n\r\n",
        "\r\n\r\n\r\n",
        "\r\n\r\n",
        "\r\n",
        "\r",
        "\n",
    };
    // In order, each pattern over what the ones before left; "h" stands for a replaced break
    // while the run is worked on (a run holds no other letter).
    std::string work(run);
    for (std::string_view pattern : kBreaks)
        if (work.find(pattern) != std::string::npos)
            work = ReplaceAll(work, pattern, "h");
    for (char c : work)
        out += c == 'h' ? "huiche" : "kong";
}

} // namespace

GbString EscapeReply(std::string_view reply)
{
    static constexpr std::string_view kHuiche = "huiche";

    // One pass: text between runs of line breaks and spaces is copied as it is, each run is
    // escaped on its own, and tabs are dropped. Spaces and line breaks are never the second
    // byte of a character, so a byte search finds them.
    GbString text;
    text.reserve(reply.size() + reply.size() / 8 + 16);
    const std::size_t n = reply.size();
    for (std::size_t pos = 0;;) {
        const std::size_t hit = FindBreakOrSpace(reply, pos);
        text.append(reply.data() + pos, hit - pos);
        if (hit == n)
            break;
        std::size_t end = hit;
        while (end < n && IsBreakOrSpace(reply[end]))
            ++end;
        if (end == hit) {
            pos = hit + 1; // a tab
            continue;
        }
        EscapeRun(reply.substr(hit, end - hit), text);
        pos = end;
    }
    if (text.size() >= kHuiche.size()
        && text.compare(text.size() - kHuiche.size(), kHuiche.size(), kHuiche) == 0)
        text.resize(text.size() - kHuiche.size());
    if (text.starts_with("kong"))
        text.erase(0, 4);
    if (text.starts_with(kHuiche))
        text.erase(0, kHuiche.size());
    if (text == "konghuiche" || text == kHuiche || text == "\r\n" || text == "#13#10")
        text.clear();
    return text;
}

ReplyRecords::ReplyRecords(std::string_view reply)
{
    if (!reply.empty() && reply.back() == '|')
        reply.remove_suffix(1);
    m_escaped = EscapeReply(reply);
    SplitDelimitedViews(m_escaped, '|', m_records);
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
    if (!result.owned.empty())
        result.owned.clear();
    text = text.substr(0, FindZeroByte(text));
    if (text.size() > 4096) {
        // A long reply: size the list once (every delimiter byte at most ends one field).
        fields.reserve(CountByte(text, delimiter) + 2);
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
    const std::size_t n = field.size();
    const char* const data = field.data();
    std::size_t i = FindCharStart(field, 0, 'h', 'k');
    if (i == n)
        return GbString(field);
    // The result is never longer than the field: build it on the stack when it is short, so
    // that the text is allocated and copied once.
    char small[256];
    std::unique_ptr<char[]> large;
    char* const out
        = n <= sizeof small ? small : (large = std::make_unique_for_overwrite<char[]>(n)).get();
    std::size_t length = 0, copied = 0;
    auto copyUpTo = [&](std::size_t end) {
        std::memcpy(out + length, data + copied, end - copied);
        length += end - copied;
    };
    while (i < n) {
        if (n - i >= 6 && std::memcmp(data + i, "huiche", 6) == 0) {
            copyUpTo(i);
            out[length++] = '\r';
            out[length++] = '\n';
            i += 6;
            copied = i;
        } else if (n - i >= 4 && std::memcmp(data + i, "kong", 4) == 0) {
            copyUpTo(i);
            out[length++] = ' ';
            i += 4;
            copied = i;
        } else {
            ++i; // an ASCII letter: the next byte starts a character
        }
        i = FindCharStart(field, i, 'h', 'k');
    }
    copyUpTo(n);
    return GbString(out, length);
}

int ReplyInt(std::string_view field)
{
    std::string_view t = TrimView(field);
    // One sign at most: from_chars takes a '-' of its own, so a '+' before it must not go.
    if (t.size() > 1 && t.front() == '+' && t[1] != '-')
        t.remove_prefix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size())
        throw ReplyFormatError("'" + std::string(field) + "' is not a valid integer value");
    return value;
}

} // namespace kx
