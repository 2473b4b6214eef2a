#pragma once
// One connection to a PostgreSQL database through libpq, behind the same Connection interface as
// SQLite's. Statements are prepared on the server once per connection; the SQLite parameters of
// the statement text (`?`, `?N`) become PostgreSQL's `$N`. Every value goes as text. Errors map
// to DbError codes as SQLite's would: a lock or serialization failure is "busy", a unique key
// taken is a constraint failure.

#include "connection.h"

#include <string>

struct pg_conn;

namespace kx::standin {

class PgConnection : public Connection {
public:
    // `url`: a libpq connection string or URI (postgresql://user@host:port/dbname).
    PgConnection(const std::string& url, WriteGate* gate = nullptr);
    ~PgConnection() override;

    void Execute(const char* sql) override;
    void Begin() override;
    int Changes() const override { return m_changes; }
    // The server went away: the connection is not put back into the pool.
    bool Broken() const override;

    void SetChanges(int changes) { m_changes = changes; }

protected:
    std::unique_ptr<Statement> PrepareNew(const std::string& sql) override;

private:
    pg_conn* m_conn = nullptr;
    int m_prepared = 0;
    int m_changes = 0;
};

} // namespace kx::standin
