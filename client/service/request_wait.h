#pragma once
// How the client waits for a blocking transfer (a service command, a form post, a list feed)
// without freezing its windows.
//
// The transfer itself runs on a worker thread of its own. On the window thread (the thread of
// the application object) the caller meanwhile keeps the event queue going: windows repaint,
// timers fire and queued calls run, while the user's presses, keys and wheel turns are
// dropped. The calling code keeps its synchronous form: the call returns
// the reply or throws, as before. On any other thread, and before an application object
// exists, the transfer simply runs on the calling thread.
//
// Whatever runs inside the wait (a timer, a queued call) may itself want a request while
// another one waits. RequestWaiting() tells it so; RunWhenNoRequestWaits() puts work off until
// the wait is over, keeping the order in which it was put off.

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

class QAbstractEventDispatcher;
class QObject;

namespace kx {

// One transfer on a worker thread. Start() begins it; Wait() returns once it has finished and
// rethrows what it threw. Several callers may wait for the same transfer (a request made from
// inside another one's wait waits for the connection to become free).
class TransferTask {
public:
    // Begins `work`: on a worker thread when called on the window thread, otherwise right
    // here, before Start() returns. `work` must not touch windows or other objects of the
    // window thread.
    static std::shared_ptr<TransferTask> Start(std::function<void()> work);

    ~TransferTask();
    TransferTask(const TransferTask&) = delete;
    TransferTask& operator=(const TransferTask&) = delete;

    // Waits for the end of the work (keeping the window thread's events going) without
    // rethrowing.
    void Wait();
    // Wait(), then rethrows the exception the work ended with, if any.
    void WaitAndRethrow();
    bool Finished() const { return m_finished.load(std::memory_order_acquire); }

private:
    TransferTask() = default;
    void Run();

    std::function<void()> m_work;
    std::exception_ptr m_error;
    std::atomic<bool> m_finished {false};
    QAbstractEventDispatcher* m_waker = nullptr;
    std::thread m_thread;
};

// Runs `work` as a transfer (see above) and returns when it has finished; what it throws is
// rethrown here.
void RunTransfer(std::function<void()> work);

// True on the window thread while a transfer is being waited for there; code that a timer or a
// queued call runs inside the wait sees true.
bool RequestWaiting();

// Runs `work` on the window thread once no transfer is waited for: at once when none is,
// otherwise queued after the outermost wait has ended, in the order the calls were made. Work
// whose `context` is gone by then is dropped.
void RunWhenNoRequestWaits(QObject* context, std::function<void()> work);

// Told true when the window thread starts waiting for a transfer and false when the outermost
// wait ends: the program shows its busy cursor with it. Empty: nothing is shown.
void SetRequestWaitHook(std::function<void(bool waiting)> hook);

} // namespace kx
