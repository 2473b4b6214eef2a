#pragma once
// The service's SQLite database "kestrix.db" in the data folder (WAL journal, versioned schema),
// shared by all request threads through a pool of connections: each request borrows one
// connection for its whole duration.

#include "connection.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

namespace kx::standin {

class Database {
public:
    static constexpr int kSchemaVersion = 1;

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
    explicit Database(std::filesystem::path file);

    Lease Acquire();
    const std::filesystem::path& File() const { return m_file; }
    // Whether full-text search can use the trigram tokenizer.
    bool HasTrigram() const { return m_hasTrigram; }

private:
    void Migrate(Connection& connection);
    void Release(std::unique_ptr<Connection> connection);

    std::filesystem::path m_file;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Connection>> m_idle;
    bool m_hasTrigram = false;
};

} // namespace kx::standin
