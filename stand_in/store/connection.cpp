/*
 * Implements the SQLite backend of Connection, along with what every backend shares: the
 * per-connection statement cache, the write gate and Transaction. A Transaction enters its
 * connection's gate before BEGIN and leaves it when it commits or is destroyed without committing.
 * This serializes this process's writers before SQLite's own lock sees them. SqliteStatement wraps
 * one prepared statement and turns each failing SQLite return code into a DbError carrying the
 * extended code and the message.
 */
#include "connection.h"

#include "db_error.h"

#include <sqlite3.h>

namespace kx::standin {
namespace {

// Prefers the connection's extended code when it has one, and otherwise uses the code returned.
// Without a connection, the message comes from the code alone.
[[noreturn]] void Fail(sqlite3* db, int code, std::string_view what)
{
    throw DbError(sqlite3_extended_errcode(db) ? sqlite3_extended_errcode(db) : code,
        std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code)));
}

class SqliteStatement : public Statement {
public:
    SqliteStatement(sqlite3_stmt* stmt, sqlite3* db)
        : m_stmt(stmt)
        , m_db(db)
    {
    }
    // Finalizing here is why a connection clears its cache before it closes its handle.
    ~SqliteStatement() override { sqlite3_finalize(m_stmt); }

    void Bind(int index, std::int64_t value) override
    {
        if (int rc = sqlite3_bind_int64(m_stmt, index, value); rc != SQLITE_OK)
            Fail(m_db, rc, "bind");
    }
    void Bind(int index, std::string_view text) override
    {
        // An empty view may have no data pointer at all, which SQLite would bind as NULL: text
        // is always text, so bind an empty string then.
        const char* data = text.data() ? text.data() : "";
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the viewed text may go away right after
        // Bind.
        if (int rc
            = sqlite3_bind_text64(m_stmt, index, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            rc != SQLITE_OK)
            Fail(m_db, rc, "bind");
    }
    void BindNull(int index) override
    {
        if (int rc = sqlite3_bind_null(m_stmt, index); rc != SQLITE_OK)
            Fail(m_db, rc, "bind");
    }
    bool Step() override
    {
        int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        // Any other code, for example busy after the busy time-out, becomes a DbError.
        Fail(m_db, rc, "step");
    }
    std::int64_t Int(int column) const override { return sqlite3_column_int64(m_stmt, column); }
    std::string Text(int column) const override
    {
        const unsigned char* text = sqlite3_column_text(m_stmt, column);
        // A NULL column reads as an empty string.
        if (!text)
            return {};
        return std::string(reinterpret_cast<const char*>(text),
            static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column)));
    }
    bool IsNull(int column) const override
    {
        return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
    }
    void Reset() override
    {
        // Clearing the bindings means the next Query starts with every parameter NULL, not with
        // values left from the last one.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }

private:
    sqlite3_stmt* m_stmt;
    sqlite3* m_db;
};

} // namespace

void WriteGate::Enter(Priority priority)
{
    std::unique_lock lock(m_mutex);
    if (priority == Priority::Request) {
        ++m_requestsWaiting;
        // A request waits only while a transaction runs. Its entry in m_requestsWaiting holds
        // background writers back in the meantime.
        m_changed.wait(lock, [this] { return !m_busy; });
        --m_requestsWaiting;
    } else {
        m_changed.wait(lock, [this] { return !m_busy && m_requestsWaiting == 0; });
    }
    m_busy = true;
}

void WriteGate::Leave()
{
    {
        std::lock_guard lock(m_mutex);
        m_busy = false;
    }
    // Notifies all waiters after unlocking, because requests and background writers wait on
    // different conditions.
    m_changed.notify_all();
}

Connection::Query Connection::Prepare(const std::string& sql)
{
    // Keyed by the exact SQL text, so two spellings of one query prepare two statements. Each
    // statement sits behind a unique_ptr, so the pointer handed to Query survives rehashing.
    auto it = m_statements.find(sql);
    if (it == m_statements.end())
        it = m_statements.emplace(sql, PrepareNew(sql)).first;
    return Query(it->second.get());
}

SqliteConnection::SqliteConnection(
    const std::filesystem::path& file, WriteGate* gate, int busyTimeoutMs)
    : Connection(gate)
{
    int rc = sqlite3_open_v2(file.c_str(), &m_db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        // The open can leave a handle even when it fails; it is closed here before throwing.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw DbError(rc, "open " + file.string() + ": " + message);
    }
    // Extended codes let DbError tell a constraint failure from other errors.
    sqlite3_extended_result_codes(m_db, 1);
    // Waits for other processes (an administration command) and for readers during a
    // checkpoint; this process's own writers take turns at the gate.
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
    // foreign_keys is per connection, and the schema's ON DELETE CASCADE needs it on.
    Execute("PRAGMA foreign_keys=ON; PRAGMA synchronous=NORMAL;");
}

SqliteConnection::~SqliteConnection()
{
    ClearStatements();
    sqlite3_close_v2(m_db);
}

std::unique_ptr<Statement> SqliteConnection::PrepareNew(const std::string& sql)
{
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v3(
        m_db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK)
        Fail(m_db, rc, "prepare");
    return std::make_unique<SqliteStatement>(stmt, m_db);
}

void SqliteConnection::Execute(const char* sql)
{
    char* error = nullptr;
    int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        throw DbError(sqlite3_extended_errcode(m_db), message);
    }
}

int SqliteConnection::Changes() const { return sqlite3_changes(m_db); }

Transaction::Transaction(Connection& connection, WriteGate::Priority priority)
    : m_connection(connection)
{
    // The gate is entered before BEGIN IMMEDIATE, so turns are taken here rather than in SQLite's
    // busy handler.
    if (WriteGate* gate = m_connection.Gate())
        gate->Enter(priority);
    try {
        m_connection.Begin();
    } catch (...) {
        if (WriteGate* gate = m_connection.Gate())
            gate->Leave();
        throw;
    }
}

Transaction::~Transaction()
{
    if (m_open) {
        try {
            // Rollback errors are swallowed because the destructor may run during stack unwinding.
            m_connection.Execute("ROLLBACK");
        } catch (...) {
        }
        Close();
    }
}

void Transaction::Commit()
{
    // If COMMIT throws, m_open stays true, and the destructor then rolls back and leaves the gate.
    m_connection.Execute("COMMIT");
    Close();
}

void Transaction::Close()
{
    m_open = false;
    if (WriteGate* gate = m_connection.Gate())
        gate->Leave();
}

} // namespace kx::standin
