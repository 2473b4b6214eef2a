#pragma once
// The service's database, shared by all request threads through a pool of connections: each
// request borrows one connection for its whole duration. Either the SQLite file "kestrix.db" in
// the data folder (WAL journal), or a PostgreSQL database that any number of service instances
// share. Both have a versioned schema (the table schema_version): a newer service upgrades an
// older database when it opens it, an older service refuses a newer one. The few pieces of SQL
// that differ between the two are answered here, so that the stores hold one text per statement.

#include "connection.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kx::standin {

// What a service says of a database made by a newer one.
std::string NewerSchemaMessage(std::int64_t found, int known);

// A PostgreSQL database: a libpq connection string or URI.
struct PostgresUrl {
    std::string url;
};

class Database {
public:
    // 1: the first tables; 2: search_short (short words) and the schema_version table.
    static constexpr int kSchemaVersion = 2;

    class Lease {
    public:
        Lease(Database& db, std::unique_ptr<Connection> c)
            : m_db(&db)
            , m_connection(std::move(c))
        {
        }
        Lease(Lease&&) noexcept = default;
        Lease& operator=(Lease&&) noexcept = default;
        ~Lease();
        Connection& operator*() const { return *m_connection; }
        Connection* operator->() const { return m_connection.get(); }

    private:
        Database* m_db;
        std::unique_ptr<Connection> m_connection;
    };

    // Opens (creating when needed) the database file and brings its schema up to date.
    // Throws DbError when the file cannot be opened or has a newer schema.
    // `busyTimeoutMs`: how long a connection waits for a lock another process holds.
    explicit Database(std::filesystem::path file, int busyTimeoutMs = 5000);
    // Connects to PostgreSQL and brings the schema up to date (one instance at a time).
    explicit Database(PostgresUrl url);

    Lease Acquire();
    const std::filesystem::path& File() const { return m_file; }
    // Whether full-text search can use the trigram tokenizer.
    bool HasTrigram() const { return m_hasTrigram; }
    bool IsPostgres() const { return !m_url.empty(); }

    // Appended to a SELECT inside a transaction: locks the rows read until the commit, so that
    // instances sharing the database take turns (nothing on SQLite, whose write transactions
    // exclude each other anyway). The second form passes over rows another transaction holds.
    const char* LockRows() const { return IsPostgres() ? " FOR UPDATE" : ""; }
    const char* LockRowsSkipLocked() const { return IsPostgres() ? " FOR UPDATE SKIP LOCKED" : ""; }
    // After rows were added to `table` with ids of their own: later rows get ids after them.
    void FollowIds(Connection& connection, const char* table);

private:
    void Migrate(Connection& connection);
    void MigratePostgres(Connection& connection);
    void Release(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> Connect();

    std::filesystem::path m_file;
    std::string m_url;
    int m_busyTimeoutMs;
    WriteGate m_gate;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Connection>> m_idle;
    bool m_hasTrigram = false;
};

} // namespace kx::standin
