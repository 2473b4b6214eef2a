#pragma once
// A user's workspace lists: self-selected stocks, favourites and the work log (to-do and done
// entries). Every call names the user, and every change touches only that user's rows.

#include "database.h"
#include "records.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kx::standin {

struct WorkspaceLimits {
    int stocks = 500;
    int favourites = 2000;
    int worklog = 2000;
};

class WorkspaceStore {
public:
    WorkspaceStore(Database& db, WorkspaceLimits limits = {})
        : m_db(db)
        , m_limits(limits)
    {
    }

    // Nothing when the user's list is full.
    std::optional<std::int64_t> AddStock(
        std::int64_t uid, std::string_view code, std::string_view info, WallTime now);
    std::vector<StockRow> Stocks(std::int64_t uid);
    std::optional<StockRow> Stock(std::int64_t uid, std::int64_t id);
    int DeleteStocks(std::int64_t uid, const std::vector<std::int64_t>& ids);

    // Adds the items not yet among the favourites; answers how many were added.
    int AddFavourites(std::int64_t uid, const std::vector<ItemRow>& items, WallTime now);
    std::vector<ItemRow> Favourites(std::int64_t uid);
    int DeleteFavourites(std::int64_t uid, const std::vector<std::int64_t>& itemIds);

    std::optional<std::int64_t> AddWorklog(std::int64_t uid, bool done, std::string_view title,
        std::string_view info, WallTime due, WallTime now);
    std::vector<WorklogRow> Worklog(std::int64_t uid, bool done);
    std::optional<WorklogRow> WorklogEntry(std::int64_t uid, std::int64_t id);
    // Moves entries to the done list (done = true) or back to the to-do list.
    int MoveWorklog(std::int64_t uid, const std::vector<std::int64_t>& ids, bool done);
    // Deletes entries of the to-do list (done = false) or of the done list.
    int DeleteWorklog(std::int64_t uid, const std::vector<std::int64_t>& ids, bool done);

private:
    Database& m_db;
    WorkspaceLimits m_limits;
};

} // namespace kx::standin
