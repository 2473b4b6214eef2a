// The reply text of the service and the GB2312 scans under it.
//
// Properties:
//  - the fast scans (sixteen bytes at a time) find what a walk over the characters finds;
//  - splitting agrees with a plain reading of the splitting rule, as views and as copies;
//  - fields made of whole characters (a second byte may be "^" or "|") joined by the
//    delimiter split back into the same fields;
//  - restoring a field agrees with a plain replacement at character starts;
//  - integer fields agree with a plain decimal reading.

#include "check.h"
#include "service/reply_text.h"
#include "text/gb_scan.h"

#include <climits>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <vector>

namespace {

using kx::GbString;

std::size_t CharLength(std::string_view text, std::size_t at)
{
    const auto c = static_cast<unsigned char>(text[at]);
    return c >= 0x81 && c <= 0xFE && at + 1 < text.size() ? 2 : 1;
}

bool IsBlank(unsigned char c) { return c >= 1 && c <= 32; }

// The first character start at or after `from` whose byte satisfies `hit`.
template <typename Hit> std::size_t WalkTo(std::string_view text, std::size_t from, Hit hit)
{
    for (std::size_t i = from; i < text.size(); i += CharLength(text, i)) {
        if (hit(static_cast<unsigned char>(text[i])))
            return i;
    }
    return text.size();
}

void CheckScans(std::string_view text, char a, char b)
{
    // Every character start is a valid start for the scans.
    for (std::size_t from = 0; from < text.size(); from += CharLength(text, from)) {
        Check(kx::FindFieldEnd(text, from, a) == WalkTo(text, from, [a](unsigned char c) {
            return c <= 32 || c == static_cast<unsigned char>(a);
        }));
        Check(kx::FindCharStart(text, from, a, b) == WalkTo(text, from, [a, b](unsigned char c) {
            return c == static_cast<unsigned char>(a) || c == static_cast<unsigned char>(b);
        }));
    }
    const std::size_t zero = text.find('\0');
    Check(kx::FindZeroByte(text) == (zero == std::string_view::npos ? text.size() : zero));
    std::size_t count = 0;
    for (char c : text)
        count += c == a;
    Check(kx::CountByte(text, a) == count);
    std::size_t from = text.size() / 3;
    std::size_t expected = text.size();
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n' || text[i] == '\t' || text[i] == ' ') {
            expected = i;
            break;
        }
    }
    Check(kx::FindBreakOrSpace(text, from) == expected);
}

