#include "platform/secret_store.h"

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
{
}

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

bool SecretStore::Write(const std::string& key, const std::string& value)
{
    if (!Available())
        return false;
#ifdef KX_HAVE_KEYCHAIN
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(QString::fromStdString(key));
    job->setBinaryData(QByteArray::fromStdString(value));
    if (!RunJob(job, m_timeoutMs))
        return false;
    const bool written = job->error() == QKeychain::NoError;
    if (!written)
        qWarning("secret store: cannot keep %s: %s", key.c_str(), qPrintable(job->errorString()));
    delete job;
    return written;
#else
    return false;
#endif
}

bool SecretStore::Remove(const std::string& key)
{
    if (!Available())
        return false;
#ifdef KX_HAVE_KEYCHAIN
    auto* job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(QString::fromStdString(key));
    if (!RunJob(job, m_timeoutMs))
        return false;
    const bool gone
        = job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
    delete job;
    return gone;
#else
    return false;
#endif
}

SecretStore& DesktopSecrets()
{
    static SecretStore store;
    return store;
}

} // namespace kx
