/*
 * Keeps login sessions keyed by the SHA-256 hex of a random token. Open counts live sessions
 * against maxSessions, stores the new session and trims the user's others to perUser. Resolve maps
 * a token back to its uid, dropping an idle session and refreshing last_seen. A session counts as
 * live while last_seen > now - idleSeconds; Open, Resolve and PurgeExpired all use this bound.
 */
#include "session_store.h"

#include "password_hasher.h"

namespace kx::standin {

bool SessionStore::LooksLikeToken(std::string_view token)
{
    // Exactly 32 lower-case hex digits; upper case is refused.
    if (token.size() != 32)
        return false;
    for (char c : token)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

std::optional<std::string> SessionStore::Open(
    std::int64_t uid, std::string_view cpid, std::string_view sn, WallTime now)
{
    std::string token = PasswordHasher::RandomHex(16);
    auto c = m_db.Acquire();
    Transaction tx(*c);
    {
        // Counts the live sessions of all users, in the same transaction as the insert.
        auto q = c->Prepare("SELECT count(*) FROM sessions WHERE last_seen > ?");
        q.Bind(1, now - m_policy.idleSeconds);
        q.Step();
        if (q.Int(0) >= m_policy.maxSessions)
            return std::nullopt;
    }
    // cpid and sn are cut to 32 and 64 bytes.
    c->Prepare("INSERT INTO sessions(token_hash, uid, created_at, last_seen, cpid, sn) VALUES(?, "
               "?, ?, ?, ?, ?)")
        .Bind(1, PasswordHasher::Sha256Hex(token))
        .Bind(2, uid)
        .Bind(3, now)
        .Bind(4, now)
        .Bind(5, cpid.substr(0, 32))
        .Bind(6, sn.substr(0, 64))
        .Run();
    // The new session always stays; of the others the most recent ones fill the rest of the
    // user's allowance. (Sessions opened in the same second tie on both times, so the new one
    // must not be left to the order of a tie.)
    const std::string hash = PasswordHasher::Sha256Hex(token);
    // ?2 is perUser - 1: with perUser 8, the seven most recent other sessions stay beside the new
    // one.
    c->Prepare("DELETE FROM sessions WHERE uid = ?1 AND token_hash <> ?3 AND token_hash NOT IN "
               "(SELECT token_hash FROM sessions WHERE uid = ?1 AND token_hash <> ?3 "
               "ORDER BY last_seen DESC, created_at DESC LIMIT ?2)")
        .Bind(1, uid)
        .Bind(2, m_policy.perUser - 1)
        .Bind(3, hash)
        .Run();
    tx.Commit();
    return token;
}

std::optional<std::int64_t> SessionStore::Resolve(std::string_view token, WallTime now)
{
    // A malformed token is refused before any hashing or query.
    if (!LooksLikeToken(token))
        return std::nullopt;
    const std::string hash = PasswordHasher::Sha256Hex(token);
    auto c = m_db.Acquire();
    std::int64_t uid = 0, lastSeen = 0;
    {
        auto q = c->Prepare("SELECT uid, last_seen FROM sessions WHERE token_hash = ?");
        q.Bind(1, hash);
        if (!q.Step())
            return std::nullopt;
        uid = q.Int(0);
        lastSeen = q.Int(1);
    }
    // An idle session is deleted when it is seen here, not only by PurgeExpired.
    if (lastSeen <= now - m_policy.idleSeconds) {
        Transaction tx(*c);
        c->Prepare("DELETE FROM sessions WHERE token_hash = ?").Bind(1, hash).Run();
        tx.Commit();
        return std::nullopt;
    }
    // Touch the session at most once a minute, so that busy sessions cost no write per request.
    if (now - lastSeen >= 60) {
        Transaction tx(*c);
        c->Prepare("UPDATE sessions SET last_seen = ? WHERE token_hash = ?")
            .Bind(1, now)
            .Bind(2, hash)
            .Run();
        tx.Commit();
    }
    return uid;
}

void SessionStore::CloseOthers(std::int64_t uid, std::string_view keepToken)
{
    auto c = m_db.Acquire();
    Transaction tx(*c);
    c->Prepare("DELETE FROM sessions WHERE uid = ? AND token_hash <> ?")
        .Bind(1, uid)
        .Bind(2, PasswordHasher::Sha256Hex(keepToken))
        .Run();
    tx.Commit();
}

void SessionStore::PurgeExpired(WallTime now)
{
    auto c = m_db.Acquire();
    Transaction tx(*c, WriteGate::Priority::Background);
    c->Prepare("DELETE FROM sessions WHERE last_seen <= ?")
        .Bind(1, now - m_policy.idleSeconds)
        .Run();
    tx.Commit();
}

} // namespace kx::standin
