#pragma once
// Background work of a running service on its own thread: sends the SMS reminders that fall due,
// ends idle sessions and keeps the search window around today indexed.

#include "service_context.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kx::standin {

class Maintenance {
public:
    Maintenance(ServiceContext& context, int intervalMs)
        : m_context(context)
        , m_intervalMs(intervalMs)
    {
    }
    ~Maintenance() { Stop(); }
    Maintenance(const Maintenance&) = delete;
    Maintenance& operator=(const Maintenance&) = delete;

    void Start();
    void Stop();
    // One round of the work, as the thread runs it.
    void RunOnce(WallTime now);

private:
    void Loop();

    ServiceContext& m_context;
    int m_intervalMs;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::atomic<bool> m_stopping {false}; // read by the indexing between its batches
    bool m_indexed = false;
    std::int64_t m_indexedDay = 0;
    WallTime m_lastPurge = 0;
};

} // namespace kx::standin
