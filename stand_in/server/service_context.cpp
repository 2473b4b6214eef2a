/*
 * Opens the service's database and builds its stores on it, then makes sure the demo account
 * exists and seeds it with sample stocks, work-log entries and favourites. Members are initialised
 * in declaration order, so the database exists before any store and the demo content before the
 * search index that is given it.
 */
#include "service_context.h"

#include <system_error>

namespace kx::standin {
namespace {

std::unique_ptr<Database> OpenDatabase(const ServiceOptions& options)
{
    const std::filesystem::path& dir = options.dataDir;
    // The error_code overloads do not throw, so a folder that cannot be created or restricted to
    // its owner does not stop startup here.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::filesystem::permissions(
        dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, ec);
    if (!options.database.empty())
        return std::make_unique<Database>(PostgresUrl {options.database});
    // An account command run beside a working service waits out the service's longest write
    // (a day of the search index on a slow machine) instead of failing.
    constexpr int kAdminBusyMs = 60000;
    // Only an administration run gets the 60-second busy wait; the service itself opens the file
    // with the database's default.
    if (!options.adminAction.empty())
        return std::make_unique<Database>(dir / "kestrix.db", kAdminBusyMs);
    return std::make_unique<Database>(dir / "kestrix.db");
}

} // namespace

// The lockout is passed in seconds: the default 15 minutes becomes 900.
ServiceContext::ServiceContext(const ServiceOptions& options)
    : m_options(options)
    , m_urls(options.PublicHost(), options.Tls())
    , m_db(OpenDatabase(options))
    , m_accounts(
          *m_db, PasswordHasher(), LoginPolicy {options.maxFailures, options.lockoutMinutes * 60})
    , m_sessions(
          *m_db, SessionPolicy {options.sessionIdleDays * kSecondsPerDay, 8, options.maxSessions})
    , m_workspace(*m_db)
    , m_reminders(*m_db)
    , m_search(*m_db, m_content)
{
    const WallTime now = NowWallTime();
    // Seeding happens only when EnsureDemoAccount yields an id.
    if (auto uid = m_accounts.EnsureDemoAccount(options.demoUser, options.demoPassword, now))
        SeedDemoAccount(*uid, now);
}

int ServiceContext::EnsureSearchWindow(WallTime now, const std::atomic<bool>* stop)
{
    const std::int64_t today = DayNumberOf(now);
    // The window runs from 731 days before today to 366 days after, each end turned back into a
    // civil date.
    return m_search.EnsureRange(CivilFromDays(today - 731), CivilFromDays(today + 366), stop);
}

void ServiceContext::SeedDemoAccount(std::int64_t uid, WallTime now)
{
    const CivilDate today = DateOf(now);
    m_workspace.AddStock(uid, "贵州茅台", "长期关注", now);
    m_workspace.AddStock(uid, "600036", "", now);
    m_workspace.AddStock(uid, "宁德时代", "新能源龙头", now);
    m_workspace.AddWorklog(uid, false, "整理本周自选股资讯", "查看参考资讯huiche记录要点",
        MakeWallTime(today, 17, 0), now);
    m_workspace.AddWorklog(uid, false, "关注月度经济数据发布", "",
        MakeWallTime(today, 9, 30) + 2 * kSecondsPerDay, now);
    m_workspace.AddWorklog(
        uid, true, "阅读年度报告摘要", "", MakeWallTime(today, 10, 0) - kSecondsPerDay, now);
    std::vector<ItemRow> favourites;
    // Takes the first two items of today's Ckzx feed; fewer, even none, are stored as they come.
    for (const auto& item : m_content.DayItems(Channel::Ckzx, today)) {
        favourites.push_back(
            {item.id, DemoContent::ItemTypeOf(item.channel), item.title, item.time});
        if (favourites.size() == 2)
            break;
    }
    m_workspace.AddFavourites(uid, favourites, now);
}

} // namespace kx::standin
