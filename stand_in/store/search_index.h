#pragma once
// Search over the published items: titles, company names and stock codes of the tzrl, ckzx and
// qzxx items in an SQLite FTS5 index with the trigram tokenizer. Words of three or more
// characters use the index; shorter words (most Chinese words have two characters, which the
// trigram index cannot look up) use an index of every one- and two-character piece of the same
// text (search_short), so that no word costs a scan of all items. Every word must match.
// The index covers a window of days around today and grows as the calendar moves on. The first
// indexing of a new database takes about a second and runs in the background; searches wait for
// it (up to kReadyWait) so that they never see a half-built index.

#include "database.h"
#include "demo_content.h"
#include "records.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kx::standin {

class SearchIndex {
public:
    // The distinct pieces of one and two characters (code points) of `text`, ASCII letters in
    // lower case; pieces with white space or control characters are left out, as no search word
    // holds them.
    static std::vector<std::string> ShortGrams(std::string_view utf8);
    // Adds the pieces of one item's searchable fields to the short-word index; answers how many.
    static std::size_t AddGrams(Connection& c, std::int64_t id, const std::string& title,
        const std::string& stock, const std::string& code);
    // Makes the short-word index again from every stored item (a schema upgrade, a copy to
    // another database); answers how many pieces it holds.
    static std::int64_t RebuildGrams(Connection& c);

    static constexpr std::size_t kMaxWords = 5;
    static constexpr std::size_t kMaxWordBytes = 60;
    static constexpr std::chrono::seconds kReadyWait {10};

    SearchIndex(Database& db, const DemoContent& content)
        : m_db(db)
        , m_content(content)
    {
    }

    // Indexes every day from `from` to `to` (and their months) not indexed yet, and marks the
    // index ready. Answers how many items were added. Ends early, between two batches, once
    // `stop` is set (the service is stopping; what is indexed stays).
    int EnsureRange(
        const CivilDate& from, const CivilDate& to, const std::atomic<bool>* stop = nullptr);
    // Lets searches run on whatever is indexed (when indexing failed).
    void MarkReady();

    // Items matching all words of `wordsUtf8` (separated by spaces), nearest to `now` first.
    std::vector<ItemRow> Search(std::string_view wordsUtf8, WallTime now, std::size_t limit = 100);

private:
    void WaitReady();

    Database& m_db;
    const DemoContent& m_content;
    std::mutex m_mutex;
    std::condition_variable m_readyChanged;
    bool m_ready = false;
};

} // namespace kx::standin
