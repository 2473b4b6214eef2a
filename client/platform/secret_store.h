#pragma once
// The desktop's secret store (the Secret Service of the session bus, through QtKeychain).
// Reads wait for their answer in a local event loop that takes no user input and gives up after
// a bound, so windows keep painting and a store that hangs cannot hold the program. Writes and
// removals do not wait at all: a store may be waiting for the user (a prompt to create or unlock
// its keyring), and nothing of the program waits with it; they are carried out one after the
// other, and whoever wrote hears the answer when it comes.

#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QObject;

namespace kx {

// What the store made of a write.
enum class StoreAnswer {
    Kept,
    Refused, // the store is there but did not keep it (its prompt was dismissed, ...)
    NoStore, // no store answers any more
};

class SecretStore {
public:
    // Entries are kept under `service` (the program's name in the store).
    explicit SecretStore(QString service = QStringLiteral("kestrix"), int timeoutMs = 10000);
    ~SecretStore();
    SecretStore(const SecretStore&) = delete;
    SecretStore& operator=(const SecretStore&) = delete;

    // Whether the session offers a store that answers; asked once, then remembered (a write
    // that finds no store any more forgets it).
    bool Available();

    // The value kept under `key`; nullopt when there is none or the store failed.
    std::optional<std::string> Read(const std::string& key);

    // Hands `value` to the store for `key` and returns at once; `done` runs on this thread once
    // the store has answered, however long that takes.
    void Write(const std::string& key, const std::string& value,
        std::function<void(StoreAnswer)> done = {});
    // Removes the entry, without waiting either.
    void Remove(const std::string& key);
    // A write or removal has not been answered yet.
    bool Busy() const { return m_running || !m_queue.empty(); }

private:
    struct Task {
        std::string key;
        std::optional<std::string> value; // none: remove
        std::function<void(StoreAnswer)> done;
    };
    void StartNext();
    void Finish(const Task& task, StoreAnswer answer);

    QString m_service;
    int m_timeoutMs;
    std::optional<bool> m_available;
    std::deque<Task> m_queue;
    bool m_running = false;
    // The receiver of the jobs' answers: gone with the store, so a late answer reaches nobody.
    std::unique_ptr<QObject> m_context;
};

// The store of this process (the program's own entries).
SecretStore& DesktopSecrets();

} // namespace kx
