#include "connection.h"

#include "db_error.h"

#include <sqlite3.h>

namespace kx::standin {
namespace {

[[noreturn]] void Fail(sqlite3* db, int code, std::string_view what)
{
    throw DbError(sqlite3_extended_errcode(db) ? sqlite3_extended_errcode(db) : code,
        std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code)));
}

} // namespace

Connection::Query::~Query()
{
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
}

Connection::Query& Connection::Query::Bind(int index, std::int64_t value)
{
    int rc = sqlite3_bind_int64(m_stmt, index, value);
    if (rc != SQLITE_OK)
        Fail(m_db, rc, "bind");
    return *this;
}

Connection::Query& Connection::Query::Bind(int index, std::string_view text)
{
    // An empty view may have no data pointer at all, which SQLite would bind as NULL: text is
    // always text, so bind an empty string then.
    const char* data = text.data() ? text.data() : "";
    int rc = sqlite3_bind_text64(m_stmt, index, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (rc != SQLITE_OK)
        Fail(m_db, rc, "bind");
    return *this;
}

Connection::Query& Connection::Query::BindNull(int index)
{
    int rc = sqlite3_bind_null(m_stmt, index);
    if (rc != SQLITE_OK)
        Fail(m_db, rc, "bind");
    return *this;
}

bool Connection::Query::Step()
{
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    Fail(m_db, rc, "step");
}

void Connection::Query::Run()
{
    while (Step()) { }
}

std::int64_t Connection::Query::Int(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

std::string Connection::Query::Text(int column) const
{
    const unsigned char* text = sqlite3_column_text(m_stmt, column);
    if (!text)
        return {};
    return std::string(reinterpret_cast<const char*>(text),
        static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column)));
}

bool Connection::Query::IsNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

Connection::Connection(const std::filesystem::path& file)
{
    int rc = sqlite3_open_v2(file.c_str(), &m_db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw DbError(rc, "open " + file.string() + ": " + message);
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, 5000);
    Execute("PRAGMA foreign_keys=ON; PRAGMA synchronous=NORMAL;");
}

Connection::~Connection()
{
    for (auto& [sql, stmt] : m_statements)
        sqlite3_finalize(stmt);
    sqlite3_close_v2(m_db);
}

Connection::Query Connection::Prepare(const std::string& sql)
{
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v3(m_db, sql.c_str(), static_cast<int>(sql.size()),
            SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if (rc != SQLITE_OK)
            Fail(m_db, rc, "prepare");
        it = m_statements.emplace(sql, stmt).first;
    }
    return Query(it->second, m_db);
}

void Connection::Execute(const char* sql)
{
    char* error = nullptr;
    int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        throw DbError(sqlite3_extended_errcode(m_db), message);
    }
}

std::int64_t Connection::LastInsertId() const { return sqlite3_last_insert_rowid(m_db); }

int Connection::Changes() const { return sqlite3_changes(m_db); }

Transaction::Transaction(Connection& connection)
    : m_connection(connection)
{
    m_connection.Execute("BEGIN IMMEDIATE");
}

Transaction::~Transaction()
{
    if (m_open) {
        try {
            m_connection.Execute("ROLLBACK");
        } catch (...) {
        }
    }
}

void Transaction::Commit()
{
    m_connection.Execute("COMMIT");
    m_open = false;
}

} // namespace kx::standin
