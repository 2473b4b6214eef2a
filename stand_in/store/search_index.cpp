/*
 * Builds and queries the item search tables. EnsureRange walks a day range in month-sized
 * transactions, takes each day's and month's items from DemoContent and stores them through
 * AddItems. AddItems either sends one bulk text or falls back to AddItem, which writes the item
 * row, the SQLite full-text row and the short pieces from AddGrams. ShortGrams and CodePoints cut
 * text into one- and two-code-point pieces, which serve words too short for a trigram index.
 * Search blocks in WaitReady until MarkReady has run or kReadyWait passes, then builds one
 * statement with a condition per word, chosen by database kind and word length. The ready flag is
 * shared under m_mutex and signalled through m_readyChanged.
 */
#include "search_index.h"

#include <algorithm>
#include <optional>
#include <string>

namespace kx::standin {
namespace {

// `fullText`: SQLite's full-text table is kept beside the items (PostgreSQL's trigram index
// follows the table by itself).
void AddItem(Connection& c, const DemoItem& item, bool fullText)
{
    // ON CONFLICT DO NOTHING turns a second add of the same id into a no-op. Changes() then reads
    // 0, and the full-text and piece rows are not written a second time.
    c.Prepare("INSERT INTO search_items(id, type, title, stock, code, item_time) "
              "VALUES(?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING")
        .Bind(1, item.id)
        .Bind(2, DemoContent::ItemTypeOf(item.channel))
        .Bind(3, item.title)
        .Bind(4, item.stockName)
        .Bind(5, item.stockCode)
        .Bind(6, item.time)
        .Run();
    if (c.Changes() == 0)
        return;
    if (fullText)
        c.Prepare("INSERT INTO search_fts(rowid, title, stock, code) VALUES(?, ?, ?, ?)")
            .Bind(1, item.id)
            .Bind(2, item.title)
            .Bind(3, item.stockName)
            .Bind(4, item.stockCode)
            .Run();
    // Pieces are added for both databases; AddGrams picks its statement by what the connection
    // offers.
    SearchIndex::AddGrams(c, item.id, item.title, item.stockName, item.stockCode);
}

// The code points of `text` as byte strings, ASCII letters in lower case.
std::vector<std::string> CodePoints(std::string_view text)
{
    std::vector<std::string> points;
    // The lead byte alone sets the length: F0 and above four bytes, E0 three, C0 two, anything
    // else (ASCII or a stray continuation byte) one. substr clamps a sequence cut off at the end.
    // Example: the bytes E4 B8 AD 41 give the pieces E4 B8 AD and "a".
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 1;
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0)
            n = 4;
        else if (lead >= 0xE0)
            n = 3;
        else if (lead >= 0xC0)
            n = 2;
        std::string point(text.substr(i, n));
        // Only single ASCII bytes are lowered; letters of other scripts keep their case, and query
        // words are lowered the same way.
        if (point.size() == 1 && point[0] >= 'A' && point[0] <= 'Z')
            point[0] = static_cast<char>(point[0] - 'A' + 'a');
        points.push_back(std::move(point));
        i += n;
    }
    return points;
}

// White space and control characters, which split search words.
bool Splits(const std::string& point)
{
    // One-byte points up to 0x20 (space, tab, line feed and the other controls) split, as does the
    // ideographic space E3 80 80. This must agree with SplitWords, so that no query word holds a
    // piece the index left out.
    return (point.size() == 1 && static_cast<unsigned char>(point[0]) <= 0x20)
        || point == "\xE3\x80\x80";
}

// Pieces joined by U+001F, as the bulk statements take them.
std::string JoinGrams(const std::vector<std::string>& grams)
{
    // Example: {"a", "ab"} becomes "a", U+001F, "ab"; an empty list gives an empty text. U+001F is
    // 0x1F, which Splits drops, so no piece ever holds the separator.
    std::string joined;
    for (const auto& gram : grams)
        joined += (joined.empty() ? "" : "\x1F") + gram;
    return joined;
}

