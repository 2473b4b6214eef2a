#pragma once
// Login sessions. A session is named by a random 128-bit token (32 hex digits) that appears in
// the path of the user's command script; the database keeps only the token's SHA-256. Sessions
// end after `idleSeconds` without a request; a user keeps at most `perUser` sessions (the oldest
// go first), and no new session opens while `maxSessions` are active.

#include "database.h"
#include "wall_clock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kx::standin {

struct SessionPolicy {
    WallTime idleSeconds = 30 * kSecondsPerDay;
    int perUser = 8;
    int maxSessions = 10000;
};

class SessionStore {
public:
    SessionStore(Database& db, SessionPolicy policy)
        : m_db(db)
        , m_policy(policy)
    {
    }

    // A new session's token, or nothing when the service has no room for another session.
    std::optional<std::string> Open(
        std::int64_t uid, std::string_view cpid, std::string_view sn, WallTime now);
    // The uid of a live session.
    std::optional<std::int64_t> Resolve(std::string_view token, WallTime now);
    // Ends every session of the user except `keepToken`.
    void CloseOthers(std::int64_t uid, std::string_view keepToken);
    void PurgeExpired(WallTime now);

    static bool LooksLikeToken(std::string_view token);

private:
    Database& m_db;
    SessionPolicy m_policy;
};

} // namespace kx::standin
