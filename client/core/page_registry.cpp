/*
 * A process-wide registry, reached through Instance(), holds one factory slot per page id and
 * ordered lists of hooks for login, start and two timers. Pages fill it in; the host asks Find for
 * a page's factory and calls the Run methods, which invoke every hook of a list in the order it
 * was added. Both timer runs skip their hooks while RequestWaiting() reports true. Clear empties
 * the factory slots, the hook lists, the service page factory and the help window member.
 */
#include "core/page_host.h"
#include "service/request_wait.h"

namespace kx {

bool IsChannelPage(PageId page)
{
    return page == PageId::QZXX || page == PageId::TZRL || page == PageId::CKZX
        || page == PageId::JCHG;
}

PageRegistry& PageRegistry::Instance()
{
    static PageRegistry registry;
    return registry;
}

void PageRegistry::Register(PageId page, PageFactory factory)
{
    // The slot is indexed by the page id's integer value, so registering the same page twice keeps
    // only the later factory.
    m_factories[static_cast<int>(page)] = std::move(factory);
}

const PageFactory* PageRegistry::Find(PageId page) const
{
    const PageFactory& f = m_factories[static_cast<int>(page)];
    // An empty slot answers null, so callers can tell an unregistered page from a registered one.
    return f ? &f : nullptr;
}

void PageRegistry::OnLogin(HostHook hook) { m_login.push_back(std::move(hook)); }
void PageRegistry::OnStarted(HostHook hook) { m_started.push_back(std::move(hook)); }
void PageRegistry::OnTimer1(HostHook hook) { m_timer1.push_back(std::move(hook)); }
void PageRegistry::OnTimer2(HostHook hook) { m_timer2.push_back(std::move(hook)); }
void PageRegistry::SetServicePageFactory(ServicePageFactory factory)
{
    m_servicePage = std::move(factory);
}

namespace {
void RunAll(const std::vector<HostHook>& hooks, PageHost& host)
{
    for (const HostHook& hook : hooks)
        hook(host);
}
} // namespace

void PageRegistry::RunLogin(PageHost& host) const { RunAll(m_login, host); }
void PageRegistry::RunStarted(PageHost& host) const { RunAll(m_started, host); }
void PageRegistry::RunTimer1(PageHost& host) const
{
    if (!RequestWaiting())
        RunAll(m_timer1, host);
}

void PageRegistry::RunTimer2(PageHost& host) const
{
    if (!RequestWaiting())
        RunAll(m_timer2, host);
}

void PageRegistry::Clear()
{
    for (PageFactory& f : m_factories)
        f = nullptr;
    m_login.clear();
    m_started.clear();
    m_timer1.clear();
    m_timer2.clear();
    m_servicePage = nullptr;
    m_helpWindow = nullptr;
}

} // namespace kx