// Adds one day's or month's items. Where a statement costs a round trip (PostgreSQL), all items
// go in one statement, as one text of tab-separated fields and line-feed-separated rows.
void AddItems(Connection& c, const std::vector<DemoItem>& items, bool fullText)
{
    // A null BulkItemsSql means the connection has no bulk statement, and every item goes through
    // AddItem.
    const char* itemsSql = c.BulkItemsSql();
    auto plain
        = [](const std::string& text) { return text.find_first_of("\t\n") == std::string::npos; };
    std::string rows;
    for (const auto& item : items) {
        if (!itemsSql || !plain(item.title) || !plain(item.stockName) || !plain(item.stockCode)) {
            AddItem(c, item, fullText);
            continue;
        }
        // Seven fields per row: id, item type, title, stock name, stock code, time, and the pieces
        // joined by U+001F.
        rows += std::to_string(item.id) + '\t'
            + std::to_string(DemoContent::ItemTypeOf(item.channel)) + '\t' + item.title + '\t'
            + item.stockName + '\t' + item.stockCode + '\t' + std::to_string(item.time) + '\t'
            + JoinGrams(
                SearchIndex::ShortGrams(item.title + ' ' + item.stockName + ' ' + item.stockCode))
            + '\n';
    }
    // Items with tabs or line feeds were already written by AddItem. An empty text (no items, or
    // only such items) sends no statement.
    if (!rows.empty())
        c.Prepare(itemsSql).Bind(1, rows).Run();
}

// A piece as a token the full-text tokenizer keeps whole: its bytes in hex digits.
std::string HexToken(const std::string& piece)
{
    // Each byte becomes two lower-case hex digits, high nibble first: "a" (0x61) gives "61" and E4
    // B8 AD gives "e4b8ad". A token therefore holds only letters and digits and is twice as long
    // as the piece.
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string token;
    for (unsigned char b : piece) {
        token += kDigits[b >> 4];
        token += kDigits[b & 15];
    }
    return token;
}

// Counts code points by counting the bytes that are not continuation bytes (10xxxxxx): E4 B8 AD 61
// is four bytes and length 2.
std::size_t Utf8Length(std::string_view text)
{
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

std::vector<std::string> SplitWords(std::string_view text)
{
    std::vector<std::string> words;
    std::string current;
    auto flush = [&] {
        if (!current.empty())
            words.push_back(std::move(current));
        current.clear();
    };
    // Words keep their bytes and their case; runs of separators are dropped. "a  b" gives "a" and
    // "b", and a text of only spaces gives no words.
    for (std::size_t i = 0; i < text.size();) {
        // ASCII white space and the ideographic space U+3000 (E3 80 80) separate words.
        if (static_cast<unsigned char>(text[i]) <= 0x20) {
            flush();
            ++i;
        } else if (text.compare(i, 3, "\xE3\x80\x80") == 0) {
            flush();
            i += 3;
        } else {
            current += text[i++];
        }
    }
    flush();
    return words;
}

} // namespace

// Example "ab a": the points a, b, space, a give "a" and "ab" at the first, only "b" at the second
// (its neighbour splits) and "a" again at the last. Sorting and unique then leave a, ab, b. A
// point next to a separator or at the end yields only its one-point piece.
std::vector<std::string> SearchIndex::ShortGrams(std::string_view utf8)
{
    std::vector<std::string> grams;
    const auto points = CodePoints(utf8);
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (Splits(points[i]))
            continue;
        grams.push_back(points[i]);
        if (i + 1 < points.size() && !Splits(points[i + 1]))
            grams.push_back(points[i] + points[i + 1]);
    }
    // Sorting comes first because std::unique only drops adjacent duplicates.
    std::sort(grams.begin(), grams.end());
    grams.erase(std::unique(grams.begin(), grams.end()), grams.end());
    return grams;
}

std::size_t SearchIndex::AddGrams(Connection& c, std::int64_t id, const std::string& title,
    const std::string& stock, const std::string& code)
{
    // The fields are searched as one text with a space between them; a piece never spans it.
    const std::vector<std::string> grams = ShortGrams(title + ' ' + stock + ' ' + code);
    // Where the connection has a piece statement, the list goes in as one U+001F-joined text bound
    // with the id. Otherwise each piece becomes a hex token in a space-separated text stored in
    // search_short, whose rowid is the item id.
    if (const char* sql = c.ItemGramsSql()) {
        c.Prepare(sql).Bind(1, JoinGrams(grams)).Bind(2, id).Run();
        return grams.size();
    }
    std::string tokens;
    for (const auto& gram : grams)
        tokens += (tokens.empty() ? "" : " ") + HexToken(gram);
    c.Prepare("INSERT INTO search_short(rowid, pieces) VALUES(?, ?)")
        .Bind(1, id)
        .Bind(2, tokens)
        .Run();
    return grams.size();
}

