#pragma once
// Background work of a running service on two threads of its own: one sends the SMS reminders
// that fall due and ends idle sessions, the other keeps the search window around today indexed
// (the first indexing of a new database takes a while, and reminders must not wait for it).

#include "service_context.h"

#include <atomic>
#include <condition_variable>
#include <functional>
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

private:
    // One round of each thread's work.
    void RunOnce(WallTime now);
    void IndexOnce(WallTime now);
    // Runs `round` every interval until the service stops; `what` names it in error messages.
    void Every(const char* what, const std::function<void(WallTime)>& round);

    ServiceContext& m_context;
    int m_intervalMs;
    std::thread m_thread;
    std::thread m_indexer;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    // Set under m_mutex; read by the loops and by the indexing between its batches.
    std::atomic<bool> m_stopping {false};
    bool m_indexed = false;
    std::int64_t m_indexedDay = 0;
    WallTime m_lastPurge = 0;
};

} // namespace kx::standin
