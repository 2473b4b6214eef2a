#include "platform/secret_store.h"

#include <QObject>

#ifdef KX_HAVE_KEYCHAIN
#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>
#endif

namespace kx {

namespace {

// The entry the availability probe reads; it is never written.
constexpr char kProbeKey[] = "probe";

#ifdef KX_HAVE_KEYCHAIN
// Runs the job and waits for it; false when it did not finish in time (the job then deletes
// itself whenever it does finish).
bool RunJob(QKeychain::Job* job, int timeoutMs)
{
    if (!QCoreApplication::instance()) {
        delete job;
        return false;
    }
    job->setAutoDelete(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) {
        QObject::connect(job, &QKeychain::Job::finished, job, &QObject::deleteLater);
        return false;
    }
    return true;
}
#endif

} // namespace

SecretStore::SecretStore(QString service, int timeoutMs)
    : m_service(std::move(service))
    , m_timeoutMs(timeoutMs)
    , m_context(std::make_unique<QObject>())
{
}

SecretStore::~SecretStore() = default;

bool SecretStore::Available()
{
    if (!m_available) {
#ifdef KX_HAVE_KEYCHAIN
        auto* job = new QKeychain::ReadPasswordJob(m_service);
        job->setKey(QString::fromLatin1(kProbeKey));
        bool answered = RunJob(job, m_timeoutMs);
        m_available = answered
            && (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound);
        if (answered)
            delete job;
#else
        m_available = false;
#endif
    }
    return *m_available;
}

std::optional<std::string> SecretStore::Read(const std::string& key)
{
    if (!Available())
        return std::nullopt;
#ifdef KX_HAVE_KEYCHAIN
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(QString::fromStdString(key));
    if (!RunJob(job, m_timeoutMs))
        return std::nullopt;
    std::optional<std::string> value;
    if (job->error() == QKeychain::NoError)
        value = job->binaryData().toStdString();
    delete job;
    return value;
#else
    return std::nullopt;
#endif
}

void SecretStore::Write(
    const std::string& key, const std::string& value, std::function<void(StoreAnswer)> done)
{
    m_queue.push_back(Task {key, value, std::move(done)});
    StartNext();
}

void SecretStore::Remove(const std::string& key)
{
    m_queue.push_back(Task {key, std::nullopt, {}});
    StartNext();
}

void SecretStore::Finish(const Task& task, StoreAnswer answer)
{
    if (answer == StoreAnswer::NoStore)
        m_available = false;
    m_running = false;
    if (task.done)
        task.done(answer);
    StartNext();
}

void SecretStore::StartNext()
{
    if (m_running || m_queue.empty())
        return;
    Task task = std::move(m_queue.front());
    m_queue.pop_front();
#ifdef KX_HAVE_KEYCHAIN
    if (QCoreApplication::instance() && Available()) {
        m_running = true;
        QKeychain::Job* job = nullptr;
        if (task.value) {
            auto* write = new QKeychain::WritePasswordJob(m_service);
            write->setBinaryData(QByteArray::fromStdString(*task.value));
            job = write;
        } else {
            job = new QKeychain::DeletePasswordJob(m_service);
        }
        job->setKey(QString::fromStdString(task.key));
        QObject::connect(job, &QKeychain::Job::finished, m_context.get(),
            [this, task = std::move(task)](QKeychain::Job* done) {
                const QKeychain::Error error = done->error();
                if (error == QKeychain::NoError
                    || (!task.value && error == QKeychain::EntryNotFound)) {
                    Finish(task, StoreAnswer::Kept);
                    return;
                }
                if (task.value)
                    qWarning("secret store: cannot keep %s: %s", task.key.c_str(),
                        qPrintable(done->errorString()));
                // The store's errors do not say whether it is gone or only said no: ask it
                // again.
                auto* probe = new QKeychain::ReadPasswordJob(m_service);
                probe->setKey(QString::fromLatin1(kProbeKey));
                QObject::connect(probe, &QKeychain::Job::finished, m_context.get(),
                    [this, task](QKeychain::Job* answer) {
                        const bool there = answer->error() == QKeychain::NoError
                            || answer->error() == QKeychain::EntryNotFound;
                        Finish(task, there ? StoreAnswer::Refused : StoreAnswer::NoStore);
                    });
                probe->start();
            });
        job->start();
        return;
    }
#endif
    m_running = true;
    Finish(task, StoreAnswer::NoStore);
}

SecretStore& DesktopSecrets()
{
    static SecretStore store;
    return store;
}

} // namespace kx
