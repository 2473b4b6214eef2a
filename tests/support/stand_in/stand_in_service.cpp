#include "stand_in_service.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <signal.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kx::testsupport {
namespace {

constexpr int kPorts[] = {StandInService::kBalancePort, StandInService::kLoginPort,
    StandInService::kContentPort, StandInService::kWebPort};
constexpr int kBindFailed = 3; // kestrix-service's exit code when a port is taken

std::atomic<unsigned> g_instances {0};

// 127.b.c.d with b >= 2, so never 127.0.0.x or 127.1.x.x where a developer's own service runs.
std::string PickAddress(unsigned instance, unsigned attempt)
{
    std::uint64_t seed = static_cast<std::uint64_t>(::getpid()) * 2654435761ULL
        + instance * 40503ULL + attempt * 2246822519ULL;
    seed ^= seed >> 17;
    const unsigned b = 2 + seed % 250;
    const unsigned c = (seed / 250) % 256;
    const unsigned d = 2 + (seed / 64000) % 250;
    return "127." + std::to_string(b) + "." + std::to_string(c) + "." + std::to_string(d);
}

bool PortsFree(const std::string& host)
{
    for (int port : kPorts) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, host.c_str(), &addr.sin_addr);
        const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        ::close(fd);
        if (!ok)
            return false;
    }
    return true;
}

std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace

StandInService::StandInService()
    : StandInService(Options {})
{
}

StandInService::StandInService(Options options)
    : m_options(std::move(options))
{
}

StandInService::~StandInService()
{
    Stop();
    if (m_ownDataDir && !m_dataDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_dataDir, ec);
    }
}

std::string StandInService::ProgramPath()
{
    if (const char* env = std::getenv("KX_SERVICE_BIN"); env && *env)
        return env;
    return KX_SERVICE_PROGRAM;
}

std::string StandInService::Url(int port, std::string_view pathAndQuery) const
{
    return m_options.scheme + "://" + m_host + ":" + std::to_string(port)
        + std::string(pathAndQuery);
}

std::string StandInService::Output() const
{
    return m_dataDir.empty() ? std::string() : ReadFile(m_dataDir / "service.out");
}

std::string StandInService::AccessLog() const
{
    return m_dataDir.empty() ? std::string() : ReadFile(m_dataDir / "access.log");
}

bool StandInService::Start()
{
    m_error.clear();
    if (Running())
        return true;
    if (m_dataDir.empty()) {
        if (!m_options.dataDir.empty()) {
            m_dataDir = m_options.dataDir;
        } else {
            const char* tmp = std::getenv("TMPDIR");
            std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kx-stand-in-XXXXXX";
            if (!::mkdtemp(pattern.data())) {
                m_error = "cannot make a temporary folder";
                return false;
            }
            m_dataDir = pattern;
            m_ownDataDir = true;
        }
    }
    if (!m_host.empty()) { // a restart keeps its address
        int exitCode = 0;
        return Launch(m_host, exitCode);
    }
    const unsigned instance = g_instances++;
    for (unsigned attempt = 0; attempt < 16; ++attempt) {
        const std::string host = PickAddress(instance, attempt);
        if (!PortsFree(host))
            continue;
        int exitCode = 0;
        if (Launch(host, exitCode)) {
            m_host = host;
            return true;
        }
        if (exitCode != kBindFailed)
            return false;
    }
    if (m_error.empty())
        m_error = "no free loopback address found";
    return false;
}

bool StandInService::Launch(const std::string& host, int& exitCode)
{
    exitCode = 0;
    const std::filesystem::path outFile = m_dataDir / "service.out";
    const std::size_t outStart = ReadFile(outFile).size();
    std::vector<std::string> args = {ProgramPath(), "--host", host, "--data", m_dataDir.string()};
    args.insert(args.end(), m_options.extraArgs.begin(), m_options.extraArgs.end());
    if (m_options.hostArgs) {
        if (host != m_hostArgsFor) {
            m_hostArgs = m_options.hostArgs(host);
            m_hostArgsFor = host;
        }
        args.insert(args.end(), m_hostArgs.begin(), m_hostArgs.end());
    }
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // fork and exec rather than posix_spawn, so that the child can ask to be ended with the
    // test: a test program killed by a time-out leaves no service behind.
    const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const int nullIn = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (out < 0 || nullIn < 0) {
        m_error = "cannot open " + outFile.string();
        if (out >= 0)
            ::close(out);
        if (nullIn >= 0)
            ::close(nullIn);
        return false;
    }
    const pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(127);
        ::dup2(nullIn, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out);
    ::close(nullIn);
    if (pid < 0) {
        m_error = "cannot start " + args[0] + ": " + std::strerror(errno);
        return false;
    }
    m_pid = pid;
    m_outStart = outStart;

    const auto deadline = std::chrono::steady_clock::now() + m_options.startTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string output = ReadFile(outFile);
        if (output.size() > outStart && output.find("\nready\n", outStart) != std::string::npos)
            return true;
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            m_error = "kestrix-service ended during start (" + std::to_string(exitCode)
                + "): " + (output.size() > outStart ? output.substr(outStart) : std::string());
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    m_error = "kestrix-service did not get ready in time";
    Stop();
    return false;
}

bool StandInService::WaitSearchIndexed(std::chrono::milliseconds timeout)
{
    m_error.clear();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (Running()) {
        const std::string output = Output();
        if (output.size() > m_outStart
            && output.find("\nsearch index ready", m_outStart) != std::string::npos)
            return true;
        if (std::chrono::steady_clock::now() >= deadline) {
            m_error = "kestrix-service did not finish its search index in time";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_error = "kestrix-service is not running";
    return false;
}

bool StandInService::WaitForExit(std::chrono::milliseconds timeout, int& status)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

bool StandInService::Stop()
{
    if (!Running())
        return true;
    int status = 0;
    ::kill(m_pid, SIGTERM);
    bool clean = WaitForExit(m_options.stopTimeout, status);
    if (!clean) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, &status, 0);
        m_error = "kestrix-service did not stop on SIGTERM";
    }
    m_pid = -1;
    return clean && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool StandInService::Restart()
{
    if (!Stop())
        return false;
    return Start();
}

} // namespace kx::testsupport
