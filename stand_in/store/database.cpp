/*
 * Opens the service database, either a SQLite file or PostgreSQL, brings its schema up to
 * kSchemaVersion, and pools its connections. Each constructor opens one connection, migrates on it
 * inside a Transaction and parks it as idle. Acquire hands out an idle connection, or a new one,
 * inside a Lease whose destructor returns it through Release, which drops broken connections. On
 * SQLite, whether the search index uses the FTS5 trigram tokenizer is probed before migration and
 * read back from the schema afterwards. A stored version newer than kSchemaVersion is refused with
 * a DbError.
 */
#include "database.h"

#include "db_error.h"
#include "pg_connection.h"
#include "pg_schema.h"
#include "search_index.h"

#include <string>
#include <vector>

namespace kx::standin {
namespace {

// Child tables cascade on account deletion, which works because each SQLite connection turns
// foreign_keys on. Account names are unique regardless of letter case.
constexpr const char* kSchemaV1 = R"sql(
CREATE TABLE accounts(
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE COLLATE NOCASE,
  pw_hash TEXT NOT NULL,
  org_id INTEGER NOT NULL DEFAULT 1,
  mobile TEXT NOT NULL DEFAULT '',
  mail TEXT NOT NULL DEFAULT '',
  region TEXT NOT NULL DEFAULT '',
  account_mark TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL,
  valid_until INTEGER NOT NULL,
  login_count INTEGER NOT NULL DEFAULT 0,
  last_login INTEGER,
  failed_logins INTEGER NOT NULL DEFAULT 0,
  locked_until INTEGER NOT NULL DEFAULT 0,
  suspended INTEGER NOT NULL DEFAULT 0,
  sms_quota INTEGER NOT NULL DEFAULT 0,
  sms_balance INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE sessions(
  token_hash TEXT PRIMARY KEY,
  uid INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL,
  last_seen INTEGER NOT NULL,
  cpid TEXT NOT NULL DEFAULT '',
  sn TEXT NOT NULL DEFAULT ''
) WITHOUT ROWID;
CREATE INDEX sessions_uid ON sessions(uid);
CREATE INDEX sessions_last_seen ON sessions(last_seen);
CREATE TABLE stocks(
  id INTEGER PRIMARY KEY,
  uid INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  stock_code TEXT NOT NULL,
  info TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL
);
CREATE INDEX stocks_uid ON stocks(uid);
CREATE TABLE favourites(
  id INTEGER PRIMARY KEY,
  uid INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  item_id INTEGER NOT NULL,
  type INTEGER NOT NULL,
  title TEXT NOT NULL,
  item_time INTEGER NOT NULL,
  created_at INTEGER NOT NULL,
  UNIQUE(uid, item_id)
);
CREATE TABLE worklog(
  id INTEGER PRIMARY KEY,
  uid INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  done INTEGER NOT NULL,
  title TEXT NOT NULL,
  info TEXT NOT NULL DEFAULT '',
  due_time INTEGER NOT NULL,
  made_time INTEGER NOT NULL
);
CREATE INDEX worklog_uid ON worklog(uid, done);
CREATE TABLE reminders(
  id INTEGER PRIMARY KEY,
  uid INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  type INTEGER NOT NULL,
  item_id INTEGER NOT NULL,
  title TEXT NOT NULL,
  category TEXT NOT NULL DEFAULT '',
  kind INTEGER NOT NULL DEFAULT 0,
  target TEXT NOT NULL DEFAULT '',
  link TEXT NOT NULL DEFAULT '',
  remind_time INTEGER NOT NULL,
  popup INTEGER NOT NULL,
  sms INTEGER NOT NULL,
  begin_time INTEGER NOT NULL,
  end_day INTEGER NOT NULL,
  per INTEGER NOT NULL,
  pernum INTEGER NOT NULL,
  next_call INTEGER,
  next_sms INTEGER,
  stamp INTEGER NOT NULL
);
CREATE INDEX reminders_uid ON reminders(uid);
CREATE INDEX reminders_next_call ON reminders(uid, next_call) WHERE next_call IS NOT NULL;
CREATE INDEX reminders_next_sms ON reminders(next_sms) WHERE next_sms IS NOT NULL;
CREATE TABLE sms_outbox(
  id INTEGER PRIMARY KEY,
  uid INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  reminder_id INTEGER NOT NULL,
  mobile TEXT NOT NULL,
  text TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  status TEXT NOT NULL
);
CREATE TABLE search_items(
  id INTEGER PRIMARY KEY,
  type INTEGER NOT NULL,
  title TEXT NOT NULL,
  stock TEXT NOT NULL,
  code TEXT NOT NULL,
  item_time INTEGER NOT NULL
);
CREATE INDEX search_items_time ON search_items(item_time);
CREATE TABLE search_days(day INTEGER PRIMARY KEY);
CREATE TABLE search_months(month INTEGER PRIMARY KEY);
)sql";

// Version 2: the one- and two-character pieces of the searchable text, so that short words are
// looked up instead of scanned for (a full-text table without content, one row per item, each
// piece written as a token of hex digits); the schema version moves from PRAGMA user_version
// into a table of its own.
constexpr const char* kSchemaV2 = R"sql(
CREATE VIRTUAL TABLE search_short USING fts5(pieces, content='', tokenize='unicode61');
CREATE TABLE schema_version(version INTEGER NOT NULL);
INSERT INTO schema_version(version) VALUES(0);
)sql";

std::int64_t StoredVersion(Connection& c)
{
    {
        auto q = c.Prepare(
            "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'schema_version'");
        if (!q.Step()) {
            auto old = c.Prepare("PRAGMA user_version"); // before version 2
            old.Step();
            return old.Int(0);
        }
    }
    auto q = c.Prepare("SELECT version FROM schema_version");
    return q.Step() ? q.Int(0) : 0;
}

// Tries to create and drop a throwaway table in the temp schema, leaving the main file untouched.
// Any DbError means this SQLite build lacks the tokenizer.
bool TryTrigram(Connection& c)
{
    try {
        c.Execute("CREATE VIRTUAL TABLE temp.trigram_probe USING fts5(x, tokenize='trigram');"
                  "DROP TABLE temp.trigram_probe;");
        return true;
    } catch (const DbError&) {
        return false;
    }
}

} // namespace

