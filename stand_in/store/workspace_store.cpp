/*
 * Stores each user's stocks, favourites and work log entries, with every statement filtered by
 * uid. Each add counts the user's rows in the same transaction as its insert, and refuses or stops
 * at the WorkspaceLimits cap. Bulk moves and deletes go through ForEachId, which runs one
 * statement per id inside one transaction and sums the rows changed.
 */
#include "workspace_store.h"

namespace kx::standin {
namespace {

std::int64_t CountRows(Connection& c, const std::string& sql, std::int64_t uid)
{
    // Expects a count query whose only parameter is the uid; answers the first column of its
    // single row.
    auto q = c.Prepare(sql);
    q.Bind(1, uid);
    q.Step();
    return q.Int(0);
}

// Runs `sql` (parameters: uid, id) once per id inside one transaction; answers the rows changed.
int ForEachId(
    Database& db, const std::string& sql, std::int64_t uid, const std::vector<std::int64_t>& ids)
{
    // An empty list returns 0 without taking a connection or a transaction.
    if (ids.empty())
        return 0;
    auto c = db.Acquire();
    Transaction tx(*c);
    int changed = 0;
    for (std::int64_t id : ids) {
        c->Prepare(sql).Bind(1, uid).Bind(2, id).Run();
        // An id that is missing, belongs to another user or repeats in the list changes no row and
        // adds 0, so the answer can be smaller than ids.size().
        changed += c->Changes();
    }
    tx.Commit();
    return changed;
}

} // namespace

std::optional<std::int64_t> WorkspaceStore::AddStock(
    std::int64_t uid, std::string_view code, std::string_view info, WallTime now)
{
    auto c = m_db.Acquire();
    Transaction tx(*c);
    // The count and the insert share the transaction; a full list (500 by default) returns
    // nothing.
    if (CountRows(*c, "SELECT count(*) FROM stocks WHERE uid = ?", uid) >= m_limits.stocks)
        return std::nullopt;
    auto q = c->Prepare(
        "INSERT INTO stocks(uid, stock_code, info, created_at) VALUES(?, ?, ?, ?) RETURNING id");
    // RETURNING id makes the insert yield a row, which is read after Step.
    q.Bind(1, uid).Bind(2, code).Bind(3, info).Bind(4, now).Step();
    const std::int64_t id = q.Int(0);
    q.Run();
    tx.Commit();
    return id;
}

std::vector<StockRow> WorkspaceStore::Stocks(std::int64_t uid)
{
    std::vector<StockRow> rows;
    auto c = m_db.Acquire();
    auto q = c->Prepare("SELECT id, stock_code, info FROM stocks WHERE uid = ? ORDER BY id");
    q.Bind(1, uid);
    while (q.Step())
        rows.push_back({q.Int(0), q.Text(1), q.Text(2)});
    return rows;
}

std::optional<StockRow> WorkspaceStore::Stock(std::int64_t uid, std::int64_t id)
{
    auto c = m_db.Acquire();
    // Both uid and id must match, so another user's id reads as absent.
    auto q = c->Prepare("SELECT id, stock_code, info FROM stocks WHERE uid = ? AND id = ?");
    q.Bind(1, uid).Bind(2, id);
    if (!q.Step())
        return std::nullopt;
    return StockRow {q.Int(0), q.Text(1), q.Text(2)};
}

int WorkspaceStore::DeleteStocks(std::int64_t uid, const std::vector<std::int64_t>& ids)
{
    return ForEachId(m_db, "DELETE FROM stocks WHERE uid = ? AND id = ?", uid, ids);
}

int WorkspaceStore::AddFavourites(std::int64_t uid, const std::vector<ItemRow>& items, WallTime now)
{
    if (items.empty())
        return 0;
    auto c = m_db.Acquire();
    Transaction tx(*c);
    // count grows only by rows really inserted; an item already among the favourites adds 0 to
    // both counters. With a cap of 2000 and 1999 stored, the items [new A, B, new C] add A and
    // stop before B, answering 1.
    std::int64_t count = CountRows(*c, "SELECT count(*) FROM favourites WHERE uid = ?", uid);
    int added = 0;
    for (const auto& item : items) {
        if (count >= m_limits.favourites)
            break;
        c->Prepare("INSERT INTO favourites(uid, item_id, type, title, item_time, created_at) "
                   "VALUES(?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING")
            .Bind(1, uid)
            .Bind(2, item.id)
            .Bind(3, item.type)
            .Bind(4, item.title)
            .Bind(5, item.time)
            .Bind(6, now)
            .Run();
        added += c->Changes();
        count += c->Changes();
    }
    tx.Commit();
    return added;
}

std::vector<ItemRow> WorkspaceStore::Favourites(std::int64_t uid)
{
    std::vector<ItemRow> rows;
    auto c = m_db.Acquire();
    // Newest first; id DESC orders favourites added within the same second.
    auto q = c->Prepare("SELECT item_id, type, title, item_time FROM favourites WHERE uid = ? "
                        "ORDER BY created_at DESC, id DESC");
    q.Bind(1, uid);
    while (q.Step())
        rows.push_back({q.Int(0), static_cast<int>(q.Int(1)), q.Text(2), q.Int(3)});
    return rows;
}

int WorkspaceStore::DeleteFavourites(std::int64_t uid, const std::vector<std::int64_t>& itemIds)
{
    return ForEachId(m_db, "DELETE FROM favourites WHERE uid = ? AND item_id = ?", uid, itemIds);
}

std::optional<std::int64_t> WorkspaceStore::AddWorklog(std::int64_t uid, bool done,
    std::string_view title, std::string_view info, WallTime due, WallTime now)
{
    auto c = m_db.Acquire();
    Transaction tx(*c);
    if (CountRows(*c, "SELECT count(*) FROM worklog WHERE uid = ?", uid) >= m_limits.worklog)
        return std::nullopt;
    auto q = c->Prepare("INSERT INTO worklog(uid, done, title, info, due_time, made_time) "
                        "VALUES(?, ?, ?, ?, ?, ?) RETURNING id");
    q.Bind(1, uid).Bind(2, done ? 1 : 0).Bind(3, title).Bind(4, info).Bind(5, due).Bind(6, now);
    q.Step();
    const std::int64_t id = q.Int(0);
    q.Run();
    tx.Commit();
    return id;
}

std::vector<WorklogRow> WorkspaceStore::Worklog(std::int64_t uid, bool done)
{
    std::vector<WorklogRow> rows;
    auto c = m_db.Acquire();
    auto q = c->Prepare(
        "SELECT id, title, done, due_time, made_time FROM worklog WHERE uid = ? AND done = ? "
        "ORDER BY due_time, id");
    q.Bind(1, uid).Bind(2, done ? 1 : 0);
    while (q.Step())
        rows.push_back({q.Int(0), q.Text(1), q.Int(2) ? 4 : 3, q.Int(3), q.Int(4)});
    return rows;
}

std::optional<WorklogRow> WorkspaceStore::WorklogEntry(std::int64_t uid, std::int64_t id)
{
    auto c = m_db.Acquire();
    auto q = c->Prepare(
        "SELECT id, title, done, due_time, made_time FROM worklog WHERE uid = ? AND id = ?");
    q.Bind(1, uid).Bind(2, id);
    if (!q.Step())
        return std::nullopt;
    return WorklogRow {q.Int(0), q.Text(1), q.Int(2) ? 4 : 3, q.Int(3), q.Int(4)};
}

int WorkspaceStore::MoveWorklog(std::int64_t uid, const std::vector<std::int64_t>& ids, bool done)
{
    // The test on done means entries already in the target list change nothing and are not
    // counted.
    return ForEachId(m_db,
        done ? "UPDATE worklog SET done = 1 WHERE uid = ? AND id = ? AND done = 0"
             : "UPDATE worklog SET done = 0 WHERE uid = ? AND id = ? AND done = 1",
        uid, ids);
}

int WorkspaceStore::DeleteWorklog(std::int64_t uid, const std::vector<std::int64_t>& ids, bool done)
{
    // Only entries in the named list are deleted; an id from the other list is left alone and
    // counts 0.
    return ForEachId(m_db,
        done ? "DELETE FROM worklog WHERE uid = ? AND id = ? AND done = 1"
             : "DELETE FROM worklog WHERE uid = ? AND id = ? AND done = 0",
        uid, ids);
}

} // namespace kx::standin
