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
    explicit PgConnection(const std::string& url);
    ~PgConnection() override;

    void Execute(const char* sql) override;
    void Begin() override;
    int Changes() const override { return m_changes; }
    // The server went away: the connection is not put back into the pool.
    bool Broken() const override;
    const char* BulkItemsSql() const override
    {
        return "INSERT INTO search_items(id, type, title, stock, code, item_time, grams) "
               "SELECT split_part(r, chr(9), 1)::bigint, split_part(r, chr(9), 2)::bigint, "
               "split_part(r, chr(9), 3), split_part(r, chr(9), 4), split_part(r, chr(9), 5), "
               "split_part(r, chr(9), 6)::bigint, string_to_array(split_part(r, chr(9), 7), "
               "chr(31)) FROM unnest(string_to_array(rtrim(?, chr(10)), chr(10))) AS r "
               "ON CONFLICT DO NOTHING";
    }
    const char* ItemGramsSql() const override
    {
        return "UPDATE search_items SET grams = string_to_array(?, chr(31)) WHERE id = ?";
    }
    const char* ShortWordCondition() const override { return "grams @> ARRAY[?::text]"; }

    void SetChanges(int changes) { m_changes = changes; }

protected:
    std::unique_ptr<Statement> PrepareNew(const std::string& sql) override;

private:
    pg_conn* m_conn = nullptr;
    int m_prepared = 0;
    int m_changes = 0;
};

} // namespace kx::standin