std::string NewerSchemaMessage(std::int64_t found, int known)
{
    return "the database has schema version " + std::to_string(found)
        + ", newer than this kestrix-service knows (" + std::to_string(known)
        + "): run the kestrix-service that made it, or a newer one";
}

Database::Lease::~Lease()
{
    // A moved-from lease holds no connection and returns nothing.
    if (m_connection)
        m_db->Release(std::move(m_connection));
}

Database::Database(std::filesystem::path file, int busyTimeoutMs)
    : m_file(std::move(file))
    , m_busyTimeoutMs(busyTimeoutMs)
{
    auto connection = Connect();
    // WAL mode is stored in the file, so setting it once on the first connection covers every
    // later one.
    connection->Execute("PRAGMA journal_mode=WAL;");
    // Must run before Migrate, because it chooses the tokenizer of a newly created search_fts.
    m_hasTrigram = TryTrigram(*connection);
    Migrate(*connection);
    // The connection that migrated becomes the first idle one in the pool.
    m_idle.push_back(std::move(connection));
}

Database::Database(PostgresUrl url)
    : m_url(std::move(url.url))
    , m_busyTimeoutMs(0)
{
    auto connection = Connect();
    MigratePostgres(*connection);
    // PostgreSQL's search does not depend on the SQLite probe, so this is set without one.
    m_hasTrigram = true;
    m_idle.push_back(std::move(connection));
}

std::unique_ptr<Connection> Database::Connect()
{
    if (IsPostgres())
        return std::make_unique<PgConnection>(m_url); // row locks order the writers
    return std::make_unique<SqliteConnection>(m_file, &m_gate, m_busyTimeoutMs);
}

