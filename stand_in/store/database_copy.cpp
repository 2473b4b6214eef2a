/*
 * Copies the rows of a fixed list of tables from one database into another inside a single
 * transaction on the target. Each table's column list drives both the SELECT on the source and an
 * INSERT with one parameter per column. Each column's mark picks whether a value is read as an
 * integer or as text. Tables that number their own ids have the target told to continue after the
 * copied ids. The search index's short-word pieces are rebuilt on the target rather than copied.
 */
#include "database_copy.h"

#include "db_error.h"
#include "search_index.h"

#include <utility>

namespace kx::standin {
namespace {

// One table to copy: its name, its columns with their kinds, and whether the target's id numbering
// must be moved past the copied ids.
struct Table {
    const char* name;
    // The columns, each marked 'i' (integer) or 't' (text); ids are copied as they are.
    std::vector<std::pair<const char*, char>> columns;
    bool identity; // numbers its own ids: later rows must follow the copied ones
};

// Parents before the tables that refer to them.
const std::vector<Table>& Tables()
{
    static const std::vector<Table> tables = {
        {"accounts",
            {{"id", 'i'}, {"name", 't'}, {"pw_hash", 't'}, {"org_id", 'i'}, {"mobile", 't'},
                {"mail", 't'}, {"region", 't'}, {"account_mark", 't'}, {"created_at", 'i'},
                {"valid_until", 'i'}, {"login_count", 'i'}, {"last_login", 'i'},
                {"failed_logins", 'i'}, {"locked_until", 'i'}, {"suspended", 'i'},
                {"sms_quota", 'i'}, {"sms_balance", 'i'}},
            true},
        {"sessions",
            {{"token_hash", 't'}, {"uid", 'i'}, {"created_at", 'i'}, {"last_seen", 'i'},
                {"cpid", 't'}, {"sn", 't'}},
            false},
        {"stocks",
            {{"id", 'i'}, {"uid", 'i'}, {"stock_code", 't'}, {"info", 't'}, {"created_at", 'i'}},
            true},
        {"favourites",
            {{"id", 'i'}, {"uid", 'i'}, {"item_id", 'i'}, {"type", 'i'}, {"title", 't'},
                {"item_time", 'i'}, {"created_at", 'i'}},
            true},
        {"worklog",
            {{"id", 'i'}, {"uid", 'i'}, {"done", 'i'}, {"title", 't'}, {"info", 't'},
                {"due_time", 'i'}, {"made_time", 'i'}},
            true},
        {"reminders",
            {{"id", 'i'}, {"uid", 'i'}, {"type", 'i'}, {"item_id", 'i'}, {"title", 't'},
                {"category", 't'}, {"kind", 'i'}, {"target", 't'}, {"link", 't'},
                {"remind_time", 'i'}, {"popup", 'i'}, {"sms", 'i'}, {"begin_time", 'i'},
                {"end_day", 'i'}, {"per", 'i'}, {"pernum", 'i'}, {"next_call", 'i'},
                {"next_sms", 'i'}, {"stamp", 'i'}},
            true},
        {"sms_outbox",
            {{"id", 'i'}, {"uid", 'i'}, {"reminder_id", 'i'}, {"mobile", 't'}, {"text", 't'},
                {"created_at", 'i'}, {"status", 't'}},
            true},
        {"search_items",
            {{"id", 'i'}, {"type", 'i'}, {"title", 't'}, {"stock", 't'}, {"code", 't'},
                {"item_time", 'i'}},
            false},
        {"search_days", {{"day", 'i'}}, false},
        {"search_months", {{"month", 'i'}}, false},
    };
    return tables;
}

} // namespace

std::vector<std::pair<std::string, std::int64_t>> CopyDatabase(Database& from, Database& to)
{
    std::vector<std::pair<std::string, std::int64_t>> counts;
    auto source = from.Acquire();
    auto target = to.Acquire();
    // Everything below runs in one transaction on the target, committed only after the last table
    // and the rebuilt index, so a throw anywhere commits nothing.
    Transaction tx(*target);
    {
        auto q = target->Prepare("SELECT count(*) FROM accounts");
        q.Step();
        // Only accounts are checked: a target with no accounts but rows in other tables is still
        // copied into.
        if (q.Int(0) != 0)
            throw DbError(1, "the target database has accounts already: copy into an empty one");
    }
    for (const Table& table : Tables()) {
        std::string names, marks;
        for (const auto& [name, type] : table.columns) {
            // For search_days this builds "day" and "?", giving INSERT INTO search_days(day)
            // VALUES(?).
            names += (names.empty() ? "" : ", ") + std::string(name);
            marks += marks.empty() ? "?" : ", ?";
        }
        const std::string insertSql
            = std::string("INSERT INTO ") + table.name + "(" + names + ") VALUES(" + marks + ")";
        auto rows = source->Prepare("SELECT " + names + " FROM " + table.name);
        std::int64_t copied = 0;
        while (rows.Step()) {
            auto insert = target->Prepare(insertSql); // prepared once, reset after each row
            // Parameters count from 1 and result columns from 0, so column i is bound at i + 1. A
            // NULL in the source stays NULL, and the column's mark, not the stored value, picks
            // Int or Text.
            for (std::size_t i = 0; i < table.columns.size(); ++i) {
                const int column = static_cast<int>(i);
                if (rows.IsNull(column))
                    insert.BindNull(column + 1);
                else if (table.columns[i].second == 'i')
                    insert.Bind(column + 1, rows.Int(column));
                else
                    insert.Bind(column + 1, rows.Text(column));
            }
            insert.Run();
            ++copied;
        }
        // Done only after the whole table is in, so the next generated id follows the highest
        // copied one.
        if (table.identity)
            to.FollowIds(*target, table.name);
        counts.emplace_back(table.name, copied);
    }
    // The short-word index, made again from the items in the target's own form.
    const std::int64_t pieces = SearchIndex::RebuildGrams(*target);
    // The pieces count is the last entry of the returned list, after one entry per table in copy
    // order.
    counts.emplace_back("search_pieces", pieces);
    tx.Commit();
    return counts;
}

} // namespace kx::standin
