/*
 * Runs two loops on two threads. Each loop calls its round, then waits for the interval on the
 * condition variable that Stop signals. The indexer alone keeps the day it last indexed, and the
 * other loop alone keeps the time of its last purge.
 */
#include "maintenance.h"

#include <cstdio>
#include <exception>

namespace kx::standin {

void Maintenance::Start()
{
    m_indexer
        = std::thread([this] { Every("search index", [this](WallTime now) { IndexOnce(now); }); });
    m_thread
        = std::thread([this] { Every("maintenance", [this](WallTime now) { RunOnce(now); }); });
}

void Maintenance::Stop()
{
    {
        // Set under the lock, so that a loop about to wait sees it before it waits.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    if (m_indexer.joinable())
        m_indexer.join();
}

void Maintenance::IndexOnce(WallTime now)
{
    if (!m_indexed || DayNumberOf(now) != m_indexedDay) {
        int added = 0;
        try {
            // The stop flag is passed in so a long indexing can give up between batches. A throw
            // still marks the search ready before it propagates.
            added = m_context.EnsureSearchWindow(now, &m_stopping);
        } catch (...) {
            m_context.Search().MarkReady();
            throw;
        }
        if (m_stopping)
            return;
        // Searches wait for the first indexing after a start; say when they no longer do.
        if (!m_indexed) {
            std::printf("search index ready (%d items added)\n", added);
            std::fflush(stdout);
        }
        m_indexed = true;
        m_indexedDay = DayNumberOf(now);
    }
}

void Maintenance::RunOnce(WallTime now)
{
    // Keeps dispatching until a call sends nothing, so a backlog clears within one round.
    while (m_context.Reminders().DispatchSms(now) > 0) { }
    // m_lastPurge starts at 0, so the first round purges; after that, at most once per 3600.
    if (now - m_lastPurge >= 3600) {
        m_context.Sessions().PurgeExpired(now);
        m_lastPurge = now;
    }
}

void Maintenance::Every(const char* what, const std::function<void(WallTime)>& round)
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        // The lock is released for the round, so Stop can set the flag without waiting for the
        // round to finish.
        lock.unlock();
        try {
            round(NowWallTime());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "kestrix-service: %s: %s\n", what, e.what());
        }
        lock.lock();
        m_wake.wait_for(
            lock, std::chrono::milliseconds(m_intervalMs), [this] { return m_stopping.load(); });
    }
}

} // namespace kx::standin
