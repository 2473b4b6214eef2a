#pragma once
// One running copy of the client per desktop session: the first copy holds a named local socket
// in the session's runtime folder; a second start connects to it, asks the first copy to restore
// its window (the first copy then raises its main window or the dialog it is showing) and ends.
// Another session of the same user has a runtime folder of its own, so it runs a copy of its
// own.

#include <QObject>
#include <QString>

class QLocalServer;

namespace kx {

enum class InstanceClaim {
    First, // this process is the first copy (or the slot cannot be had, and every copy runs)
    Raised, // a running copy was asked to show itself and answered: this process must end
    Unanswered, // a running copy holds the slot but did not answer: this process must end
};

class InstanceSlot final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InstanceSlot)

public:
    // The slot's name is `key` in the session's runtime folder; tests pass their own key.
    explicit InstanceSlot(const QString& key = DefaultKey(), QObject* parent = nullptr);
    ~InstanceSlot() override;

    static QString DefaultKey();

    // First: this process now answers later starts.
    InstanceClaim ClaimInstance();

    // The socket's path: in $XDG_RUNTIME_DIR; without one, in the temporary folder under the
    // user's id and the display's name.
    QString ServerName() const { return m_name; }

signals:
    // A later start asked this copy to show itself.
    void restoreRequested();

private:
    enum class Ask { NoCopy, Answered, Silent };
    Ask AskRunningCopyToRestore();
    void Serve();

    QString m_name;
    QLocalServer* m_server = nullptr;
};

} // namespace kx
