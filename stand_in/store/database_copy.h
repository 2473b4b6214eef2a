#pragma once
// Copies every table of one database into another of the newest schema: accounts with their
// password hashes, sessions, workspace lists, reminders, the SMS outbox and the search index.
// Used to move a service's SQLite data folder into PostgreSQL.

#include "database.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kx::standin {

// The rows copied per table, in the order copied. Throws DbError when the target already has
// accounts (nothing is copied then) or a row cannot be written (the copy is rolled back).
std::vector<std::pair<std::string, std::int64_t>> CopyDatabase(Database& from, Database& to);

} // namespace kx::standin
