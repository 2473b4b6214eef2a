#pragma once
// One running copy of the client per user: the first copy holds a named local socket; a
// second start connects to it, asks the first copy to restore its window (the first copy
// then raises its main window or the dialog it is showing) and ends.

#include <QObject>
#include <QString>

class QLocalServer;

namespace kx {

class InstanceSlot final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InstanceSlot)

public:
    // The slot's name is `key` and the user's id; tests pass their own key.
    explicit InstanceSlot(const QString& key = DefaultKey(), QObject* parent = nullptr);
    ~InstanceSlot() override;

    static QString DefaultKey();

    // True: another copy runs (it has been asked to restore itself) and this process must end.
    // False: this process is the first copy (or the slot cannot be had, and every copy runs)
    // and now answers later starts.
    bool ClaimInstance();

    QString ServerName() const { return m_name; }

signals:
    // A later start asked this copy to show itself.
    void restoreRequested();

private:
    bool AskRunningCopyToRestore();
    void Serve();

    QString m_name;
    QLocalServer* m_server = nullptr;
};

} // namespace kx
