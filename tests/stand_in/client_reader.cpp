#include "client_reader.h"

#include "gb_text.h"

#include <stdexcept>

namespace kx::test {
namespace {

// Requires std::stoll to consume the whole text, so "12x" throws invalid_argument instead of
// giving 12. Empty or non-numeric text throws from stoll itself, and a value beyond long long
// throws out_of_range.
long long ToInt(const std::string& text)
{
    std::size_t used = 0;
    long long v = std::stoll(text, &used);
    if (used != text.size())
        throw std::invalid_argument("not a number: " + text);
    return v;
}

std::string DateText(std::string_view field)
{
    return ReplaceAll(UnescapeField(field), "kong", " ");
}

// Removes at most one '|'. Without this, SplitDelimited would add an empty last field after the
// final record.
std::string RemoveTrailingBar(std::string reply)
{
    if (!reply.empty() && reply.back() == '|')
        reply.pop_back();
    return reply;
}

// A record with too few '^' fields throws out_of_range naming the missing index, and the readers
// let it propagate.
const std::string& Field(const std::vector<std::string>& f, std::size_t i)
{
    if (i >= f.size())
        throw std::out_of_range("missing field " + std::to_string(i));
    return f[i];
}

} // namespace

std::string EscapeReply(std::string t)
{
    // The break patterns run longest first, so "\r\n\r\n" matches its own entry and becomes one
    // "huiche" rather than two from the single "\r\n".
    const char* breaks[] = {"\r\n   \r\n", "\r\n  \r\n", "\r\n \r\n", "\r\n\r\n\r\n\r\n",
        "\r\n\r\n\r\n", "\r\n\r\n", "\r\n", "\r", "\n"};
    for (const char* b : breaks)
        t = ReplaceAll(t, b, "huiche");
    t = ReplaceAll(t, "\t", "");
    t = ReplaceAll(t, " ", "kong");
    auto ends = [&](std::string_view s) {
        return t.size() >= s.size() && t.compare(t.size() - s.size(), s.size(), s) == 0;
    };
    // Cuts one trailing "huiche", then one leading "kong" and one leading "huiche", in that order,
    // so "konghuicheX" becomes "X".
    if (ends("huiche"))
        t.erase(t.size() - 6);
    if (t.rfind("kong", 0) == 0)
        t.erase(0, 4);
    if (t.rfind("huiche", 0) == 0)
        t.erase(0, 6);
    if (t == "konghuiche" || t == "huiche" || t == "\r\n" || t == "#13#10")
        t.clear();
    return t;
}

// An unquoted field ends at d or at any byte of 32 or less, and bytes 1..32 around fields are
// skipped. Bytes are copied in runs of GbCharLength's size, so a d byte inside such a run is not
// taken as a delimiter. A delimiter that is the last byte adds an empty field: "a|b|" gives "a",
// "b", "", and "a||b" gives "a", "", "b".
std::vector<std::string> SplitDelimited(std::string_view text, char d)
{
    std::vector<std::string> fields;
    std::size_t i = 0;
    auto skipBlank = [&] {
        while (i < text.size() && static_cast<unsigned char>(text[i]) >= 1
            && static_cast<unsigned char>(text[i]) <= 32)
            ++i;
    };
    skipBlank();
    while (i < text.size()) {
        std::string field;
        if (text[i] == '"') {
            ++i;
            while (i < text.size()) {
                if (text[i] == '"') {
                    // A doubled quote stands for one literal quote, and a lone quote closes the
                    // field. Text after it up to the delimiter becomes a field of its own:
                    // "\"ab\"c|d" gives "ab", "c", "d".
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                std::size_t n = GbCharLength(text, i);
                field.append(text.substr(i, n));
                i += n;
            }
        } else {
            while (i < text.size() && text[i] != d && static_cast<unsigned char>(text[i]) > 32) {
                std::size_t n = GbCharLength(text, i);
                field.append(text.substr(i, n));
                i += n;
            }
        }
        fields.push_back(field);
        skipBlank();
        if (i < text.size() && text[i] == d) {
            if (i + 1 == text.size())
                fields.emplace_back();
            ++i;
            skipBlank();
        }
    }
    return fields;
}

// Reverses EscapeReply's markers; tabs that EscapeReply removed are not restored.
std::string UnescapeField(std::string_view field)
{
    return ReplaceAll(ReplaceAll(field, "huiche", "\r\n"), "kong", " ");
}

// Records are type, id, title, time. The loop never parses the last element and stops at the first
// element shorter than two bytes, leaving later rows default. For "1^5^a^t|2^6^b^u|" the bar is
// stripped, the split gives two elements, and only the first becomes an entry.
std::vector<ShownItem> ReadSearch(std::string reply)
{
    std::vector<ShownItem> shown;
    reply = Trim(reply);
    if (reply.size() < 2)
        return shown;
    auto elements = SplitDelimited(EscapeReply(RemoveTrailingBar(reply)), '|');
    const std::size_t n = elements.size();
    std::vector<ShownItem> results(n);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (elements[i].size() < 2)
            break;
        auto f = SplitDelimited(elements[i], '^');
        results[i].type = static_cast<int>(ToInt(Field(f, 0)));
        results[i].id = ToInt(Field(f, 1));
        results[i].title = UnescapeField(Field(f, 2));
        results[i].time = DateText(Field(f, 3));
    }
    // The grid has n rows: the header and results 0 .. n-2.
    if (n > 0)
        shown.assign(results.begin(), results.begin() + static_cast<long>(n - 1));
    return shown;
}

// Same shape as ReadSearch, but a one-character reply already gives nothing, and parsing stops at
// the first element shorter than eight bytes.
std::vector<ShownItem> ReadStockInfo(std::string reply)
{
    std::vector<ShownItem> shown;
    reply = Trim(reply);
    if (reply.size() <= 1)
        return shown;
    auto pieces = SplitDelimited(EscapeReply(RemoveTrailingBar(reply)), '|');
    const std::size_t n = pieces.size();
    std::vector<ShownItem> entries(n);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (pieces[i].size() < 8)
            break;
        auto f = SplitDelimited(pieces[i], '^');
        entries[i].type = static_cast<int>(ToInt(Field(f, 0)));
        entries[i].id = ToInt(Field(f, 1));
        entries[i].title = UnescapeField(Field(f, 2));
        entries[i].time = DateText(Field(f, 3));
    }
    if (n > 0)
        shown.assign(entries.begin(), entries.begin() + static_cast<long>(n - 1));
    return shown;
}

