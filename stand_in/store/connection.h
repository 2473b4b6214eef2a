#pragma once
// One SQLite connection with its prepared statements. Statements are prepared once per
// connection and reused; a Query borrows one, binds values by position (from 1) and resets it
// when it goes out of scope, so no read snapshot stays open between requests.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace kx::standin {

class Connection {
public:
    class Query {
    public:
        Query(sqlite3_stmt* stmt, sqlite3* db)
            : m_stmt(stmt)
            , m_db(db)
        {
        }
        Query(Query&& other) noexcept
            : m_stmt(other.m_stmt)
            , m_db(other.m_db)
        {
            other.m_stmt = nullptr;
        }
        Query(const Query&) = delete;
        Query& operator=(const Query&) = delete;
        ~Query();

        Query& Bind(int index, std::int64_t value);
        // Text, never NULL: an empty view binds an empty string.
        Query& Bind(int index, std::string_view text);
        Query& BindNull(int index);
        // True while a row is available; false when done. Throws DbError on failure.
        bool Step();
        // Runs a statement that returns no rows.
        void Run();

        std::int64_t Int(int column) const;
        std::string Text(int column) const;
        bool IsNull(int column) const;

    private:
        sqlite3_stmt* m_stmt;
        sqlite3* m_db;
    };

    explicit Connection(const std::filesystem::path& file);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The statement for this SQL text, prepared on first use.
    Query Prepare(const std::string& sql);
    // Runs one or more statements without results (schema, transactions).
    void Execute(const char* sql);
    std::int64_t LastInsertId() const;
    int Changes() const;
    sqlite3* Handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> m_statements;
};

// BEGIN IMMEDIATE ... COMMIT; rolled back when left without Commit.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

private:
    Connection& m_connection;
    bool m_open = true;
};

} // namespace kx::standin