std::int64_t SearchIndex::RebuildGrams(Connection& c)
{
    struct Item {
        std::int64_t id;
        std::string title, stock, code;
    };
    std::vector<Item> items;
    {
        // All items are read into memory, and the block ends the query before any write, so
        // AddGrams never writes while this read is still stepping on the same connection.
        auto q = c.Prepare("SELECT id, title, stock, code FROM search_items");
        while (q.Step())
            items.push_back({q.Int(0), q.Text(1), q.Text(2), q.Text(3)});
    }
    // The sum counts pieces per item, so a piece shared by several items counts once for each.
    std::int64_t pieces = 0;
    for (const auto& item : items)
        pieces
            += static_cast<std::int64_t>(AddGrams(c, item.id, item.title, item.stock, item.code));
    return pieces;
}

int SearchIndex::EnsureRange(
    const CivilDate& from, const CivilDate& to, const std::atomic<bool>* stop)
{
    // Dates become day numbers, so the loop can step one day at a time across month and year ends.
    const std::int64_t first = DaysFromCivil(from), last = DaysFromCivil(to);
    auto c = m_db.Acquire();
    int added = 0;
    // A month of days per transaction, so that other writers never wait long.
    std::optional<Transaction> tx;
    for (std::int64_t day = first; day <= last; ++day) {
        // A new transaction starts on day first, first+31, first+62 and so on: with first = 100,
        // days 100 to 130 share one. The previous transaction commits before the stop check, so a
        // stop keeps everything done so far and returns without MarkReady.
        if ((day - first) % 31 == 0) {
            if (tx)
                tx->Commit();
            if (stop && *stop)
                return added;
            tx.emplace(*c, WriteGate::Priority::Background);
        }
        CivilDate date = CivilFromDays(day);
        // A day out of DemoContent's range, or already in search_days, is skipped, and the month
        // check below is skipped with it.
        if (!DemoContent::InRange(date))
            continue;
        {
            auto q = c->Prepare("SELECT 1 FROM search_days WHERE day = ?");
            q.Bind(1, day);
            if (q.Step())
                continue;
        }
        for (Channel channel : {Channel::Tzrl, Channel::Ckzx}) {
            const auto items = m_content.DayItems(channel, date);
            AddItems(*c, items, !m_db.IsPostgres());
            // added counts every item handed to AddItems, whether or not its row already existed.
            added += static_cast<int>(items.size());
        }
        // The day mark goes into the same transaction as its items, so a commit stores both and an
        // aborted transaction stores neither.
        c->Prepare("INSERT INTO search_days(day) VALUES(?) ON CONFLICT DO NOTHING")
            .Bind(1, day)
            .Run();
        // A month's items are added once: on its first day, or on the first day of the range when
        // that falls mid-month.
        if (date.day == 1 || day == first) {
            // Months are counted from zero: year 10, month 3 gives 10*12+2 = 122. December of year
            // 10 gives 131 and January of year 11 gives 132, so consecutive months stay
            // consecutive keys.
            const std::int64_t month = static_cast<std::int64_t>(date.year) * 12 + date.month - 1;
            auto q = c->Prepare("SELECT 1 FROM search_months WHERE month = ?");
            q.Bind(1, month);
            if (!q.Step()) {
                const auto items = m_content.MonthItems(date.year, date.month);
                AddItems(*c, items, !m_db.IsPostgres());
                added += static_cast<int>(items.size());
                c->Prepare("INSERT INTO search_months(month) VALUES(?) ON CONFLICT DO NOTHING")
                    .Bind(1, month)
                    .Run();
            }
        }
    }
    // The last, partial batch commits here; only a run that reached the end of the range calls
    // MarkReady.
    if (tx)
        tx->Commit();
    MarkReady();
    return added;
}

