#include "proxy_process.h"

#include "loopback.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kx::test {
namespace {

constexpr const char* kOutputFile = "output.log";

// Waits for the process to end without reaping it, so its id (and that of its process group)
// cannot be handed to another process meanwhile; true when it ended within `timeout`.
bool WaitForExit(pid_t pid, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        siginfo_t info {};
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
            return true;
        if (info.si_pid == pid)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

std::string FindProgram(const std::string& name)
{
    std::string dirs = "/usr/sbin:/usr/bin:/sbin:/bin";
    if (const char* path = std::getenv("PATH"))
        dirs = std::string(path) + ":" + dirs;
    std::stringstream list(dirs);
    for (std::string dir; std::getline(list, dir, ':');) {
        if (dir.empty())
            continue;
        std::string candidate = dir + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

ProxyProcess::ProxyProcess(std::string program)
    : m_program(std::move(program))
{
}

ProxyProcess::~ProxyProcess() { Stop(); }

std::string ProxyProcess::WriteFile(const std::string& name, const std::string& text) const
{
    std::string path = m_folder + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + path);
    return path;
}

void ProxyProcess::Start(std::chrono::milliseconds timeout)
{
    if (Running())
        return;
    const std::string path = FindProgram(m_program);
    if (path.empty())
        throw std::runtime_error(m_program + " is not installed");

    char pattern[] = "/tmp/kx-proxy-XXXXXX";
    if (!::mkdtemp(pattern))
        throw std::runtime_error("cannot create a temporary folder");
    m_folder = pattern;
    // Servers that drop their privileges still read their files here.
    ::chmod(m_folder.c_str(), 0755);

    // A port picked free can be taken by someone else before the server binds it: try again.
    std::string failure;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (Launch(UnusedLoopbackPort(), timeout, failure))
            return;
    }
    std::string log = Log();
    Stop();
    throw std::runtime_error(m_program + " did not start: " + failure + "\n" + log);
}

bool ProxyProcess::Launch(int port, std::chrono::milliseconds timeout, std::string& failure)
{
    std::vector<std::string> args = Arguments(port);
    args.insert(args.begin(), FindProgram(m_program));
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const std::string output = m_folder + "/" + kOutputFile;
    int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (out < 0)
        throw std::runtime_error("cannot open " + output);
    int devnull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);

    pid_t pid = ::fork();
    if (pid < 0) {
        ::close(out);
        ::close(devnull);
        throw std::runtime_error("fork() failed");
    }
    if (pid == 0) {
        // Own process group, so Stop() reaches the server's own children too; and it ends
        // with the test if the test dies first.
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (devnull >= 0)
            ::dup2(devnull, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::setpgid(pid, pid);
    ::close(out);
    ::close(devnull);
    m_pid = pid;
    m_port = port;

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            m_pid = -1;
            failure = "exited with status "
                + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
            return false;
        }
        if (WaitForListening(m_host, port, std::chrono::milliseconds(50)))
            return true;
    }
    failure = "not listening on port " + std::to_string(port);
    Kill();
    return false;
}

void ProxyProcess::Kill()
{
    if (m_pid <= 0)
        return;
    ::kill(-m_pid, SIGTERM);
    if (!WaitForExit(m_pid, std::chrono::seconds(3))) {
        ::kill(-m_pid, SIGKILL);
        WaitForExit(m_pid, std::chrono::seconds(3));
    }
    // The leader is not reaped yet, so the group id is still ours: end what the server forked.
    ::kill(-m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

void ProxyProcess::Stop()
{
    Kill();
    if (!m_folder.empty()) {
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
        m_folder.clear();
    }
}

std::string ProxyProcess::Log() const
{
    std::string text;
    if (m_folder.empty())
        return text;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder, error)) {
        if (entry.path().extension() != ".log")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        text += content.str();
    }
    return text;
}

} // namespace kx::test
