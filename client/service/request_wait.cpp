#include "service/request_wait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>

#include <system_error>
#include <utility>
#include <vector>

namespace kx {
namespace {

// Drops the user's presses, keys and wheel turns while a request is waited for: they would
// otherwise act on windows whose state the reply is about to change, or start a second
// request. Releases pass, so that no button or view is left thinking a button is held.
class InputGate : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            return true;
        default:
            return false;
        }
    }
};

// The wait state of the window thread; only that thread touches it.
struct WindowThreadWaits {
    int depth = 0;
    std::function<void(bool)> hook;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> putOff;
    InputGate gate;
};

WindowThreadWaits& Waits()
{
    static WindowThreadWaits waits;
    return waits;
}

QAbstractEventDispatcher* WindowThreadDispatcher()
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    return QThread::currentThread()->eventDispatcher();
}

// Counts one wait on the window thread; the outermost tells the hook and hands on the work
// that was put off meanwhile.
class WaitScope {
public:
    WaitScope()
    {
        WindowThreadWaits& waits = Waits();
        if (waits.depth++ != 0)
            return;
        QCoreApplication::instance()->installEventFilter(&waits.gate);
        if (waits.hook)
            waits.hook(true);
    }
    ~WaitScope()
    {
        WindowThreadWaits& waits = Waits();
        if (--waits.depth != 0)
            return;
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeEventFilter(&waits.gate);
        if (waits.hook)
            waits.hook(false);
        // Queued, not run here: the caller of the request goes on first, as it would have
        // without the wait.
        for (auto& [context, work] : std::exchange(waits.putOff, {})) {
            if (context)
                QMetaObject::invokeMethod(context.data(), std::move(work), Qt::QueuedConnection);
        }
    }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;
};

} // namespace

std::shared_ptr<TransferTask> TransferTask::Start(std::function<void()> work)
{
    std::shared_ptr<TransferTask> task(new TransferTask);
    task->m_work = std::move(work);
    task->m_waker = WindowThreadDispatcher();
    if (task->m_waker) {
        try {
            task->m_thread = std::thread([raw = task.get()] { raw->Run(); });
            return task;
        } catch (const std::system_error&) {
            task->m_waker = nullptr; // no thread to be had: the work runs here instead
        }
    }
    task->Run();
    return task;
}

TransferTask::~TransferTask()
{
    if (m_thread.joinable())
        m_thread.join();
}

void TransferTask::Run()
{
    try {
        m_work();
    } catch (...) {
        m_error = std::current_exception();
    }
    QAbstractEventDispatcher* waker = m_waker;
    m_finished.store(true, std::memory_order_release);
    if (waker)
        waker->wakeUp();
}

void TransferTask::Wait()
{
    if (Finished())
        return;
    WaitScope scope;
    // The worker wakes the dispatcher when it is done, so the blocking step returns promptly.
    // processEvents rather than a QEventLoop: an application that is told to quit meanwhile
    // would end a nested loop at once, every time it was started again. User input is taken
    // from the window system and dropped by the gate rather than held back, so that clicks
    // made while the program was busy do not all act at once when the reply is in.
    while (!Finished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void TransferTask::WaitAndRethrow()
{
    Wait();
    if (m_error)
        std::rethrow_exception(m_error);
}

void RunTransfer(std::function<void()> work)
{
    TransferTask::Start(std::move(work))->WaitAndRethrow();
}

bool RequestWaiting() { return WindowThreadDispatcher() && Waits().depth > 0; }

void RunWhenNoRequestWaits(QObject* context, std::function<void()> work)
{
    if (!RequestWaiting()) {
        work();
        return;
    }
    Waits().putOff.emplace_back(QPointer<QObject>(context), std::move(work));
}

void SetRequestWaitHook(std::function<void(bool waiting)> hook) { Waits().hook = std::move(hook); }

} // namespace kx