void Database::MigratePostgres(Connection& c)
{
    Transaction tx(c);
    // Instances that start side by side migrate one after the other.
    c.Prepare("SELECT pg_advisory_xact_lock(2024062401)").Run();
    std::int64_t version = 0;
    {
        auto q = c.Prepare("SELECT to_regclass('schema_version') IS NOT NULL");
        q.Step();
        // The boolean result is read as text, where PostgreSQL spells true as t.
        if (q.Text(0) == "t") {
            auto v = c.Prepare("SELECT version FROM schema_version");
            version = v.Step() ? v.Int(0) : 0;
        }
    }
    if (version > kSchemaVersion)
        throw DbError(1, NewerSchemaMessage(version, kSchemaVersion));
    // PostgreSQL has no version 1 stage. Anything below 2 runs kPgSchemaV2 and creates
    // schema_version at 0, which the update below then stamps.
    if (version < 2) { // PostgreSQL starts at version 2
        c.Execute(kPgSchemaV2);
        c.Execute("CREATE TABLE schema_version(version BIGINT NOT NULL);"
                  "INSERT INTO schema_version(version) VALUES(0);");
    }
    // Stamped at every start, including when the version was already current.
    c.Prepare("UPDATE schema_version SET version = ?").Bind(1, kSchemaVersion).Run();
    tx.Commit();
}

void Database::FollowIds(Connection& c, const char* table)
{
    if (!IsPostgres())
        return; // SQLite numbers on from the largest id anyway
    // setval moves the id sequence to the largest id, so rows inserted with explicit ids are not
    // handed out again. For example, after an explicit 10001, the next generated id is 10002.
    c.Prepare(std::string("SELECT setval(pg_get_serial_sequence('") + table
         + "', 'id'), (SELECT max(id) FROM " + table + "))")
        .Run();
}

void Database::Migrate(Connection& c)
{
    Transaction tx(c);
    const std::int64_t version = StoredVersion(c);
    if (version > kSchemaVersion)
        throw DbError(1, NewerSchemaMessage(version, kSchemaVersion));
    // A new database gets every version 1 table, plus search_fts as an external-content index over
    // search_items, using trigram when the probe succeeded.
    if (version < 1) {
        c.Execute(kSchemaV1);
        c.Execute(m_hasTrigram ? "CREATE VIRTUAL TABLE search_fts USING fts5(title, stock, code, "
                                 "content='search_items', content_rowid='id', tokenize='trigram');"
                               : "CREATE VIRTUAL TABLE search_fts USING fts5(title, stock, code, "
                                 "content='search_items', content_rowid='id');");
    }
    if (version < 2) {
        c.Execute(kSchemaV2);
        // Fills in the pieces of items that were already indexed before version 2.
        SearchIndex::RebuildGrams(c);
    }
    c.Prepare("UPDATE schema_version SET version = ?").Bind(1, kSchemaVersion).Run();
    // Kept for a service from before version 2, which then refuses the database as newer.
    c.Execute(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
    tx.Commit();
    // A database made where the tokenizer was missing keeps its plain index.
    auto q = c.Prepare("SELECT sql FROM sqlite_master WHERE name='search_fts'");
    // Read back from the stored definition rather than the probe: an index built without trigram
    // keeps that tokenizer even when the library now has it.
    m_hasTrigram = q.Step() && q.Text(0).find("trigram") != std::string::npos;
}

Database::Lease Database::Acquire()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_idle.empty()) {
            auto c = std::move(m_idle.back());
            m_idle.pop_back();
            return Lease(*this, std::move(c));
        }
    }
    // There is no cap on connections. When none is idle, a new one is opened outside the mutex, so
    // the pool grows to the greatest number of connections in use at once.
    return Lease(*this, Connect());
}

void Database::Release(std::unique_ptr<Connection> connection)
{
    // A broken connection is dropped here and destroyed instead of being parked.
    if (connection->Broken())
        return; // a new one is made when needed
    std::lock_guard lock(m_mutex);
    m_idle.push_back(std::move(connection));
}

} // namespace kx::standin
