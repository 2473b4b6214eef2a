#pragma once
// The offline copies: every channel feed, content page and workspace list the client fetched,
// kept in the user's cache folder ($XDG_CACHE_HOME/kestrix, else ~/.cache/kestrix) with the
// time it was fetched, so that they can still be read while the service cannot be reached.
//
// Entries are named by a hash of their address with the credentials and session keys taken
// out (user:password@ and query keys such as ua, pw, uid, sn, session, token), so the folder
// holds no credentials and no session addresses. The folder is the user's alone (0700, files
// 0600). The total size is bounded: the oldest entries go first.

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kx {

struct OfflineCopy {
    std::string body;
    QString fetched; // "2026-12-13 14:05", local time
};

class OfflineCache {
public:
    static constexpr std::int64_t kDefaultLimit = 64LL * 1024 * 1024;

    explicit OfflineCache(QString folder, std::int64_t limit = kDefaultLimit);

    // $XDG_CACHE_HOME/kestrix, else ~/.cache/kestrix.
    static QString DefaultFolder();
    // The address with user, password and session keys taken out; `scope` (for example the
    // account a list belongs to) goes into the key only as part of the hash.
    static std::string KeyOf(std::string_view address, std::string_view scope = {});
    static std::string StrippedAddress(std::string_view address);

    // Keeps `body` as the copy of `address`, fetched now. False when it could not be written.
    bool Store(std::string_view address, std::string_view body, std::string_view scope = {});
    std::optional<OfflineCopy> Find(std::string_view address, std::string_view scope = {}) const;

    const QString& Folder() const { return m_folder; }
    void SetLimit(std::int64_t bytes) { m_limit = bytes; }

private:
    QString PathOf(const std::string& key) const;
    bool PrepareFolder() const;
    void Trim() const;

    QString m_folder;
    std::int64_t m_limit;
};

// The copies of this process, in DefaultFolder() (tests point it elsewhere).
OfflineCache& ContentCache();
void SetContentCacheFolder(const QString& folder);

} // namespace kx
