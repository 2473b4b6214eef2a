#pragma once
// Everything one running service shares between its request threads: the database with its
// stores, the demo content and the addresses it hands out.

#include "account_store.h"
#include "database.h"
#include "demo_content.h"
#include "reminder_store.h"
#include "search_index.h"
#include "service_options.h"
#include "service_urls.h"
#include "session_store.h"
#include "workspace_store.h"

#include <filesystem>
#include <memory>

namespace kx::standin {

class ServiceContext {
public:
    // Opens the database in the data folder (created when missing) and makes sure the demo
    // account exists. Throws on failure.
    explicit ServiceContext(const ServiceOptions& options);

    const ServiceOptions& Options() const { return m_options; }
    const ServiceUrls& Urls() const { return m_urls; }
    Database& Db() { return *m_db; }
    const DemoContent& Content() const { return m_content; }
    AccountStore& Accounts() { return m_accounts; }
    SessionStore& Sessions() { return m_sessions; }
    WorkspaceStore& Workspace() { return m_workspace; }
    ReminderStore& Reminders() { return m_reminders; }
    SearchIndex& Search() { return m_search; }

    // Indexes the search window around today: two years back and one year ahead.
    int EnsureSearchWindow(WallTime now, const std::atomic<bool>* stop = nullptr);

private:
    void SeedDemoAccount(std::int64_t uid, WallTime now);

    ServiceOptions m_options;
    ServiceUrls m_urls;
    std::unique_ptr<Database> m_db;
    DemoContent m_content;
    AccountStore m_accounts;
    SessionStore m_sessions;
    WorkspaceStore m_workspace;
    ReminderStore m_reminders;
    SearchIndex m_search;
};

} // namespace kx::standin
