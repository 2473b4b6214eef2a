#pragma once
// A PostgreSQL server of a test's own: initdb and pg_ctl (PostgreSQL 15 from Debian) in a
// temporary folder, listening on a unix socket in that folder only (no TCP port), stopped and
// removed at the end. As root the server runs as the unprivileged user "nobody", as PostgreSQL
// refuses root. Never touches the system's own cluster.
//
//   kx::testsupport::TestPostgres pg;
//   ASSERT_TRUE(pg.Start()) << pg.Error();
//   std::string url = pg.NewDatabase(); // an empty database of its own
//
// The programs come from KX_PG_BIN when set, else /usr/lib/postgresql/15/bin.

#include <filesystem>
#include <string>

namespace kx::testsupport {

class TestPostgres {
public:
    TestPostgres() = default;
    ~TestPostgres();
    TestPostgres(const TestPostgres&) = delete;
    TestPostgres& operator=(const TestPostgres&) = delete;

    bool Start();
    void Stop();
    // Makes an empty database and answers its libpq connection string; empty on failure.
    std::string NewDatabase();
    // Runs SQL on a database with psql; answers what it printed (unaligned, tuples only).
    std::string Query(const std::string& url, const std::string& sql);
    const std::string& Error() const { return m_error; }
    static bool Available();

private:
    // Runs a shell command line as the server's user; true on exit status 0.
    bool Run(const std::string& commandLine, std::string* output = nullptr);

    std::filesystem::path m_dir;
    bool m_running = false;
    int m_databases = 0;
    std::string m_error;
};

} // namespace kx::testsupport