// Fields run id, type, title, time. Every piece becomes an entry, so the count equals the number
// of pieces. An empty piece stops parsing, and it and later entries stay default.
std::vector<ShownItem> ReadFavourites(std::string reply)
{
    std::vector<ShownItem> list;
    reply = Trim(reply);
    if (reply.size() < 2)
        return list;
    auto pieces = SplitDelimited(EscapeReply(RemoveTrailingBar(reply)), '|');
    list.resize(pieces.size()); // one entry per piece; the grid shows them all
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].empty())
            break;
        auto f = SplitDelimited(pieces[i], '^');
        list[i].id = ToInt(Field(f, 0));
        list[i].type = static_cast<int>(ToInt(Field(f, 1)));
        list[i].title = UnescapeField(Field(f, 2));
        list[i].time = DateText(Field(f, 3));
    }
    return list;
}

// A record with fewer than six '^' fields makes the reader return an empty list, dropping entries
// already read. Fields are read up to index 10.
std::vector<ShownReminder> ReadReminders(std::string reply)
{
    std::vector<ShownReminder> list;
    reply = Trim(reply);
    if (reply.size() < 3)
        return list;
    auto pieces = SplitDelimited(EscapeReply(RemoveTrailingBar(reply)), '|');
    list.resize(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].empty())
            break;
        auto f = SplitDelimited(pieces[i], '^');
        if (f.size() < 6)
            return {};
        auto& r = list[i];
        r.id = ToInt(Field(f, 0));
        r.type = static_cast<int>(ToInt(Field(f, 1)));
        r.remindTime = DateText(Field(f, 2));
        r.popup = static_cast<int>(ToInt(Field(f, 3)));
        r.sms = static_cast<int>(ToInt(Field(f, 4)));
        r.beginTime = DateText(Field(f, 5));
        r.endTime = DateText(Field(f, 6));
        r.per = static_cast<int>(ToInt(Field(f, 7)));
        r.perNum = static_cast<int>(ToInt(Field(f, 8)));
        r.title = UnescapeField(Field(f, 9));
        r.stamp = DateText(Field(f, 10));
    }
    return list;
}

