#pragma once
// The desktop's secret store (the Secret Service of the session bus, through QtKeychain).
// Every call waits for its answer in a local event loop that takes no user input and gives up
// after a bound, so windows keep painting and a store that hangs cannot hold the program.

#include <QString>

#include <optional>
#include <string>

namespace kx {

class SecretStore {
public:
    // Entries are kept under `service` (the program's name in the store).
    explicit SecretStore(QString service = QStringLiteral("kestrix"), int timeoutMs = 10000);

    // Whether the session offers a store that answers; asked once, then remembered.
    bool Available();

    // The value kept under `key`; nullopt when there is none or the store failed.
    std::optional<std::string> Read(const std::string& key);
    // Keeps `value` under `key`; false when the store failed.
    bool Write(const std::string& key, const std::string& value);
    // Removes the entry; true when it is gone (or never was).
    bool Remove(const std::string& key);

private:
    QString m_service;
    int m_timeoutMs;
    std::optional<bool> m_available;
};

// The store of this process (the program's own entries).
SecretStore& DesktopSecrets();

} // namespace kx
