#include "search_index.h"

#include <optional>
#include <string>

namespace kx::standin {
namespace {

void AddItem(Connection& c, const DemoItem& item)
{
    c.Prepare("INSERT OR IGNORE INTO search_items(id, type, title, stock, code, item_time) "
              "VALUES(?, ?, ?, ?, ?, ?)")
        .Bind(1, item.id)
        .Bind(2, DemoContent::ItemTypeOf(item.channel))
        .Bind(3, item.title)
        .Bind(4, item.stockName)
        .Bind(5, item.stockCode)
        .Bind(6, item.time)
        .Run();
    if (c.Changes() == 0)
        return;
    c.Prepare("INSERT INTO search_fts(rowid, title, stock, code) VALUES(?, ?, ?, ?)")
        .Bind(1, item.id)
        .Bind(2, item.title)
        .Bind(3, item.stockName)
        .Bind(4, item.stockCode)
        .Run();
}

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

int SearchIndex::EnsureRange(const CivilDate& from, const CivilDate& to)
{
    const std::int64_t first = DaysFromCivil(from), last = DaysFromCivil(to);
    auto c = m_db.Acquire();
    int added = 0;
    // A month of days per transaction, so that other writers never wait long.
    std::optional<Transaction> tx;
    for (std::int64_t day = first; day <= last; ++day) {
        if ((day - first) % 31 == 0) {
            if (tx)
                tx->Commit();
            tx.emplace(*c);
        }
        CivilDate date = CivilFromDays(day);
        if (!DemoContent::InRange(date))
            continue;
        {
            auto q = c->Prepare("SELECT 1 FROM search_days WHERE day = ?");
            q.Bind(1, day);
            if (q.Step())
                continue;
        }
        for (Channel channel : {Channel::Tzrl, Channel::Ckzx})
            for (const auto& item : m_content.DayItems(channel, date)) {
                AddItem(*c, item);
                ++added;
            }
        c->Prepare("INSERT INTO search_days(day) VALUES(?)").Bind(1, day).Run();
        if (date.day == 1 || day == first) {
            const std::int64_t month = static_cast<std::int64_t>(date.year) * 12 + date.month - 1;
            auto q = c->Prepare("SELECT 1 FROM search_months WHERE month = ?");
            q.Bind(1, month);
            if (!q.Step()) {
                for (const auto& item : m_content.MonthItems(date.year, date.month)) {
                    AddItem(*c, item);
                    ++added;
                }
                c->Prepare("INSERT INTO search_months(month) VALUES(?)").Bind(1, month).Run();
            }
        }
    }
    if (tx)
        tx->Commit();
    MarkReady();
    return added;
}

void SearchIndex::MarkReady()
{
    {
        std::lock_guard lock(m_mutex);
        m_ready = true;
    }
    m_readyChanged.notify_all();
}

void SearchIndex::WaitReady()
{
    std::unique_lock lock(m_mutex);
    m_readyChanged.wait_for(lock, kReadyWait, [this] { return m_ready; });
}

std::vector<ItemRow> SearchIndex::Search(
    std::string_view wordsUtf8, WallTime now, std::size_t limit)
{
    std::vector<ItemRow> rows;
    WaitReady();
    std::vector<std::string> words = SplitWords(wordsUtf8);
    if (words.empty() || words.size() > kMaxWords)
        return rows;
    // The statement is assembled from fixed pieces only; every word is a bound parameter.
    std::string sql = "SELECT id, type, title, item_time FROM search_items WHERE 1";
    std::vector<std::string> params;
    for (const auto& word : words) {
        if (word.size() > kMaxWordBytes)
            return rows;
        if (m_db.HasTrigram() && Utf8Length(word) >= 3) {
            sql += " AND id IN (SELECT rowid FROM search_fts WHERE search_fts MATCH ?)";
            std::string phrase = "\"";
            for (char ch : word)
                phrase += ch == '"' ? std::string("\"\"") : std::string(1, ch);
            phrase += '"';
            params.push_back(std::move(phrase));
        } else {
            sql += " AND instr(lower(title || ' ' || stock || ' ' || code), lower(?)) > 0";
            params.push_back(word);
        }
    }
    sql += " ORDER BY abs(item_time - ?) , id LIMIT ?";
    auto c = m_db.Acquire();
    auto q = c->Prepare(sql);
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
