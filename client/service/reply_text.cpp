#include "reply_text.h"

#include <charconv>
#include <stdexcept>

namespace kx {
namespace {

// Byte-wise replacement for patterns made of CR, LF, TAB and space: none of those bytes can
// be the second byte of a double-byte character, so a byte search is exact here.
void ReplaceBytes(std::string& text, std::string_view from, std::string_view to)
{
    std::size_t hit = text.find(from);
    if (hit == std::string::npos)
        return;
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    std::size_t pos = 0;
    do {
        out.append(text, pos, hit - pos);
        out.append(to);
        pos = hit + from.size();
        hit = text.find(from, pos);
    } while (hit != std::string::npos);
    out.append(text, pos);
    text.swap(out);
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool IsBlank(unsigned char c) { return c >= 1 && c <= 32; }

} // namespace

GbString EscapeReply(std::string_view reply)
{
    static constexpr std::string_view kHuiche = "huiche";
    static constexpr std::string_view kBreaks[] = {
        "\r\n   \r\n", "\r\n  \r\n", "\r\n \r\n", "\r\n\r\n\r\n\r\n", "\r\n\r\n\r\n",
        "\r\n\r\n",    "\r\n",       "\r",        "\n",
    };

    GbString text(reply);
    if (text.find_first_of("\r\n") != std::string::npos)
        for (std::string_view pattern : kBreaks)
            ReplaceBytes(text, pattern, kHuiche);
    if (text.find('\t') != std::string::npos)
        std::erase(text, '\t');
    ReplaceBytes(text, " ", "kong");

    std::string_view view(text);
    if (view.size() >= kHuiche.size() && view.substr(view.size() - kHuiche.size()) == kHuiche)
        view.remove_suffix(kHuiche.size());
    if (StartsWith(view, "kong"))
        view.remove_prefix(4);
    if (StartsWith(view, kHuiche))
        view.remove_prefix(kHuiche.size());
    if (view == "konghuiche" || view == kHuiche || view == "\r\n" || view == "#13#10")
        return {};
    return GbString(view);
}

std::vector<GbString> SplitDelimited(std::string_view text, char delimiter)
{
    std::vector<GbString> fields;
    text = text.substr(0, text.find('\0'));
    const std::size_t n = text.size();
    std::size_t p = 0;
    auto skipBlanks = [&] {
        while (p < n && IsBlank(static_cast<unsigned char>(text[p])))
            ++p;
    };

    skipBlanks();
    while (p < n) {
        if (text[p] == '"') {
            GbString field;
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
                std::size_t len = GbCharLength(text, p);
                field.append(text, p, len);
                p += len;
            }
            fields.push_back(std::move(field));
        } else {
            const std::size_t start = p;
            while (p < n && static_cast<unsigned char>(text[p]) > 32 && text[p] != delimiter)
                p += GbCharLength(text, p);
            fields.emplace_back(text.substr(start, p - start));
        }
        skipBlanks();
        if (p < n && text[p] == delimiter) {
            if (p + 1 == n)
                fields.emplace_back();
            ++p;
            skipBlanks();
        }
    }
    return fields;
}

GbString UnescapeField(std::string_view field)
{
    if (field.find("huiche") == std::string_view::npos && field.find("kong") == std::string_view::npos)
        return GbString(field);
    return ReplaceAll(ReplaceAll(field, "huiche", "\r\n"), "kong", " ");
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
