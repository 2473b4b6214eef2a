/*
 * Implements the Connection interface over libpq. Statement text in SQLite's parameter style is
 * rewritten to numbered $N parameters and prepared on the server under a name unique to the
 * connection. A statement collects its bound values as text, runs on its first Step and then walks
 * the result rows. Failures become DbError, with the SQLSTATE translated into the SQLite codes
 * that IsBusy and IsConstraint test, and the message stripped of trailing newlines and spaces.
 */
#include "pg_connection.h"

#include "db_error.h"

#include <cstdlib>
#include <cstring>
#include <libpq-fe.h>
#include <optional>
#include <vector>

namespace kx::standin {
namespace {

// PostgreSQL's conditions in the codes callers test: SQLite's "busy" for a lock or a
// serialization that failed (the caller may try again), its "constraint" for a unique key taken.
int CodeOf(const PGresult* result)
{
    // Without a result there is no SQLSTATE, and the error gets the generic code 1.
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    if (!state)
        return 1;
    // Serialization failure, deadlock detected and lock not available; the last is what the
    // lock_timeout set at connect raises.
    if (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0
        || std::strcmp(state, "55P03") == 0)
        return 5; // SQLITE_BUSY
    // 2067 is 8 × 256 + 19, so its low byte is 19 and DbError::IsConstraint holds.
    if (std::strcmp(state, "23505") == 0)
        return 2067; // SQLITE_CONSTRAINT_UNIQUE
    return 1;
}

[[noreturn]] void Fail(PGconn* conn, const PGresult* result, std::string_view what)
{
    // A failed PQprepare or PQexec carries its message in the result; the connection's last error
    // is used only when there is no result.
    std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(conn);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    throw DbError(CodeOf(result), std::string(what) + ": " + message);
}

bool Succeeded(const PGresult* result)
{
    const auto status = PQresultStatus(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// The statement text with SQLite's parameters (`?` in order, `?N` by number) as `$N`; quoted
// text and names are left as they are.
std::string Numbered(const std::string& sql)
{
    std::string out;
    int next = 0;
    char quote = 0;
    // Example: "x = ? AND y = ?2 AND z = ?" becomes "x = $1 AND y = $2 AND z = $2", since a
    // numbered mark does not advance the count; a ? inside quotes is copied unchanged.
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (quote) {
            out += c;
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == '?') {
            std::size_t j = i + 1;
            while (j < sql.size() && sql[j] >= '0' && sql[j] <= '9')
                ++j;
            if (j > i + 1) {
                out += '$' + sql.substr(i + 1, j - i - 1);
                i = j - 1;
            } else {
                out += '$' + std::to_string(++next);
            }
        } else {
            out += c;
        }
    }
    return out;
}

class PgStatement : public Statement {
public:
    PgStatement(PgConnection& connection, PGconn* conn, std::string name)
        : m_connection(connection)
        , m_conn(conn)
        , m_name(std::move(name))
    {
    }
    void Bind(int index, std::int64_t value) override { Slot(index) = std::to_string(value); }
    void Bind(int index, std::string_view text) override { Slot(index) = std::string(text); }
    void BindNull(int index) override { Slot(index).reset(); }
    bool Step() override
    {
        // The statement runs once, on the first Step, with the values bound so far; later Steps
        // only move to the next row until Reset drops the result.
        if (!m_result) {
            std::vector<const char*> values;
            for (const auto& v : m_values)
                values.push_back(v ? v->c_str() : nullptr);
            m_result.reset(PQexecPrepared(m_conn, m_name.c_str(), static_cast<int>(values.size()),
                values.data(), nullptr, nullptr, 0));
            if (!Succeeded(m_result.get())) {
                // The result is moved out first so that it is still cleared when Fail throws.
                Result failed = std::move(m_result);
                Fail(m_conn, failed.get(), "step");
            }
            // As SQLite counts them: rows inserted, changed or deleted, not rows read.
            if (std::strncmp(PQcmdStatus(m_result.get()), "SELECT", 6) != 0) {
                const char* tuples = PQcmdTuples(m_result.get());
                m_connection.SetChanges(tuples && *tuples ? std::atoi(tuples) : 0);
            }
            m_row = -1;
        }
        // m_row starts at -1, so the first call reads row 0, and a command that returns no rows
        // answers false at once.
        return ++m_row < PQntuples(m_result.get());
    }
    std::int64_t Int(int column) const override
    {
        return std::strtoll(PQgetvalue(m_result.get(), m_row, column), nullptr, 10);
    }
    std::string Text(int column) const override
    {
        return std::string(PQgetvalue(m_result.get(), m_row, column),
            static_cast<std::size_t>(PQgetlength(m_result.get(), m_row, column)));
    }
    bool IsNull(int column) const override
    {
        return PQgetisnull(m_result.get(), m_row, column) != 0;
    }
    void Reset() override
    {
        m_result.reset();
        m_values.clear();
    }

private:
    std::optional<std::string>& Slot(int index)
    {
        // Indexes count from 1: binding index 3 on an empty statement grows the list to three, and
        // slots 1 and 2 stay null until bound.
        if (m_values.size() < static_cast<std::size_t>(index))
            m_values.resize(static_cast<std::size_t>(index));
        return m_values[static_cast<std::size_t>(index - 1)];
    }

    PgConnection& m_connection;
    PGconn* m_conn;
    std::string m_name;
    std::vector<std::optional<std::string>> m_values;
    Result m_result;
    int m_row = -1;
};

} // namespace

PgConnection::PgConnection(const std::string& url)
    // Row locks order the writers of several instances; no gate of the process's own.
    : Connection(nullptr)
{
    m_conn = PQconnectdb(url.c_str());
    // PQconnectdb returns an object even when it fails, so it is finished here before the throw.
    if (PQstatus(m_conn) != CONNECTION_OK) {
        std::string message = PQerrorMessage(m_conn);
        PQfinish(m_conn);
        m_conn = nullptr;
        while (!message.empty() && message.back() == '\n')
            message.pop_back();
        throw DbError(1, "cannot connect to the PostgreSQL database: " + message);
    }
    // No notices on standard error ("extension already exists, skipping").
    PQsetNoticeProcessor(
        m_conn, [](void*, const char*) {}, nullptr);
    // PQexec runs both commands in one call; the lock timeout makes a wait on a held row fail with
    // 55P03 after five seconds, which CodeOf reports as busy.
    Execute("SET client_encoding = 'UTF8'; SET lock_timeout = '5s'");
}

PgConnection::~PgConnection()
{
    // Each PgStatement holds the raw PGconn, so the statements are cleared before PQfinish frees
    // it.
    ClearStatements();
    if (m_conn)
        PQfinish(m_conn);
}

std::unique_ptr<Statement> PgConnection::PrepareNew(const std::string& sql)
{
    // Prepared statement names belong to the server session, so a per-connection counter giving
    // s1, s2 and so on keeps them apart.
    const std::string name = "s" + std::to_string(++m_prepared);
    Result result(PQprepare(m_conn, name.c_str(), Numbered(sql).c_str(), 0, nullptr));
    if (!Succeeded(result.get()))
        Fail(m_conn, result.get(), "prepare");
    return std::make_unique<PgStatement>(*this, m_conn, name);
}

void PgConnection::Execute(const char* sql)
{
    Result result(PQexec(m_conn, sql));
    if (!Succeeded(result.get()))
        Fail(m_conn, result.get(), "execute");
}

void PgConnection::Begin() { Execute("BEGIN"); }

bool PgConnection::Broken() const { return PQstatus(m_conn) != CONNECTION_OK; }

} // namespace kx::standin