void SearchIndex::MarkReady()
{
    {
        // The flag is set under the lock and the notify comes after the lock is released, so a
        // woken waiter never finds the flag unset.
        std::lock_guard lock(m_mutex);
        m_ready = true;
    }
    m_readyChanged.notify_all();
}

void SearchIndex::WaitReady()
{
    std::unique_lock lock(m_mutex);
    // The predicate covers a MarkReady that came before the wait, and spurious wakeups. After
    // kReadyWait (10 s), Search goes on with whatever is indexed.
    m_readyChanged.wait_for(lock, kReadyWait, [this] { return m_ready; });
}

std::vector<ItemRow> SearchIndex::Search(
    std::string_view wordsUtf8, WallTime now, std::size_t limit)
{
    std::vector<ItemRow> rows;
    WaitReady();
    std::vector<std::string> words = SplitWords(wordsUtf8);
    // No words, or more than kMaxWords (5), gives an empty result without a query.
    if (words.empty() || words.size() > kMaxWords)
        return rows;
    auto c = m_db.Acquire();
    // The statement is assembled from fixed pieces only; every word is a bound parameter.
    std::string sql = "SELECT id, type, title, item_time FROM search_items WHERE TRUE";
    std::vector<std::string> params;
    for (const auto& word : words) {
        // One word over kMaxWordBytes (60 bytes) empties the whole result; the word is not just
        // dropped.
        if (word.size() > kMaxWordBytes)
            return rows;
        // Length is counted in code points: a two-character Chinese word is 6 bytes yet takes the
        // short-piece branch.
        if (m_db.IsPostgres() && Utf8Length(word) >= 3) {
            // The trigram index of pg_trgm serves LIKE with the word inside.
            sql += " AND lower(title || ' ' || stock || ' ' || code) LIKE lower(?)";
            // %, _ and backslash are escaped with a backslash so that they match themselves: 50%x
            // gives %50\%x%.
            std::string pattern = "%";
            for (const auto& point : CodePoints(word))
                pattern += (point == "%" || point == "_" || point == "\\" ? "\\" : "") + point;
            params.push_back(pattern + "%");
        } else if (m_db.HasTrigram() && Utf8Length(word) >= 3) {
            sql += " AND id IN (SELECT rowid FROM search_fts WHERE search_fts MATCH ?)";
            // The word becomes one quoted FTS5 phrase with inner double quotes doubled: ab"c gives
            // "ab""c", so no query syntax inside it takes effect.
            std::string phrase = "\"";
            for (char ch : word)
                phrase += ch == '"' ? std::string("\"\"") : std::string(1, ch);
            phrase += '"';
            params.push_back(std::move(phrase));
        } else if (Utf8Length(word) <= 2) {
            // The condition text comes from the connection. The parameter is the word lowered as
            // ShortGrams lowers: Ab looks for ab, bound as is where pieces are stored as text,
            // otherwise as the quoted hex token "6162".
            sql += std::string(" AND ") + c->ShortWordCondition();
            std::string gram; // the word with its ASCII letters in lower case
            for (const auto& point : CodePoints(word))
                gram += point;
            params.push_back(c->ItemGramsSql() ? gram : '"' + HexToken(gram) + '"');
        } else {
            // Without a trigram index, a plain substring test on the joined fields, with both
            // sides lowered.
            sql += " AND instr(lower(title || ' ' || stock || ' ' || code), lower(?)) > 0";
            params.push_back(word);
        }
    }
    // Nearest to now first, in either direction; id breaks ties, so equal times come in a fixed
    // order.
    sql += " ORDER BY abs(item_time - ?) , id LIMIT ?";
    auto q = c->Prepare(sql);
    // Parameters bind in the order their placeholders were appended: the words, then now, then the
    // limit.
    int index = 1;
    for (const auto& p : params)
        q.Bind(index++, p);
    q.Bind(index++, now);
    q.Bind(index, static_cast<std::int64_t>(limit));
    while (q.Step())
        rows.push_back({q.Int(0), static_cast<int>(q.Int(1)), q.Text(2), q.Int(3)});
    return rows;
}

} // namespace kx::standin
