#pragma once
// Starts a real kestrix-service for a test on a loopback address of its own (127.b.c.d, derived
// from the process id and checked free, so parallel test programs never share ports), with a
// temporary data folder, waits until it listens, and stops it again.
//
//   kx::testsupport::StandInService service;
//   ASSERT_TRUE(service.Start()) << service.Error();
//   std::string balance = service.Url(StandInService::kBalancePort,
//   "/balance.php?http=shttp.balance?version=3");
//
// The program is taken from the environment variable KX_SERVICE_BIN when set, else from the
// build tree. The service gets SIGTERM when the thread that started it ends, so a test program
// killed by a time-out leaves no service behind; start it from the thread that owns the object.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace kx::testsupport {

class StandInService {
public:
    static constexpr int kBalancePort = 10011; // /balance.php, /info.php
    static constexpr int kLoginPort = 10012; // /login.php, command scripts, sign-up scripts
    static constexpr int kContentPort = 10021; // feeds, content pages, /zxkf.html
    static constexpr int kWebPort = 10009; // /forgetPw.jsp, the site
    static constexpr const char* kDemoUser = "demo";
    static constexpr const char* kDemoPassword = "demo123";
    static constexpr const char* kContentType = "QVCLNT";
    static constexpr const char* kContentVersion = "QV0200";

    struct Options {
        std::vector<std::string> extraArgs; // more kestrix-service arguments
        std::filesystem::path dataDir; // empty: a temporary folder, removed at the end
        std::chrono::milliseconds startTimeout {15000};
        std::chrono::milliseconds stopTimeout {10000};
        // More arguments that depend on the address the service gets (a TLS certificate for
        // it, say), asked for before each start on a new address.
        std::function<std::vector<std::string>(const std::string& host)> hostArgs;
        // The scheme of Url(): "https" for a service started with a certificate.
        std::string scheme = "http";
    };

    StandInService();
    explicit StandInService(Options options);
    ~StandInService();
    StandInService(const StandInService&) = delete;
    StandInService& operator=(const StandInService&) = delete;

    // Starts the service and waits until it listens on all its ports; false with Error() set.
    bool Start();
    // SIGTERM, then waits (SIGKILL after stopTimeout); true when the service exited cleanly.
    bool Stop();
    // Stops and starts again on the same address with the same data folder.
    bool Restart();
    bool Running() const { return m_pid > 0; }
    // Waits until the running service has indexed its search window (searches wait for that
    // after a start, at most as long as a client waits for a reply); false with Error() set.
    bool WaitSearchIndexed(std::chrono::milliseconds timeout = std::chrono::seconds(120));

    const std::string& Host() const { return m_host; }
    // "http://HOST:PORT" + pathAndQuery (or https://).
    std::string Url(int port, std::string_view pathAndQuery) const;
    // The balance script with its "http=" ready for a command.
    std::string BalanceBase() const { return Url(kBalancePort, "/balance.php?http="); }
    const std::filesystem::path& DataDir() const { return m_dataDir; }
    pid_t Pid() const { return m_pid; }
    const std::string& Error() const { return m_error; }
    // What the service printed (standard output and error) so far.
    std::string Output() const;
    // The service's access log so far.
    std::string AccessLog() const;

    static std::string ProgramPath();

private:
    bool Launch(const std::string& host, int& exitCode);
    bool WaitForExit(std::chrono::milliseconds timeout, int& status);

    Options m_options;
    std::filesystem::path m_dataDir;
    bool m_ownDataDir = false;
    std::string m_host;
    pid_t m_pid = -1;
    std::string m_error;
    std::size_t m_outStart = 0; // where the running service's output begins
    std::string m_hostArgsFor;
    std::vector<std::string> m_hostArgs;
};

} // namespace kx::testsupport