// The splitting rule read plainly: blanks (codes 1 to 32) skipped before and after each field;
// a field is a quoted string ("" for one quote, an unclosed one taking the rest) or the run of
// characters up to a blank or the delimiter; the delimiter after a field is taken, and when it
// is the very last byte it adds an empty field. The text ends at its first NUL byte.
std::vector<GbString> ReferenceSplit(std::string_view text, char delimiter)
{
    text
        = text.substr(0, text.find('\0') == std::string_view::npos ? text.size() : text.find('\0'));
    std::vector<GbString> fields;
    std::size_t p = 0;
    const std::size_t n = text.size();
    auto skip = [&] {
        while (p < n && IsBlank(static_cast<unsigned char>(text[p])))
            ++p;
    };
    skip();
    while (p < n) {
        GbString field;
        if (text[p] == '"') {
            ++p;
            while (p < n) {
                if (text[p] == '"') {
                    if (p + 1 < n && text[p + 1] == '"') {
                        field += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                const std::size_t len = CharLength(text, p);
                field.append(text.substr(p, len));
                p += len;
            }
        } else {
            while (p < n && !IsBlank(static_cast<unsigned char>(text[p])) && text[p] != delimiter) {
                const std::size_t len = CharLength(text, p);
                field.append(text.substr(p, len));
                p += len;
            }
        }
        fields.push_back(field);
        skip();
        if (p < n && text[p] == delimiter) {
            if (p + 1 == n)
                fields.emplace_back();
            ++p;
            skip();
        }
    }
    return fields;
}

GbString ReferenceUnescape(std::string_view field)
{
    GbString out;
    for (std::size_t i = 0; i < field.size();) {
        if (field.substr(i, 6) == "huiche") {
            out += "\r\n";
            i += 6;
        } else if (field.substr(i, 4) == "kong") {
            out += ' ';
            i += 4;
        } else {
            const std::size_t len = CharLength(field, i);
            out.append(field.substr(i, len));
            i += len;
        }
    }
    return out;
}

void CheckSplit(std::string_view text, char delimiter)
{
    const std::vector<GbString> expected = ReferenceSplit(text, delimiter);
    Check(kx::SplitDelimited(text, delimiter) == expected);
    kx::FieldViews views;
    views.fields.push_back("left over");
    kx::SplitDelimitedViews(text, delimiter, views);
    Check(std::vector<GbString>(views.fields.begin(), views.fields.end()) == expected);
}

// Fields of whole characters: printable ASCII other than the delimiter, the quote and blanks,
// or a lead byte with any second byte (which may be the delimiter).
void CheckJoinedFields(FuzzedDataProvider& provider, char delimiter)
{
    std::vector<GbString> fields;
    std::string joined;
    for (int n = provider.ConsumeIntegralInRange(1, 8); n > 0; --n) {
        GbString field;
        for (int c = provider.ConsumeIntegralInRange(0, 10); c > 0; --c) {
            if (provider.ConsumeBool()) {
                field += static_cast<char>(provider.ConsumeIntegralInRange(0x81, 0xFE));
                field += static_cast<char>(provider.ConsumeIntegralInRange(0x40, 0xFE));
            } else {
                char ch = static_cast<char>(provider.ConsumeIntegralInRange(33, 126));
                if (ch == delimiter || ch == '"')
                    ch = 'x';
                field += ch;
            }
        }
        if (!fields.empty())
            joined += delimiter;
        joined += field;
        fields.push_back(std::move(field));
    }
    if (joined.empty())
        fields.clear(); // an empty text has no fields
    Check(kx::SplitDelimited(joined, delimiter) == fields);
}

void CheckInteger(std::string_view text)
{
    std::string_view t = text;
    while (!t.empty() && static_cast<unsigned char>(t.front()) <= 32)
        t.remove_prefix(1);
    while (!t.empty() && static_cast<unsigned char>(t.back()) <= 32)
        t.remove_suffix(1);
    bool negative = false;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    bool valid = !t.empty();
    long long value = 0;
    for (char c : t) {
        if (c < '0' || c > '9') {
            valid = false;
            break;
        }
        value = value * 10 + (c - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 2; // out of range either way
    }
    if (negative)
        value = -value;
    valid = valid && value >= INT_MIN && value <= INT_MAX;
    try {
        const int read = kx::ReplyInt(text);
        Check(valid && read == value);
    } catch (const kx::ReplyFormatError&) {
        Check(!valid);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider provider(data, size);
    const char delimiter = provider.PickValueInArray({'^', '|', '@', ','});
    switch (provider.ConsumeIntegralInRange(0, 4)) {
    case 0:
        CheckJoinedFields(provider, delimiter);
        break;
    case 1: {
        const std::string text = provider.ConsumeRemainingBytesAsString();
        Check(kx::UnescapeField(text) == ReferenceUnescape(text));
        break;
    }
    case 2:
        CheckInteger(provider.ConsumeRemainingBytesAsString());
        break;
    case 3: {
        const char other = static_cast<char>(provider.ConsumeIntegral<std::uint8_t>());
        CheckScans(provider.ConsumeRemainingBytesAsString(), delimiter, other);
        break;
    }
    default: {
        const std::string text = provider.ConsumeRemainingBytesAsString();
        CheckSplit(text, delimiter);
        // A whole reply escaped for splitting still splits the same way both ways.
        CheckSplit(kx::EscapeReply(text), delimiter);
        break;
    }
    }
    return 0;
}