// Has no length check: an empty reply splits into no pieces and gives an empty list. "A|B" parses
// both pieces, but only A's entry is returned.
std::vector<ShownWorklog> ReadWorklog(std::string reply)
{
    reply = Trim(reply);
    auto pieces = SplitDelimited(EscapeReply(RemoveTrailingBar(reply)), '|');
    std::vector<ShownWorklog> list(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].empty())
            break;
        auto f = SplitDelimited(pieces[i], '^');
        list[i].id = ToInt(Field(f, 0));
        list[i].title = UnescapeField(Field(f, 1));
        list[i].kind = static_cast<int>(ToInt(Field(f, 2)));
        list[i].due = DateText(Field(f, 3));
        list[i].made = DateText(Field(f, 4));
    }
    // The grid gets as many rows as the list has entries, the header included.
    if (!list.empty())
        list.pop_back();
    return list;
}

// Splits the trimmed reply without EscapeReply or bar removal, then unescapes each piece before
// reading its tags; an empty id reads as 0.
std::vector<ShownStock> ReadStocks(std::string reply)
{
    std::vector<ShownStock> list;
    reply = Trim(reply);
    if (reply.empty())
        return list;
    // Tags are found in a lowercased copy, so they match in any case, while the value is cut from
    // the original piece and keeps its case. ASCII lowercasing keeps byte positions equal. A
    // missing tag, or a close before the open, gives "".
    auto tag = [](const std::string& piece, const std::string& name) {
        std::string lower;
        for (char c : piece)
            lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        std::size_t b = lower.find("<" + name + ">");
        std::size_t e = lower.find("</" + name + ">");
        if (b == std::string::npos || e == std::string::npos || e < b)
            return std::string();
        b += name.size() + 2;
        return Trim(std::string_view(piece).substr(b, e - b));
    };
    for (const auto& raw : SplitDelimited(reply, '|')) {
        std::string piece = UnescapeField(raw);
        ShownStock s;
        std::string id = tag(piece, "id");
        s.id = id.empty() ? 0 : ToInt(id);
        s.code = tag(piece, "stockcode");
        s.info = UnescapeField(tag(piece, "info"));
        list.push_back(s);
    }
    // Rows: as many as pieces (at least 2, header included); entry i is in row i+1.
    const std::size_t rows = std::max<std::size_t>(list.size(), 2);
    std::vector<ShownStock> shown;
    // With three entries, rows is 3 and entries 0 and 1 are kept; with one entry, rows is 2 and
    // that entry is kept.
    for (std::size_t i = 0; i + 1 < rows && i < list.size(); ++i)
        shown.push_back(list[i]);
    return shown;
}

std::optional<std::vector<std::string>> ReadLoginFields(std::string reply)
{
    // The '^' check runs on the raw, untrimmed reply, and the fields are returned still escaped.
    if (reply.find('^') == std::string::npos)
        return std::nullopt;
    return SplitDelimited(EscapeReply(reply), '^');
}

// Needs at least three '^' fields, and the first must be a number or ToInt throws. The html stays
// escaped, which is why the marker spells its space as "kong". The link is the text after the
// marker less its last four characters, or empty when fewer than four remain.
std::optional<ShownCall> ReadCall(std::string reply)
{
    auto f = SplitDelimited(EscapeReply(Trim(reply)), '^');
    if (f.size() <= 2)
        return std::nullopt;
    ShownCall call;
    call.kind = static_cast<int>(ToInt(f[0]));
    call.target = f[1];
    call.html = f[2];
    const std::string marker = "<br/><akonghref=\"";
    std::size_t p = call.html.find(marker);
    if (p != std::string::npos) {
        std::string rest = call.html.substr(p + marker.size());
        call.link = rest.size() >= 4 ? rest.substr(0, rest.size() - 4) : std::string();
    }
    return call;
}

} // namespace kx::test
