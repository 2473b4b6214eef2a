// The readers of the workspace lists and of the search reply.
//
// Properties:
//  - a favourites, search or stock reply written from records (titles with GB2312 text,
//    single spaces, line breaks in remarks) reads back as those records;
//  - any bytes either read or raise ReplyFormatError, and a search reply always sizes its
//    list by its elements.

#include "check.h"
#include "items/search_reply.h"
#include "service/reply_text.h"
#include "text/gb_text.h"
#include "workspace/collect_list.h"
#include "workspace/stock_list.h"

#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <vector>

namespace {

using kx::GbString;

// A text of GB2312 characters (both bytes 0xA1 and up), letters other than those of the
// escape words, digits and, inside, single spaces.
GbString Text(FuzzedDataProvider& provider, bool spaces)
{
    GbString text;
    for (int n = provider.ConsumeIntegralInRange(1, 10); n > 0; --n) {
        switch (provider.ConsumeIntegralInRange(0, 3)) {
        case 0:
            // Both bytes are 0xA1 or above, so neither can be a space, '^', '|' or a letter of the
            // escape words.
            text += static_cast<char>(provider.ConsumeIntegralInRange(0xB0, 0xF7));
            text += static_cast<char>(provider.ConsumeIntegralInRange(0xA1, 0xFE));
            break;
        case 1:
            // None of these letters occurs in "kong" or "huiche", so no run of them can be
            // mistaken for an escape word.
            text += provider.PickValueInArray({'a', 'b', 'x', 'Z', '-', ':', '.', '/'});
            break;
        case 2:
            text += static_cast<char>('0' + provider.ConsumeIntegralInRange(0, 9));
            break;
        default:
            // A space goes only after a non-space, so spaces stay single and never lead; trailing
            // ones are dropped below.
            if (spaces && !text.empty() && text.back() != ' ')
                text += ' ';
        }
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    // A text that came out empty becomes "t", so every field holds at least one character.
    return text.empty() ? "t" : text;
}

// Spaces would end a field when the reply is split, so they travel as "kong", which the readers
// turn back into a space.
GbString Escape(const GbString& text) { return kx::ReplaceAll(text, " ", "kong"); }

struct Record {
    std::int32_t id;
    std::int32_t type;
    GbString title;
    GbString time;
};

void RoundTrip(FuzzedDataProvider& provider)
{
    std::vector<Record> records;
    for (int n = provider.ConsumeIntegralInRange(1, 8); n > 0; --n)
        records.push_back({provider.ConsumeIntegral<std::int32_t>(),
            provider.ConsumeIntegralInRange(0, 9), Text(provider, true), Text(provider, true)});
    std::vector<GbString> times;
    // Records each time text the reader passes in and returns its 1-based position as the date, so
    // times[i] holds what the reader handed over for record i.
    auto readDate = [&times](std::string_view text) {
        times.emplace_back(text);
        return static_cast<kx::DateTime>(times.size());
    };

    std::string collects, search;
    for (const Record& r : records) {
        // A favourites line is id^type^title^time|; the search line is the same with type before
        // id.
        const GbString rest = "^" + Escape(r.title) + "^" + Escape(r.time) + "|";
        collects += std::to_string(r.id) + "^" + std::to_string(r.type) + rest;
        search += std::to_string(r.type) + "^" + std::to_string(r.id) + rest;
    }
    search += "|";
    const std::vector<kx::TCollect> read = kx::ReadCollects(collects, readDate);
    Check(read.size() == records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        Check(read[i].id == records[i].id && read[i].type == records[i].type);
        // Comparing times[i] also proves the reader calls readDate once per record, in order.
        Check(read[i].title == records[i].title && times[i] == records[i].time);
    }

    times.clear();
    std::vector<kx::TCollect> found;
    const kx::SearchReadResult result = kx::ReadSearchReply(search, found, readDate);
    Check(result.parsed == static_cast<int>(records.size()));
    // The reader sizes `found` by the element count it reports, not by how many records it parsed.
    Check(found.size() == static_cast<std::size_t>(result.elements));
    for (std::size_t i = 0; i < records.size(); ++i) {
        Check(found[i].id == records[i].id && found[i].type == records[i].type);
        Check(found[i].title == records[i].title && times[i] == records[i].time);
    }

    // Stocks: tags in any letter case, a remark with line breaks.
    std::string stocks;
    std::vector<kx::TUserStock> written;
    for (const Record& r : records) {
        const GbString info = r.title + "\r\n" + r.time;
        // Opening tags vary in case and closing tags mix "</id>" with "</StockCode>", so tags must
        // match without regard to ASCII case.
        const char* open = provider.ConsumeBool() ? "<ID>" : "<id>";
        stocks += std::string(open) + std::to_string(r.id) + "</id><stockcode>" + Escape(r.time)
            + "</StockCode><info>" + kx::ReplaceAll(Escape(info), "\r\n", "huiche") + "</info>|";
        written.push_back({r.id, r.time, info});
    }
    const std::vector<kx::TUserStock> stockList = kx::ReadUserStocks(stocks);
    // The trailing '|' after the last record leaves one more piece, read as an extra entry.
    Check(stockList.size() == written.size() + 1); // the closing empty piece
    for (std::size_t i = 0; i < written.size(); ++i) {
        Check(stockList[i].id == written[i].id && stockList[i].stockcode == written[i].stockcode);
        Check(stockList[i].info == written[i].info);
    }
}

void AnyBytes(FuzzedDataProvider& provider)
{
    const std::string reply = provider.ConsumeRemainingBytesAsString();
    // Dates are ignored here; only structure is under test.
    auto readDate = [](std::string_view) { return kx::DateTime {}; };
    // Only ReplyFormatError is caught; any other exception or crash ends the run as a broken
    // property.
    try {
        kx::ReadCollects(reply, readDate);
    } catch (const kx::ReplyFormatError&) {
    }
    // Starting with one element shows that a reply that has data replaces the list's size instead
    // of appending to it.
    std::vector<kx::TCollect> found {kx::TCollect {}};
    try {
        const kx::SearchReadResult result = kx::ReadSearchReply(reply, found, readDate);
        // For example, a one-byte reply must report no data, while any reply of two bytes or more
        // must not.
        Check(result.noData == (reply.size() < 2));
        Check(result.parsed <= result.elements);
        if (!result.noData)
            Check(found.size() == static_cast<std::size_t>(result.elements));
    } catch (const kx::ReplyFormatError&) {
    }
    try {
        kx::ReadUserStocks(reply);
    } catch (const kx::ReplyFormatError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider provider(data, size);
    if (provider.ConsumeBool())
        RoundTrip(provider);
    else
        AnyBytes(provider);
    return 0;
}
