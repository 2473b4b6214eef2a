#pragma once
// Command-line settings of kestrix-service.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kx::standin {

struct ServiceOptions {
    std::string host = "127.0.0.1";
    std::string publicHost; // empty: the same as host
    std::filesystem::path dataDir;
    // A PostgreSQL database (libpq connection string or URI) instead of the SQLite file in the
    // data folder, which then holds the access log only.
    std::string database;
    // --copy-to: copy the SQLite data folder into this empty PostgreSQL database, then exit.
    std::string copyTo;
    std::string contentTypeToken = "QVCLNT";
    std::string contentVersionToken = "QV0200";
    std::string demoUser = "demo";
    std::string demoPassword = "demo123";
    int lockoutMinutes = 15;
    int maxFailures = 5;
    int maxSessions = 10000;
    int sessionIdleDays = 30;
    int maintenanceIntervalMs = 5000;
    int threads = 8; // request threads per port
    // Both set: every port serves HTTPS with this certificate chain and key (PEM files).
    std::filesystem::path tlsCert;
    std::filesystem::path tlsKey;
    // One-off administration instead of serving: "suspend", "resume" or "unlock" an account.
    std::string adminAction;
    std::string adminAccount;
    bool help = false;
    bool version = false;

    bool Tls() const { return !tlsCert.empty(); }
    const std::string& PublicHost() const { return publicHost.empty() ? host : publicHost; }
};

// Reads the arguments; on an error answers nothing and writes the reason to `error`.
// `--options-file FILE` reads more options from FILE, one `name=value` a line (the long
// option's name without its dashes: `database=postgresql://...`), `#` starting a comment; a
// database password given there stays out of the process list.
std::optional<ServiceOptions> ParseServiceOptions(
    const std::vector<std::string>& args, std::string& error);
std::string ServiceUsage();
// The default data folder: $XDG_DATA_HOME/kestrix-service or ~/.local/share/kestrix-service.
std::filesystem::path DefaultDataDir();

} // namespace kx::standin
