/*
 * Keeps fetched bodies as files named by the SHA-256 hex of the stripped address, a newline, and
 * the scope. Each file holds a magic line, a local fetch time line, then the raw body. Store
 * writes through QSaveFile and then trims the folder to the size limit, oldest files first; Find
 * rejects any file without the magic line. ContentCache creates one instance lazily in the default
 * folder, and SetContentCacheFolder replaces it.
 */
#include "core/offline_cache.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <sys/stat.h>

namespace kx {

namespace {

constexpr char kMagic[] = "kestrix-offline 1\n";

// Compared without regard to case, so "UID" or "Token" is stripped as well.
bool IsPrivateKey(const QString& name)
{
    static const QStringList keys
        = {QStringLiteral("ua"), QStringLiteral("pw"), QStringLiteral("uid"), QStringLiteral("sn"),
            QStringLiteral("user"), QStringLiteral("username"), QStringLiteral("password"),
            QStringLiteral("passwd"), QStringLiteral("pass"), QStringLiteral("pwd"),
            QStringLiteral("session"), QStringLiteral("sessionid"), QStringLiteral("sid"),
            QStringLiteral("token"), QStringLiteral("phpsessid"), QStringLiteral("jsessionid")};
    return keys.contains(name, Qt::CaseInsensitive);
}

// Removes the private keys from a query, also from one nested in a value ("http=shttp.x?uid=..").
QString StripQuery(const QString& query)
{
    QStringList kept;
    // Splits on '&' and also on an encoded "%26", so keys of a query nested inside a value are
    // seen. Kept parts are rejoined with a plain '&'.
    const QStringList parts
        = query.split(QRegularExpression(QStringLiteral("&|%26")), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        // "http=shttp.cmd?uid=7" carries a nested query: its first key is the one after "?".
        const qsizetype nested = part.indexOf(QLatin1Char('?'));
        // Without a '?', nested is -1 and the whole part is examined. Example:
        // "http=shttp.x?uid=7%26a=1" keeps "http=shttp.x?" and "a=1", giving "http=shttp.x?&a=1".
        const QString key = part.mid(nested + 1).section(QLatin1Char('='), 0, 0);
        if (!IsPrivateKey(key))
            kept << part;
        else if (nested >= 0)
            kept << part.left(nested + 1);
    }
    return kept.join(QLatin1Char('&'));
}

std::unique_ptr<OfflineCache>& Instance()
{
    static std::unique_ptr<OfflineCache> cache;
    return cache;
}

} // namespace

OfflineCache::OfflineCache(QString folder, std::int64_t limit)
    : m_folder(std::move(folder))
    , m_limit(limit)
{
}

QString OfflineCache::DefaultFolder()
{
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.cache");
    return base + QStringLiteral("/kestrix");
}

std::string OfflineCache::StrippedAddress(std::string_view address)
{
    QUrl url(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())));
    url.setUserInfo(QString());
    if (url.hasQuery())
        url.setQuery(StripQuery(url.query(QUrl::FullyEncoded)), QUrl::StrictMode);
    return url.toString(QUrl::FullyEncoded).toStdString();
}

std::string OfflineCache::KeyOf(std::string_view address, std::string_view scope)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView(StrippedAddress(address)));
    // The separator keeps address and scope apart in the hashed input. The result is always 64 hex
    // characters.
    hash.addData(QByteArrayView("\n", 1));
    hash.addData(QByteArrayView(scope.data(), static_cast<qsizetype>(scope.size())));
    return hash.result().toHex().toStdString();
}

QString OfflineCache::PathOf(const std::string& key) const
{
    return m_folder + QLatin1Char('/') + QString::fromStdString(key);
}

bool OfflineCache::PrepareFolder() const
{
    if (!QDir().mkpath(m_folder))
        return false;
    // Forces 0700 even on a folder that already existed. A failure here makes Store return false
    // without writing.
    return ::chmod(QFile::encodeName(m_folder).constData(), 0700) == 0;
}

bool OfflineCache::Store(std::string_view address, std::string_view body, std::string_view scope)
{
    if (!PrepareFolder())
        return false;
    const QString fetched
        = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    QSaveFile file(PathOf(KeyOf(address, scope)));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The permissions are set before any byte is written. commit moves the finished file into
    // place, so Find never reads half an entry.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(kMagic);
    file.write(fetched.toUtf8() + '\n');
    file.write(body.data(), static_cast<qint64>(body.size()));
    // A failed commit leaves any earlier copy in place and skips the trim.
    if (!file.commit())
        return false;
    // Trim runs after every store. An entry that alone exceeds the limit is removed too, once
    // every older file is gone.
    Trim();
    return true;
}

std::optional<OfflineCopy> OfflineCache::Find(
    std::string_view address, std::string_view scope) const
{
    QFile file(PathOf(KeyOf(address, scope)));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    const QByteArray magic(kMagic);
    // Files lacking the magic line, such as stray files in the folder, count as absent.
    if (!data.startsWith(magic))
        return std::nullopt;
    // The fetch time ends at the first newline after the magic line. Everything after it is the
    // body, which may be empty.
    const qsizetype end = data.indexOf('\n', magic.size());
    if (end < 0)
        return std::nullopt;
    OfflineCopy copy;
    copy.fetched = QString::fromUtf8(data.mid(magic.size(), end - magic.size()));
    copy.body.assign(data.constData() + end + 1, static_cast<std::size_t>(data.size() - end - 1));
    return copy;
}

void OfflineCache::Trim() const
{
    // QDir::Time sorts newest first; Reversed makes the walk go oldest first.
    QFileInfoList files = QDir(m_folder).entryInfoList(QDir::Files, QDir::Time | QDir::Reversed);
    std::int64_t total = 0;
    for (const QFileInfo& info : files)
        total += info.size();
    for (const QFileInfo& info : files) { // oldest first
        if (total <= m_limit)
            break;
        // A file that cannot be removed still counts toward the total, and the walk moves on to
        // the next one.
        if (QFile::remove(info.filePath()))
            total -= info.size();
    }
}

OfflineCache& ContentCache()
{
    std::unique_ptr<OfflineCache>& cache = Instance();
    // Created on first use with the default folder and kDefaultLimit.
    if (!cache)
        cache = std::make_unique<OfflineCache>(OfflineCache::DefaultFolder());
    return *cache;
}

void SetContentCacheFolder(const QString& folder)
{
    // Replaces any existing instance; the new one uses kDefaultLimit.
    Instance() = std::make_unique<OfflineCache>(folder);
}

} // namespace kx
