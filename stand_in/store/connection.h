#pragma once
// A connection to the service's database with its prepared statements, whichever backend holds
// it (SQLite in the data folder, or PostgreSQL: see pg_connection.h). Statements are prepared
// once per connection and reused; a Query borrows one, binds values by position (from 1) and
// resets it when it goes out of scope, so no read snapshot stays open between requests.

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;

namespace kx::standin {

// Lets the write transactions of one process take turns before the database's own lock sees
// them. SQLite gives its write lock to whoever asks at the moment it is free, so a connection
// that commits and begins again at once (the search indexing, a month after a month) can keep a
// request waiting in its busy handler until the busy time-out: the request then fails with
// "database busy". Here a request waits only for the transaction that runs, and background
// work waits as long as any request is waiting.
class WriteGate {
public:
    enum class Priority { Request, Background };
    void Enter(Priority priority);
    void Leave();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_busy = false;
    int m_requestsWaiting = 0;
};

// One prepared statement of a backend.
class Statement {
public:
    virtual ~Statement() = default;
    virtual void Bind(int index, std::int64_t value) = 0;
    virtual void Bind(int index, std::string_view text) = 0;
    virtual void BindNull(int index) = 0;
    virtual bool Step() = 0;
    virtual std::int64_t Int(int column) const = 0;
    virtual std::string Text(int column) const = 0;
    virtual bool IsNull(int column) const = 0;
    // Ends the run and forgets the bound values.
    virtual void Reset() = 0;
};

class Connection {
public:
    class Query {
    public:
        explicit Query(Statement* stmt)
            : m_stmt(stmt)
        {
        }
        Query(Query&& other) noexcept
            : m_stmt(other.m_stmt)
        {
            other.m_stmt = nullptr;
        }
        Query(const Query&) = delete;
        Query& operator=(const Query&) = delete;
        ~Query()
        {
            if (m_stmt)
                m_stmt->Reset();
        }

        Query& Bind(int index, std::int64_t value)
        {
            m_stmt->Bind(index, value);
            return *this;
        }
        // Text, never NULL: an empty view binds an empty string.
        Query& Bind(int index, std::string_view text)
        {
            m_stmt->Bind(index, text);
            return *this;
        }
        Query& BindNull(int index)
        {
            m_stmt->BindNull(index);
            return *this;
        }
        // True while a row is available; false when done. Throws DbError on failure.
        bool Step() { return m_stmt->Step(); }
        // Runs a statement that returns no rows.
        void Run()
        {
            while (Step()) { }
        }

        std::int64_t Int(int column) const { return m_stmt->Int(column); }
        std::string Text(int column) const { return m_stmt->Text(column); }
        bool IsNull(int column) const { return m_stmt->IsNull(column); }

    private:
        Statement* m_stmt;
    };

    explicit Connection(WriteGate* gate)
        : m_gate(gate)
    {
    }
    virtual ~Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The statement for this SQL text (parameters `?` or `?N`), prepared on first use.
    Query Prepare(const std::string& sql);
    // Runs one or more statements without results (schema, transactions).
    virtual void Execute(const char* sql) = 0;
    // Rows changed by the last statement that changed rows.
    virtual int Changes() const = 0;
    // Begins a write transaction.
    virtual void Begin() = 0;
    // The connection can no longer be used (its server went away).
    virtual bool Broken() const { return false; }
    // Where the search index differs. Nothing from the first two where single rows are cheap
    // and the pieces of short words have their own table (SQLite):
    // - a statement adding many search_items at once, its one parameter a text of rows
    //   separated by line feeds, fields by tabs (id, type, title, stock, code, item_time, and the
    //   item's pieces joined by U+001F);
    // - a statement setting one item's pieces (parameters: the pieces joined by U+001F, the id);
    // - the condition that an item holds the piece bound to its one parameter (as itself where
    //   the second statement is given, else as a quoted token of its bytes in hex digits).
    virtual const char* BulkItemsSql() const { return nullptr; }
    virtual const char* ItemGramsSql() const { return nullptr; }
    virtual const char* ShortWordCondition() const
    {
        return "id IN (SELECT rowid FROM search_short WHERE search_short MATCH ?)";
    }
    WriteGate* Gate() const { return m_gate; }

protected:
    virtual std::unique_ptr<Statement> PrepareNew(const std::string& sql) = 0;
    // Backends call this before they close, while their statements can still be finalized.
    void ClearStatements() { m_statements.clear(); }

private:
    WriteGate* m_gate;
    std::unordered_map<std::string, std::unique_ptr<Statement>> m_statements;
};

// The SQLite file of the data folder.
class SqliteConnection : public Connection {
public:
    // `gate`, when given, orders the write transactions of this connection with those of the
    // other connections sharing it; `busyTimeoutMs` is how long it waits for another process.
    explicit SqliteConnection(
        const std::filesystem::path& file, WriteGate* gate = nullptr, int busyTimeoutMs = 5000);
    ~SqliteConnection() override;

    void Execute(const char* sql) override;
    int Changes() const override;
    void Begin() override { Execute("BEGIN IMMEDIATE"); }
    sqlite3* Handle() const { return m_db; }

protected:
    std::unique_ptr<Statement> PrepareNew(const std::string& sql) override;

private:
    sqlite3* m_db = nullptr;
};

// A write transaction (SQLite: BEGIN IMMEDIATE); rolled back when left without Commit. Every
// write goes through one, so that it passes the connection's write gate.
class Transaction {
public:
    explicit Transaction(
        Connection& connection, WriteGate::Priority priority = WriteGate::Priority::Request);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

private:
    void Close();

    Connection& m_connection;
    bool m_open = true;
};

} // namespace kx::standin
